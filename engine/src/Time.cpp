#include "engine/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::BeginFrame(float unscaledDt) {
    unscaledDeltaTime_ = unscaledDt;
    unscaledTime_ += unscaledDt;
    const float clamped = std::min(unscaledDt, maximumDeltaTime);
    deltaTime_ = clamped * timeScale;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
    ++frameCount_;
}

int Time::TakeFixedSteps() {
    // At time scale 0 the fraction stays where the last frame left it: paused bodies stand still.
    if (timeScale <= 0.0f || fixedDeltaTime <= 0.0f) return 0;
    // A small tolerance keeps 0.02 s of accumulated float frame times from missing a step.
    const int steps = static_cast<int>(std::floor((accumulator_ + 1e-6) / fixedDeltaTime));
    accumulator_ -= steps * static_cast<double>(fixedDeltaTime);
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    stepFraction_ = static_cast<float>(std::clamp(accumulator_ / fixedDeltaTime, 0.0, 1.0));
    return steps;
}

}  // namespace engine
