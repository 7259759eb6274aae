// Mouse, keyboard and touch events as the game sees them after a frame begins: one primary
// button shared by every device, positions in drawable pixels from the bottom-left corner.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineSteps.h"
#include "engine/Input.h"
#include "SdlInput.h"

using namespace engine;

namespace {

// SDL events are built by hand and given straight to SdlInput, with no window or event queue.
// Frame hands over a batch, begins one input frame and returns the button and back flags as a
// Seen; positions, touches and focus moves are then read from input_. What is held carries over
// from one Frame to the next within a test, so the order of the calls matters.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// The modifiers stay zero, so a test that needs Shift sets keysym.mod on the returned event.
SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL gives touch positions as fractions of the window, measured from its top-left corner, so x
// and y run from 0 to 1 and are not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

/// What one frame shows of the primary button and back key.
struct Seen {
    bool down, held, up, back;
    bool operator==(const Seen&) const = default;
};

// Lets a failed EXPECT_EQ name the four flags.
std::ostream& operator<<(std::ostream& o, const Seen& s) {
    return o << "{down " << s.down << ", held " << s.held << ", up " << s.up << ", back " << s.back << "}";
}

class InputTest : public ::testing::Test {
protected:
    // A window of 270 x 480 screen units drawn at 540 x 960 pixels, as on a high-DPI screen.
    void SetUp() override { sdl_.SetGeometry(270, 480, 540, 960); }
    // All the events are handled before the frame begins, so a press and its release in one call
    // show down and up together with held false. An empty list gives a frame without new input.
    Seen Frame(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) sdl_.Handle(e);
        enginetest::BeginInputFrame(input_, 1.0f / 60);
        return {input_.GetMouseButtonDown(0), input_.GetMouseButton(0), input_.GetMouseButtonUp(0),
                input_.backPressed()};
    }
    Input input_;
    // Writes into input_, which therefore has to be declared before it.
    SdlInput sdl_{input_};
};

TEST_F(InputTest, MousePositionsAreDrawablePixelsFromTheBottomLeft) {
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)}), (Seen{true, true, false, false}));
    // Two pixels per screen unit: x is 10 * 2 = 20, and y is 20 * 2 = 40 from the top, which is
    // 960 - 40 = 920 from the bottom.
    EXPECT_EQ(input_.mousePosition(), (Vector2{20, 920}));
    Frame({Mouse(SDL_MOUSEMOTION, 135, 240)});
    EXPECT_EQ(input_.mousePosition(), (Vector2{270, 480}));
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONUP, 135, 240)}), (Seen{false, false, true, false}));
}

TEST_F(InputTest, SpaceAndEnterHoldTheButtonAndEscapeIsBack) {
    EXPECT_EQ(Frame({Key(SDL_KEYDOWN, SDLK_SPACE)}), (Seen{true, true, false, false}));
    EXPECT_EQ(Frame({Key(SDL_KEYDOWN, SDLK_SPACE, true)}), (Seen{false, true, false, false})) << "key repeat";
    EXPECT_EQ(Frame({Key(SDL_KEYUP, SDLK_SPACE)}), (Seen{false, false, true, false}));
    // Pressed and released within one frame, the key still reports both edges, so a quick tap is
    // not lost.
    EXPECT_EQ(Frame({Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYUP, SDLK_RETURN)}), (Seen{true, false, true, false}));
    EXPECT_EQ(Frame({Key(SDL_KEYDOWN, SDLK_ESCAPE)}), (Seen{false, false, false, true}));
    EXPECT_EQ(Frame({Key(SDL_KEYDOWN, SDLK_a)}), (Seen{false, false, false, false}));
}

