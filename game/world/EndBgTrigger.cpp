/*
 * Start looks up the run controller once; each exit then has to pass a tag test and a run-over
 * test before the collider is destroyed.
 */
#include "world/EndBgTrigger.h"

#include "core/GameController.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"

namespace twinfall {

void EndBgTrigger::Start() {
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Info);
}

void EndBgTrigger::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(Tag::BgPlatform)) return;
    // A null controller fails this condition, so the removal below still happens.
    if (const GameController* gc = _gameController.get(); gc && gc->IsGameOver()) return;
    scene().Destroy(other);
    engine::Log::Info(other.gameObject().tag() + " END TRIGGER");
}

}  // namespace twinfall
