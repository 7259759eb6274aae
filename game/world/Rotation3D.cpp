#include "world/Rotation3D.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"  // the inline body of Component::transform()
#include "engine/Transform.h"

namespace twinfall {

void Rotation3D::Update() { transform().Rotate({RotationSpeedX, RotationSpeedY, RotationSpeedZ}); }

}  // namespace twinfall
