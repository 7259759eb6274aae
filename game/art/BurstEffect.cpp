/*
 * Animates a burst that grows, fades and spins over the length of its animator's current state.
 * Start records the initial scale and alpha, which Update scales afresh each time, so only the
 * spin builds up from frame to frame.
 */
#include "art/BurstEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/Rendering.h"
#include "engine/Scene.h"

namespace twinfall {

void BurstEffect::Start() {
    _scale = transform().localScale();
    if (const auto* look = GetComponent<engine::Renderer>()) _alpha = look->material.color.a;
    Update();
}

void BurstEffect::Update() {
    const auto* animator = GetComponent<engine::Animator>();
    auto* look = GetComponent<engine::Renderer>();
    if (!animator || !look) return;
    const float length = std::max(animator->GetCurrentStateLength(), 1e-3f);
    // Halfway, t = 0.5 gives 0.75 of the growth and leaves 0.75 of the starting alpha.
    const float t = std::clamp(animator->stateTime / length, 0.0f, 1.0f);
    // Out fast, then drifting: an ease-out on the size, the fade weighted to the end.
    const float grow = 1.0f - (1.0f - t) * (1.0f - t);
    const float k = StartScale + (EndScale - StartScale) * grow;
    transform().setLocalScale({_scale.x * k, _scale.y * k, _scale.z});
    look->material.color.a = _alpha * (1.0f - t * t);
    engine::Vector3 e = transform().localEulerAngles();
    e.z += Spin * services().time.deltaTime();
    transform().setLocalEulerAngles(e);
}

}  // namespace twinfall
