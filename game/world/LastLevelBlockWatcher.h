#pragma once
// Sits on the trigger area at the bottom of the screen and tells the run controller that the level
// is over when the block made from the level's last record leaves it.

#include "engine/Component.h"
#include "engine/Ref.h"

namespace twinfall {

class GameController;
class Mover;

class LastLevelBlockWatcher : public engine::ComponentOf<LastLevelBlockWatcher> {
public:
    /// `gameController`: the run controller the scene points at, kept when none is found by tag.
    explicit LastLevelBlockWatcher(engine::Ref<GameController> gameController = {})
        : _gameController(std::move(gameController)) {}

    /// Finds the run controller on the object tagged "GameController"; logs
    /// "Cannot find 'GameController' script" when there is none at all.
    void Start() override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    void OnTriggerExit(engine::Collider3D& other) override;

private:
    /// Sets LastBlockOnLevel when `mover` (may be null) marks its level's last block; never clears it.
    void CheckLastBlock(Mover* mover);

    engine::Ref<GameController> _gameController;
};

}  // namespace twinfall
