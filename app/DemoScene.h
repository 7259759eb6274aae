#pragma once
// "Demo": a small scene that shows the engine at work before the game's own scenes exist:
// sensor bodies falling through a static area, a label counting their contacts, and a routine
// that ticks once a second.

#include "engine/Scene.h"

namespace twinfall {

/// Builds the Demo scene into `scene`.
void BuildDemoScene(engine::Scene& scene);

}  // namespace twinfall
