#include "world/BackgroundController.h"

#include "core/GameController.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace twinfall {

void BackgroundController::Start() {
    // 1. The run's controller.
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Error);
    // 2. The tile templates, in their order.
    _templates.assign(Backgrounds.begin(), Backgrounds.end());
    // 3. The first tile.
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
    // 1. The next template, which goes to the back of the queue.
    engine::Ref<engine::GameObject> next = _templates.front();
    _templates.pop_front();
    _templates.push_back(next);
    // 2. A tile made from it at the given place.
    if (engine::GameObject* tile = next.get()) {
        scene().Instantiate(*tile, position, engine::Quaternion::identity());
    } else {
        engine::Log::Error("A background tile template is gone");
    }
}

}  // namespace twinfall
