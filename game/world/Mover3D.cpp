#include "world/Mover3D.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"  // the inline body of Component::transform()
#include "engine/Physics3D.h"
#include "engine/Transform.h"

namespace twinfall {

void Mover3D::Start() {
    // 1. It turns about its own axis.
    _rotationSpeedX = 0.0f;
    _rotationSpeedY = 0.0f;
    _rotationSpeedZ = 1.0f;
    // 2. It falls at the speed of the blocks, straight down.
    if (auto* body = GetComponent<engine::Rigidbody3D>()) {
        const engine::Vector2 v = LaunchVelocity();
        body->velocity = {0.0f, v.y, 0.0f};
    }
}

void Mover3D::Update() { transform().Rotate({_rotationSpeedX, _rotationSpeedY, _rotationSpeedZ}); }

}  // namespace twinfall
