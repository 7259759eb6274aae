/*
 * Forwards its arguments unchanged to engine::EngineAccess, so that test code can drive single
 * parts of a frame through plain functions and forward declarations.
 */
#include "EngineSteps.h"

#include "EngineAccess.h"

namespace enginetest {

void FixedStep(engine::Scene& scene, engine::Time& time) { engine::EngineAccess::FixedStep(scene, time); }

void EndOfFrame(engine::Scene& scene) { engine::EngineAccess::EndOfFrame(scene); }

void BeginInputFrame(engine::Input& input, float unscaledDt) { engine::EngineAccess::BeginFrame(input, unscaledDt); }

void ReleaseAll(engine::Input& input) { engine::EngineAccess::ReleaseAll(input); }

}  // namespace enginetest
