#pragma once
// Sits on the trigger area that a background tile leaves once it has passed: removes the tile's
// collision shape, so that the tile triggers nothing more. Nothing is removed once the run is over.

#include "engine/Component.h"
#include "engine/Ref.h"

namespace twinfall {

class GameController;

class EndBgTrigger : public engine::ComponentOf<EndBgTrigger> {
public:
    /// The run controller of the scene, whose run-over state this area reads.
    engine::Ref<GameController> _gameController;

    /// Finds the run controller; logs "Cannot find 'GameController' script" without one.
    void Start() override;
    /// While the run is not over, a "BgPlatform" shape that leaves is destroyed (the shape only; the
    /// tile stays) and "BgPlatform END TRIGGER" is logged. Without a run controller there is no run to
    /// be over.
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace twinfall
