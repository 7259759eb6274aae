#pragma once
// Frame and physics-step timing. The Engine advances it; game code reads it.

namespace engine {

class Time {
public:
    /// Multiplier of scaled time; 0 freezes physics, scaled waits and deltaTime.
    float timeScale = 1.0f;
    /// Seconds of one physics step; 0.02 by default.
    float fixedDeltaTime = 0.02f;
    /// Largest frame time taken into account (seconds), so a stall cannot run away.
    float maximumDeltaTime = 1.0f / 3.0f;

    /// Scaled seconds of this frame; inside FixedUpdate, the physics step length.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime * (timeScale > 0 ? 1.0f : 0.0f) : deltaTime_; }
    /// Unscaled seconds of this frame.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since the process's first frame (scene loads do not reset it); inside
    /// FixedUpdate, the physics clock.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    /// Unscaled seconds since the process's first frame.
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    long frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    /// Physics steps run since the process's first frame.
    long fixedStepCount() const { return fixedStepCount_; }
    /// How far this frame's scaled time has gone into the physics step not yet run, from 0 to
    /// just under 1 (the accumulator over fixedDeltaTime, read after this frame's steps). The
    /// renderer draws bodies this far from their second-to-last step towards their last one.
    float stepFraction() const { return stepFraction_; }

    /// Steps stop once fixedStepCount() reaches this (a replay ends on its last step); -1: never.
    long stepLimit = -1;

private:
    // The frame loop's side: only the Engine advances the clock (EngineAccess lets the engine's
    // test support and benchmarks take one step by hand).
    friend class Engine;
    friend class EngineAccess;
    /// Starts a frame of `unscaledDt` seconds of real time.
    void BeginFrame(float unscaledDt);
    void SetInFixedStep(bool v) { inFixedStep_ = v; }
    /// Moves the physics clock on by one step of fixedDeltaTime seconds.
    void AdvanceFixed() {
        fixedTime_ += fixedDeltaTime;
        ++fixedStepCount_;
    }
    /// Takes one physics step from the accumulator if a whole one is there and the time scale is
    /// above 0; false otherwise. The engine asks before every step, so that a step which pauses
    /// play (time scale 0) is the last one of its frame, whatever the frame rate.
    bool TakeFixedStep();
    /// Ends the frame's steps: the fraction the renderer draws at.
    void EndFixedSteps();

    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double accumulator_ = 0.0;
    long frameCount_ = 0;
    long fixedStepCount_ = 0;
    float stepFraction_ = 0.0f;
    bool inFixedStep_ = false;
};

}  // namespace engine
