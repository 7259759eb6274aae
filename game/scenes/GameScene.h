#pragma once
// The game scene "GameScene": what an editor would have made of it.

namespace engine {
class Scene;
}

namespace twinfall {

/// Builds the game scene: camera, the eight block templates, the run controller with its labels,
/// buttons and sounds, the two figures at their rest places, the field boundary and the last-block
/// watcher.
void BuildGameScene(engine::Scene& scene);

}  // namespace twinfall