TEST_F(InputTest, KeysPressWithoutAPlaceAndArrowsTabAndTheDpadMoveTheFocus) {
    Frame({Key(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_TRUE(input_.downFromKey()) << "a key's press lands nowhere on the screen";
    Frame({Key(SDL_KEYUP, SDLK_SPACE)});
    EXPECT_TRUE(input_.upFromKey());
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)});
    EXPECT_FALSE(input_.downFromKey()) << "the mouse's does";
    Frame({Mouse(SDL_MOUSEBUTTONUP, 10, 20)});
    EXPECT_FALSE(input_.upFromKey());

    // Shift+Tab carries the same key code as Tab; only the modifier tells Previous from Next.
    SDL_Event shiftTab = Key(SDL_KEYDOWN, SDLK_TAB);
    shiftTab.key.keysym.mod = KMOD_LSHIFT;
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    // Seven events give six moves, in the order sent. The repeated Down still moves the focus,
    // unlike a repeated Space, which starts no new press, and releasing Up adds nothing.
    Frame({Key(SDL_KEYDOWN, SDLK_UP), Key(SDL_KEYDOWN, SDLK_DOWN, true), Key(SDL_KEYDOWN, SDLK_RIGHT),
           Key(SDL_KEYDOWN, SDLK_TAB), shiftTab, pad, Key(SDL_KEYUP, SDLK_UP)});
    EXPECT_EQ(input_.navigation(), (std::vector<NavKey>{NavKey::Up, NavKey::Down, NavKey::Right, NavKey::Next,
                                                        NavKey::Previous, NavKey::Left}));
    EXPECT_FALSE(input_.GetMouseButton(0)) << "moving the focus presses nothing";
    Frame({});
    EXPECT_TRUE(input_.navigation().empty()) << "each move is reported in one frame";
}

TEST_F(InputTest, TheButtonStaysHeldWhileAnyDeviceHoldsIt) {
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 50, 50)}), (Seen{true, true, false, false}));
    // The button is already held by the mouse, so a second device joining gives no second down.
    EXPECT_EQ(Frame({Key(SDL_KEYDOWN, SDLK_SPACE)}), (Seen{false, true, false, false}));
    // Space still holds the button, so the mouse's release gives no up; that comes when the last
    // holder lets go.
    EXPECT_EQ(Frame({Mouse(SDL_MOUSEBUTTONUP, 50, 50)}), (Seen{false, true, false, false}));
    EXPECT_EQ(Frame({Key(SDL_KEYUP, SDLK_SPACE)}), (Seen{false, false, true, false}));
}

TEST_F(InputTest, TheFirstFingerIsAlsoThePointerAndLaterFingersAreTouchesOnly) {
    EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 101, 0.5f, 0.25f)}), (Seen{true, true, false, false}));
    ASSERT_EQ(input_.touchCount(), 1);
    // The game sees small numbers counted from 0, not SDL's own finger id of 101.
    EXPECT_EQ(input_.GetTouch(0).fingerId, 0);
    // x is 0.5 * 540 = 270; y is 0.25 * 960 = 240 from the top, so 960 - 240 = 720 from the
    // bottom.
    EXPECT_EQ(input_.GetTouch(0).position, (Vector2{270, 720}));
    EXPECT_EQ(input_.mousePosition(), (Vector2{270, 720}));

    EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 202, 0.1f, 0.1f)}), (Seen{false, true, false, false}));
    ASSERT_EQ(input_.touchCount(), 2);
    EXPECT_EQ(input_.GetTouch(1).fingerId, 1);

    Frame({Finger(SDL_FINGERMOTION, 202, 0.2f, 0.1f)});
    EXPECT_EQ(input_.mousePosition(), (Vector2{270, 720})) << "the second finger does not move the pointer";
    // The second finger is still down, yet the button goes up: only the first finger holds it.
    EXPECT_EQ(Frame({Finger(SDL_FINGERUP, 101, 0.5f, 0.5f)}), (Seen{false, false, true, false}));
    // The lifted finger's number is free again for the next one.
    Frame({Finger(SDL_FINGERDOWN, 303, 0.5f, 0.5f)});
    bool reused = false;
    // Finger 202 is still down as number 1, and the order of the touches is not taken for granted,
    // so the whole list is searched for number 0.
    for (int i = 0; i < input_.touchCount(); ++i) reused = reused || input_.GetTouch(i).fingerId == 0;
    EXPECT_TRUE(reused);
}

TEST_F(InputTest, LosingFocusLetsGoOfEverythingHeld) {
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 50, 50), Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)});
    sdl_.ReleaseHeld();
    // The release shows in the next frame to begin, as a single up although both the mouse and a
    // finger were holding.
    EXPECT_EQ(Frame({}), (Seen{false, false, true, false}));
    ASSERT_EQ(input_.touchCount(), 1);
    // The interrupted touch stays listed for this frame as Canceled, which tells it apart from a
    // finger that was lifted.
    EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Canceled);
    // Nothing stays held on the SDL side either: a new press is a new press.
    EXPECT_EQ(Frame({Key(SDL_KEYDOWN, SDLK_SPACE)}), (Seen{true, true, false, false}));
}

}  // namespace
