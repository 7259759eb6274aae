#pragma once
// The pieces of a frame that tests and benchmarks run by hand, where a whole frame would hide
// what they look at: one physics step, the end-of-frame destruction, an input frame of a device
// back end on its own.

namespace engine {
class Input;
class Scene;
class Time;
}  // namespace engine

namespace enginetest {

/// One physics step of `scene` as a frame runs it (every FixedUpdate, the physics worlds, the
/// trigger callbacks), without the rest of the frame; `time` moves on by one fixedDeltaTime.
void FixedStep(engine::Scene& scene, engine::Time& time);
/// Removes what was destroyed, as at the end of a frame.
void EndOfFrame(engine::Scene& scene);
/// Applies the device events queued on `input`, as a frame of `unscaledDt` seconds begins.
void BeginInputFrame(engine::Input& input, float unscaledDt);
/// Lets go of every held button and touch in the next frame, as when a device disappears.
void ReleaseAll(engine::Input& input);

}  // namespace enginetest
