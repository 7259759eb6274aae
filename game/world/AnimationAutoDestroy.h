#pragma once
// Removes its object once the animation playing on it has run, plus a delay (bursts and the like).

#include "engine/Component.h"

namespace twinfall {

class AnimationAutoDestroy : public engine::ComponentOf<AnimationAutoDestroy> {
public:
    /// Seconds of scaled time added to the animation's length.
    float delay = 0.0f;

    /// Schedules the destruction: length of the animator's current state + delay, from now.
    void Start() override;
};

}  // namespace twinfall
