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

bool Time::TakeFixedStep() {
    if (timeScale <= 0.0f || fixedDeltaTime <= 0.0f) return false;
    if (stepLimit >= 0 && fixedStepCount_ >= stepLimit) return false;
    // A small tolerance keeps 0.02 s of accumulated float frame times from missing a step.
    if (accumulator_ + 1e-6 < static_cast<double>(fixedDeltaTime)) return false;
    accumulator_ -= static_cast<double>(fixedDeltaTime);
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    return true;
}

void Time::EndFixedSteps() {
    // At time scale 0 the fraction stays where the last frame left it: paused bodies stand still.
    if (timeScale <= 0.0f || fixedDeltaTime <= 0.0f) return;
    // A replay's last step leaves time in the accumulator that no step will take: keep under one.
    if (stepLimit >= 0 && fixedStepCount_ >= stepLimit) accumulator_ = std::fmod(accumulator_, static_cast<double>(fixedDeltaTime));
    stepFraction_ = static_cast<float>(std::clamp(accumulator_ / fixedDeltaTime, 0.0, 1.0));
}

}  // namespace engine
