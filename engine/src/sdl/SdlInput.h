#pragma once
// SDL's input devices turned into the engine's input queue. The primary pointer button is held
// while any of these holds it: the left mouse button, Space or Enter, the first finger on a touch
// screen (phones report it as the pointer too), or the A button of any gamepad. It goes down when
// the first of them presses and up when the last lets go, so releasing Space while the mouse is
// still held changes nothing. Escape, a phone's back key and a gamepad's B or Start are "back".
// Gamepads come and go while the game runs; one unplugged while holding A lets go of it. Arrows,
// Tab (Shift+Tab) and a gamepad's d-pad move the focus between buttons; a press that comes from a
// key or a gamepad button is marked as such: it presses the focused button, or the figures, never
// whatever the mouse pointer happens to rest on.

#include <cstdint>
#include <map>
#include <set>

#include "engine/Math.h"
#include "engine/Services.h"

union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class Input;

class SdlInput {
public:
    explicit SdlInput(Input& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// The window in SDL's coordinates and its drawable size in pixels (they differ on high-DPI
    /// screens); positions are scaled to drawable pixels.
    void SetGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    /// Queues what the event means for the game; false when it is no input event.
    bool Handle(const SDL_Event& event);
    /// Lets go of everything held (the window lost focus): the button goes up and touches cancel.
    void ReleaseHeld();
    /// Rumbles every open gamepad for `milliseconds`; false when none could.
    bool Rumble(int milliseconds);

    int gamepadCount() const { return static_cast<int>(gamepads_.size()); }
    bool primaryHeld() const { return mouse_ || !keys_.empty() || primaryFinger_ >= 0 || !padsHolding_.empty(); }
    /// The pointer in drawable pixels, origin bottom-left.
    Vector2 pointer() const { return pointer_; }

private:
    /// `key`: a key or a gamepad button, which presses nothing on the screen by its place.
    void Press(bool before, bool key);
    void Release(bool before);
    Vector2 WindowToPixels(float x, float y) const;
    Vector2 TouchToPixels(float x, float y) const;
    int FingerSlot(int64_t finger, bool create);

    Input* input_;
    int windowWidth_ = kDefaultScreenWidth, windowHeight_ = kDefaultScreenHeight;
    int pixelWidth_ = kDefaultScreenWidth, pixelHeight_ = kDefaultScreenHeight;
    Vector2 pointer_{kDefaultScreenWidth / 2.0f, kDefaultScreenHeight / 2.0f};
    bool pointerKnown_ = false;
    bool mouse_ = false;
    /// The primary button went down from a key or a gamepad button.
    bool keyPress_ = false;
    std::set<int> keys_;
    int primaryFinger_ = -1;
    std::set<int32_t> padsHolding_;
    std::map<int64_t, int> fingers_;
    std::map<int32_t, SDL_GameController*> gamepads_;
};

}  // namespace engine
