/*
 * Turns SDL mouse, keyboard, touch and game controller events into calls on the engine's Input
 * queue. Handle notes whether the primary button was held before an event, updates the state of
 * the device concerned, then calls Press or Release, which compare before with after, so
 * overlapping holders make one down and one up. Positions go through WindowToPixels or
 * TouchToPixels, which rely on the sizes last given to SetGeometry. Fingers are queued as numbered
 * touches, and the primary finger also drives the pointer.
 */
#include "SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/Input.h"
#include "engine/Log.h"

namespace engine {

// Keeps only the address of `input`, so the Input must outlive this object.
SdlInput::SdlInput(Input& input) : input_(&input) {
    // Touches are handled here, once; SDL must not also report them as mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction as well: a click repeated as a finger would queue a touch and count as a
    // second holder.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlInput::~SdlInput() {
    // The map owns the pads opened in Handle, so this must run while SDL's controller subsystem is
    // still up.
    for (auto& [id, pad] : gamepads_) SDL_GameControllerClose(pad);
}

void SdlInput::SetGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // At least 1 each, because WindowToPixels divides by the window size.
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    pixelWidth_ = std::max(pixelWidth, 1);
    pixelHeight_ = std::max(pixelHeight, 1);
    // Until a real position arrives the pointer sits in the middle, and it moves there again with
    // each new size.
    if (!pointerKnown_) pointer_ = {pixelWidth_ * 0.5f, pixelHeight_ * 0.5f};
}

// SDL counts y from the top and the engine from the bottom, hence the flip. In an 800x600 window
// with 1600x1200 pixels both scales are 2, so (100, 50) becomes (200, 1100).
Vector2 SdlInput::WindowToPixels(float x, float y) const {
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    return {x * sx, static_cast<float>(pixelHeight_) - y * sy};
}

// SDL gives touches as fractions of the window, so the window size plays no part: (0.25, 0.25) on
// 1600x1200 pixels becomes (400, 900).
Vector2 SdlInput::TouchToPixels(float x, float y) const {
    return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

// Maps SDL's finger id to a small slot number; -1 means the finger is unknown and `create` is
// false.
int SdlInput::FingerSlot(int64_t finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Phones number fingers from 0 and reuse the numbers of lifted ones.
    int slot = 0;
    // Finds the lowest free slot by rescanning after each step: with 0 and 2 taken it stops at 1.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& [f, s] : fingers_) taken = taken || s == slot;
        if (taken) ++slot;
    }
    fingers_[finger] = slot;
    return slot;
}

// Call after the device state is updated, with `before` read ahead of that update. keyPress_
// remembers what began the hold, so Release sends the matching up even if another kind of device
// lets go last: Space down, mouse down, Space up, mouse up gives one key down and one key up.
void SdlInput::Press(bool before, bool key) {
    if (before) return;
    keyPress_ = key;
    if (key) {
        input_->QueueKeyDown(pointer_);
    } else {
        input_->QueuePointerDown(pointer_);
    }
}

void SdlInput::Release(bool before) {
    // Does nothing if the button was already up or something still holds it, so callers need not
    // check.
    if (!before || primaryHeld()) return;
    if (keyPress_) {
        input_->QueueKeyUp(pointer_);
    } else {
        input_->QueuePointerUp(pointer_);
    }
}

