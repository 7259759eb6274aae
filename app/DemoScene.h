#pragma once
// "Demo": a small scene that shows the engine at work before the game's own scenes exist:
// sensor bodies falling through a static area, a label counting their contacts, a routine that
// ticks once a second, and what the window can draw: a sky gradient, shapes, a moving textured
// quad, a turning mesh, a label in each of the twelve languages and struck-through labels.

#include "engine/Scene.h"

namespace twinfall {

/// Builds the Demo scene into `scene`.
void BuildDemoScene(engine::Scene& scene);

}  // namespace twinfall
