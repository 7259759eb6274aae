#include "world/EndBgTrigger.h"

#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"

namespace twinfall {

void EndBgTrigger::Start() {
    if (engine::GameObject* o = scene().FindWithTag("GameController")) {
        if (auto* gc = o->GetComponent<GameController>()) _gameController = gc->ref<GameController>();
    }
    if (!_gameController) engine::Log::Info("Cannot find 'GameController' script");
}

void EndBgTrigger::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("BgPlatform")) return;
    if (const GameController* gc = _gameController.get(); gc && gc->IsGameOver()) return;
    scene().Destroy(other);
    engine::Log::Info(other.gameObject().tag() + " END TRIGGER");
}

}  // namespace twinfall
