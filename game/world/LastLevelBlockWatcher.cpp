/*
 * Reports a level's end when its last block leaves the trigger area: the 2D and 3D exit callbacks
 * both hand the collider's Mover, which may be null, to one check that tells the run controller
 * looked up in Start.
 */
#include "world/LastLevelBlockWatcher.h"

#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Scene.h"
#include "world/Mover.h"

namespace twinfall {

void LastLevelBlockWatcher::Start() {
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Error);
}

void LastLevelBlockWatcher::OnTriggerExit2D(engine::Collider2D& other) {
    CheckLastBlock(other.gameObject().GetComponent<Mover>());
}

void LastLevelBlockWatcher::OnTriggerExit(engine::Collider3D& other) {
    CheckLastBlock(other.gameObject().GetComponent<Mover>());
}

void LastLevelBlockWatcher::CheckLastBlock(Mover* mover) {
    if (!mover || !mover->IsLastPlatform) return;
    // Set even without a controller; Mover::OnDestroy reads it and does not report the same level
    // end again.
    mover->LevelEndReported = true;
    // Without a run controller (already logged) there is nobody to tell.
    if (GameController* controller = _gameController.get()) controller->SetLastBlockOnLevel(true);
}

}  // namespace twinfall
