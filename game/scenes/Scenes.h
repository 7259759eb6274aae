#pragma once
// Every scene of the game, registered by name.

namespace engine {
class Engine;
}

namespace twinfall {

/// Registers the game's scenes ("GameScene", "StartGameUI", ...) with `engine`.
void RegisterGameScenes(engine::Engine& engine);

}  // namespace twinfall
