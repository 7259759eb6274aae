#pragma once
// A figure's handler for 3D contacts: a life pick-up adds a life and fades out over a second.

#include "engine/Component.h"
#include "engine/Physics3D.h"
#include "engine/Ref.h"

namespace twinfall {

class GameController;

class PlayerDestroy3D : public engine::ComponentOf<PlayerDestroy3D> {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider3D& other) override;

    /// The run controller set in the scene, used when none is tagged "GameController".
    engine::Ref<GameController> _gameController;

private:
    engine::Routine DieWall(engine::Ref<engine::GameObject> wall);
};

}  // namespace twinfall
