#pragma once
// A mover for objects with a 3D body: launched in the play plane, spinning about its own z axis.

#include "world/Mover.h"

namespace twinfall {

class Mover3D : public engine::ComponentOf<Mover3D, Mover> {
public:
    /// Replaces the mover's launch: velocity (0, -v, 0) with a 3D body, no 2D branch, no one-time turn.
    void Start() override;
    /// Turns the object by the spin rates, in degrees per frame (so the spin follows the frame rate).
    void Update() override;

private:
    float _rotationSpeedX = 0.0f;
    float _rotationSpeedY = 0.0f;
    float _rotationSpeedZ = 0.0f;
};

}  // namespace twinfall
