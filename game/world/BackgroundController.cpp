#include "world/BackgroundController.h"

#include "core/GameController.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace twinfall {

void BackgroundController::Start() {
    // 1.
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Error);
    // 2.
    _templates.assign(Backgrounds.begin(), Backgrounds.end());
    // 3.
    SpawnBg(kFirstTilePosition);
}

void BackgroundController::Update() {
    if (!BackgroundOut) return;
    SpawnBg(kNextTilePosition);
    BackgroundOut = false;
}

void BackgroundController::SpawnBg(engine::Vector3 position) {
    if (_templates.empty()) {
        engine::Log::Error("The background has no tile templates");
        return;
    }
    // 1.
    engine::Ref<engine::GameObject> next = _templates.front();
    _templates.pop_front();
    _templates.push_back(next);
    // 2.
    if (engine::GameObject* tile = next.get()) {
        scene().Instantiate(*tile, position, engine::Quaternion::identity());
    } else {
        engine::Log::Error("A background tile template is gone");
    }
}

}  // namespace twinfall
