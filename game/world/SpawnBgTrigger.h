#pragma once
// Sits on the trigger area that a background tile leaves once it has moved far enough for the next
// one: asks the background controller for a new tile, also while the game-over screen is up.

#include "engine/Component.h"
#include "engine/Ref.h"

namespace twinfall {

class GameController;

class SpawnBgTrigger : public engine::ComponentOf<SpawnBgTrigger> {
public:
    /// The run controller of the scene.
    engine::Ref<GameController> _gameController;

    /// Finds the run controller; logs "Cannot find 'GameController' script" without one.
    void Start() override;
    /// A "BgPlatform" shape that leaves sets BackgroundController::BackgroundOut and logs
    /// "BgPlatform SPAWN TRIGGER".
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace twinfall
