/*
 * Derives the frame from the clock instead of counting, so cycles with equal settings stay in
 * step.
 */
#include "art/TextureCycle.h"

#include <cmath>

#include "engine/Rendering.h"
#include "engine/Scene.h"

namespace twinfall {

void TextureCycle::Update() {
    auto* look = GetComponent<engine::Renderer>();
    if (!look || Frames.empty()) return;
    const double frame = std::floor(static_cast<double>(services().time.time()) * FramesPerSecond);
    // At 12 frames a second, 1.5 s gives frame 18, index 2 of 8.
    const auto index = static_cast<size_t>(static_cast<long long>(frame) % static_cast<long long>(Frames.size()));
    if (look->material.texture != Frames[index]) look->material.texture = Frames[index];
}

}  // namespace twinfall
