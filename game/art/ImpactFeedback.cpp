/*
 * Runs a camera shake and a screen flash off one countdown. Play arms it and calls Update at once,
 * so the effect is already showing at time zero. Later Updates run the countdown down, and the one
 * that ends it puts the camera back and hides the flash.
 */
#include "art/ImpactFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace twinfall {

void ImpactFeedback::Start() {
    if (engine::GameObject* camera = CameraObject.get()) _rest = camera->transform().position();
    if (engine::Image* flash = FlashImage.get()) flash->setEnabled(false);
}

void ImpactFeedback::Play() {
    // A replay in mid-shake keeps the stored rest, or a shaken offset would become the new one.
    if (engine::GameObject* camera = CameraObject.get(); camera && _left <= 0.0f) _rest = camera->transform().position();
    _left = std::max(ShakeSeconds, FlashSeconds);
    _elapsed = 0.0f;
    Update();
}

void ImpactFeedback::Update() {
    if (_left <= 0.0f) return;
    const float t = _elapsed;
    _elapsed += services().time.unscaledDeltaTime();
    _left -= services().time.unscaledDeltaTime();
    // The shake: two sines at unrelated rates, dying away; back at rest when it ends.
    if (engine::GameObject* camera = CameraObject.get()) {
        engine::Vector3 at = _rest;
        if (t < ShakeSeconds && _left > 0.0f) {
            // With the defaults, at 0.125 s the amplitude is down to 0.09.
            const float fade = ShakeAmplitude * (1.0f - t / ShakeSeconds);
            at.x += fade * std::sin(t * 97.0f);
            at.y += fade * std::sin(t * 71.0f + 1.3f);
        }
        camera->transform().setPosition(at);
    }
    // The flash: at its brightest at once, fading to nothing.
    if (engine::Image* flash = FlashImage.get()) {
        const float strength = _left > 0.0f && t < FlashSeconds ? 1.0f - t / FlashSeconds : 0.0f;
        flash->setEnabled(strength > 0.0f);
        flash->color = FlashColor.WithAlpha(FlashColor.a * strength);
    }
}

}  // namespace twinfall
