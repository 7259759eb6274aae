#include "world/Mover.h"

#include "core/AppSettings.h"
#include "core/GameController.h"
#include "core/Names.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Transform.h"

namespace twinfall {

engine::Vector2 Mover::LaunchVelocity() const {
    return engine::Vector2{0.0f, -1.0f} * Speed * BoostSpeed * AppSettings::ObjectsSpeed;
}

void Mover::Start() {
    const engine::Vector2 v = LaunchVelocity();
    // 1. A 2D body falls at the blocks' speed.
    if (auto* body = GetComponent<engine::Rigidbody2D>()) {
        body->setVelocity(v);
        return;
    }
    // 2. A 3D body falls the same way, drifting in depth, and is turned once.
    if (auto* body = GetComponent<engine::Rigidbody3D>()) {
        body->velocity = {0.0f, v.y, 3.3f};
        transform().Rotate({33.0f, 3333.0f, 0.0f});
    }
    // 3. Neither body: the block stays where it was made.
}

void Mover::OnDestroy() {
    if (!IsLastPlatform || LevelEndReported) return;
    LevelEndReported = true;
    if (engine::GameObject* holder = scene().FindWithTag(Tag::GameController)) {
        if (auto* controller = holder->GetComponent<GameController>()) controller->SetLastBlockOnLevel(true);
    }
}

}  // namespace twinfall
