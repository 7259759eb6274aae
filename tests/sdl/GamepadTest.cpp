// Gamepads through SDL's game controller API, with a virtual pad plugged in and out while the
// game runs: A is the primary button, B and Start are back, and vibration rumbles the pad.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "EngineSteps.h"
#include "engine/Input.h"
#include "SdlApplication.h"
#include "SdlInput.h"

using namespace engine;

namespace {

// Each test attaches a virtual SDL controller, passes the events SDL queues for it to SdlInput,
// and reads the outcome from Input. Plugging, unplugging and pressing a button each run Pump,
// which drains the queue and begins one input frame. The counter below outlives a single test, so
// a test that reads it has to zero it first.
int rumbles = 0;
int Rumble(void*, Uint16 low, Uint16 high) {
    // A call with both strengths at zero stops the motors, so it is not counted.
    if (low || high) ++rumbles;
    return 0;
}

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        Pump();
    }
    void TearDown() override {
        // device_ is -1 while no pad is attached; a test that ends with its pad plugged in has it
        // detached before the subsystem shuts down.
        if (device_ >= 0) Unplug();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.Rumble = Rumble;
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device_, 0) << SDL_GetError();
        Pump();
        ASSERT_EQ(sdl_.gamepadCount(), 1);
        // SDL finds only opened joysticks by instance ID, and the fixture opens none itself, so
        // this has to follow the Pump in which sdl_ handles the new device.
        joystick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device_));
    }
    void Unplug() {
        SDL_JoystickDetachVirtual(device_);
        device_ = -1;
        Pump();
    }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        // Setting a virtual button only stores its state; the update turns the change into events
        // for Pump to find.
        SDL_GameControllerUpdate();
        Pump();
    }
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl_.Handle(e);
        enginetest::BeginInputFrame(input_, 1.0f / 60);
    }
    Input input_;
    SdlInput sdl_{input_};
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(GamepadTest, AHoldsThePrimaryButtonAndBOrStartIsBack) {
    Plug();
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(input_.GetMouseButtonDown(0));
    // A frame with no new events: the press edge is past, but the button is still held.
    Pump();
    EXPECT_TRUE(input_.GetMouseButton(0));
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(input_.GetMouseButtonUp(0));
    for (auto back : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START}) {
        Button(back, true);
        EXPECT_TRUE(input_.backPressed());
        Button(back, false);
    }
}

TEST_F(GamepadTest, APadUnpluggedWhileHoldingALetsGo) {
    Plug();
    Button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(input_.GetMouseButton(0));
    // The test sends no release for A, so the removal alone has to end the press.
    Unplug();
    EXPECT_TRUE(input_.GetMouseButtonUp(0));
    EXPECT_FALSE(input_.GetMouseButton(0));
    EXPECT_EQ(sdl_.gamepadCount(), 0);
    // A pad plugged in again works as before.
    Plug();
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(input_.GetMouseButtonDown(0));
}

TEST_F(GamepadTest, VibrationRumblesTheConnectedPad) {
    SdlApplication app(&sdl_);
    Plug();
    // Zeroed after plugging in, so only what Vibrate causes is counted.
    rumbles = 0;
    app.Vibrate(200);
    EXPECT_EQ(rumbles, 1);
}

}  // namespace
