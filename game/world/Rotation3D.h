#pragma once
// Spins a decoration at rates set in the scene.

#include "engine/Component.h"

namespace twinfall {

class Rotation3D : public engine::ComponentOf<Rotation3D> {
public:
    /// Degrees of turn per frame about the object's own x, y and z axes.
    float RotationSpeedX = 0.0f;
    float RotationSpeedY = 0.0f;
    float RotationSpeedZ = 0.0f;

    void Update() override;
};

}  // namespace twinfall
