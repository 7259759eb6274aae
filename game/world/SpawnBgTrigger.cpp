/*
 * Raises the shared BackgroundOut flag and logs the tag when a 2D shape tagged BgPlatform leaves
 * the trigger; shapes with other tags are ignored.
 */
#include "world/SpawnBgTrigger.h"

#include "core/GameController.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "world/BackgroundController.h"

namespace twinfall {

void SpawnBgTrigger::Start() {
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Info);
}

void SpawnBgTrigger::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(Tag::BgPlatform)) return;
    // The flag is static, so no background controller instance has to be found.
    BackgroundController::BackgroundOut = true;
    engine::Log::Info(other.gameObject().tag() + " SPAWN TRIGGER");
}

}  // namespace twinfall
