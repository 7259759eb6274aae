#pragma once
// Shows a renderer's textures one after another, on scaled time (a paused game stands still):
// the swirl of the colour-change blocks turns this way.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace twinfall {

class TextureCycle : public engine::ComponentOf<TextureCycle> {
public:
    std::vector<std::string> Frames;
    float FramesPerSecond = 12.0f;
    /// Only the texture drawn changes.
    static constexpr bool kDrawsOnly = true;

    void Update() override;
};

}  // namespace twinfall
