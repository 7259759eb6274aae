#include "world/SpawnBgTrigger.h"

#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "world/BackgroundController.h"

namespace twinfall {

void SpawnBgTrigger::Start() {
    if (engine::GameObject* o = scene().FindWithTag("GameController")) {
        if (auto* gc = o->GetComponent<GameController>()) _gameController = gc->ref<GameController>();
    }
    if (!_gameController) engine::Log::Info("Cannot find 'GameController' script");
}

void SpawnBgTrigger::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("BgPlatform")) return;
    BackgroundController::BackgroundOut = true;
    engine::Log::Info(other.gameObject().tag() + " SPAWN TRIGGER");
}

}  // namespace twinfall
