#pragma once
// The frame loop's insides, one piece at a time, for the engine's own test support and
// benchmarks (tests/support): stepping physics once by hand, starting an input frame, letting go
// of a device. Time, Input and Scene keep these members private and befriend this class alone
// besides the Engine; the header lives in the engine's source folder, which the game's include
// path does not reach.

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

class EngineAccess {
public:
    /// One physics step of the scene as the Engine runs it inside a frame, without the frame
    /// around it (no input, no starts, no routines): the clock moves on by one fixedDeltaTime.
    static void FixedStep(Scene& scene, Time& time) {
        time.AdvanceFixed();
        time.SetInFixedStep(true);
        scene.FixedStep();
        time.SetInFixedStep(false);
    }
    /// Deferred destruction, as at the end of a frame.
    static void EndOfFrame(Scene& scene) { scene.EndOfFrame(); }
    /// Applies the queued device events as a frame of `unscaledDt` seconds begins.
    static void BeginFrame(Input& input, float unscaledDt) { input.BeginFrame(unscaledDt); }
    /// Lets go of everything held in the next frame, as when a device disappears.
    static void ReleaseAll(Input& input) { input.ReleaseAll(); }
};

}  // namespace engine