bool SdlInput::Handle(const SDL_Event& e) {
    // Must be read before any case changes the state, or Press and Release could not see the
    // transition.
    const bool before = primaryHeld();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            pointer_ = WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            pointerKnown_ = true;
            input_->QueuePointerMove(pointer_);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            pointer_ = WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pointerKnown_ = true;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouse_ = true;
                Press(before, false);
            } else {
                mouse_ = false;
                Release(before);
            }
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                if (e.type == SDL_KEYDOWN) {
                    // Once ReleaseHeld has emptied keys_, repeats of a key still down would
                    // otherwise start a new press.
                    if (e.key.repeat) return true;
                    keys_.insert(static_cast<int>(key));
                    Press(before, true);
                } else {
                    keys_.erase(static_cast<int>(key));
                    Release(before);
                }
            } else if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && e.type == SDL_KEYDOWN && !e.key.repeat) {
                input_->QueueBack();
            } else if (e.type == SDL_KEYDOWN) {
                // Held arrows repeat, as they do in any list.
                switch (key) {
                    case SDLK_UP: input_->QueueNavigate(NavKey::Up); break;
                    case SDLK_DOWN: input_->QueueNavigate(NavKey::Down); break;
                    case SDLK_LEFT: input_->QueueNavigate(NavKey::Left); break;
                    case SDLK_RIGHT: input_->QueueNavigate(NavKey::Right); break;
                    case SDLK_TAB:
                        input_->QueueNavigate((e.key.keysym.mod & KMOD_SHIFT) ? NavKey::Previous : NavKey::Next);
                        break;
                    default: break;
                }
            }
            return true;
        }
        case SDL_FINGERDOWN: {
            const int slot = FingerSlot(e.tfinger.fingerId, true);
            const Vector2 p = TouchToPixels(e.tfinger.x, e.tfinger.y);
            input_->QueueTouchBegin(slot, p);
            // When the primary finger lifts, fingers still down are not promoted; the next one to
            // land takes the role.
            if (primaryFinger_ < 0) {
                primaryFinger_ = slot;
                pointer_ = p;
                pointerKnown_ = true;
                Press(before, false);
            }
            return true;
        }
        case SDL_FINGERMOTION: {
            const int slot = FingerSlot(e.tfinger.fingerId, false);
            // A finger cancelled by ReleaseHeld may still move or lift; its events are dropped
            // until it lands again.
            if (slot < 0) return true;
            const Vector2 p = TouchToPixels(e.tfinger.x, e.tfinger.y);
            input_->QueueTouchMove(slot, p);
            if (slot == primaryFinger_) {
                pointer_ = p;
                input_->QueuePointerMove(p);
            }
            return true;
        }
        case SDL_FINGERUP: {
            const int slot = FingerSlot(e.tfinger.fingerId, false);
            if (slot < 0) return true;
            const Vector2 p = TouchToPixels(e.tfinger.x, e.tfinger.y);
            // Frees the slot for the next finger; `slot` is already a copy.
            fingers_.erase(e.tfinger.fingerId);
            input_->QueueTouchEnd(slot, p);
            if (slot == primaryFinger_) {
                // Cleared before Release, because primaryHeld() reads it.
                primaryFinger_ = -1;
                pointer_ = p;
                Release(before);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index, while the removal and button events carry an
            // instance id. The map is therefore keyed by the instance id looked up below.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                Log::Error(std::string("Cannot open a gamepad: ") + SDL_GetError());
                return true;
            }
            const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (gamepads_.count(id)) {
                // SDL counts opens of the same pad, so this undoes only the extra one and the
                // stored pointer stays good.
                SDL_GameControllerClose(pad);  // reported twice at start-up
            } else {
                gamepads_[id] = pad;
                const char* name = SDL_GameControllerName(pad);
                Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int32_t id = e.cdevice.which;
            // A pad that goes while holding A lets go of it, or the game would see the button held forever.
            padsHolding_.erase(id);
            // Queues nothing if this pad was not holding A, or if something else still holds the
            // button.
            Release(before);
            if (auto it = gamepads_.find(id); it != gamepads_.end()) {
                SDL_GameControllerClose(it->second);
                gamepads_.erase(it);
                Log::Info("Gamepad disconnected");
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (button == SDL_CONTROLLER_BUTTON_A) {
                if (down) {
                    // Kept by pad, so with A down on two pads the button goes up only when both
                    // have let go.
                    padsHolding_.insert(e.cbutton.which);
                    Press(before, true);
                } else {
                    padsHolding_.erase(e.cbutton.which);
                    Release(before);
                }
            } else if (down && (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_START)) {
                input_->QueueBack();
            } else if (down) {
                switch (button) {
                    case SDL_CONTROLLER_BUTTON_DPAD_UP: input_->QueueNavigate(NavKey::Up); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input_->QueueNavigate(NavKey::Down); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input_->QueueNavigate(NavKey::Left); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input_->QueueNavigate(NavKey::Right); break;
                    default: break;
                }
            }
            return true;
        }
        default:
            return false;
    }
}

// A real button-up that arrives later finds nothing held, so it queues no second up.
void SdlInput::ReleaseHeld() {
    const bool before = primaryHeld();
    mouse_ = false;
    keys_.clear();
    padsHolding_.clear();
    primaryFinger_ = -1;
    // Cancels go out while the slots are still known, so this comes before the clear.
    for (const auto& [finger, slot] : fingers_) input_->QueueTouchCancel(slot);
    fingers_.clear();
    Release(before);
}

bool SdlInput::Rumble(int milliseconds) {
    bool any = false;
    for (auto& [id, pad] : gamepads_) {
        // The call stands left of `||` so that each pad is reached; the other way round the first
        // success would skip the rest. SDL returns 0 on success, and a negative duration becomes 0
        // before the unsigned cast.
        any = SDL_GameControllerRumble(pad, 0xC000, 0xFFFF, static_cast<Uint32>(std::max(milliseconds, 0))) == 0 || any;
    }
    return any;
}

}  // namespace engine
