#pragma once
// The game scene's background: a chain of night-sky tiles behind the play field.

namespace engine {
class Scene;
}

namespace twinfall {

/// Adds the background to `scene`: its parallax camera, the background controller with three tile
/// templates (tag "BgPlatform", each moving down with a Mover) and the spawn and end trigger areas.
void AddBackground(engine::Scene& scene);

}  // namespace twinfall
