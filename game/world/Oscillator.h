#pragma once
// Runs an object counter-clockwise around an ellipse 1.0 wide and 2.0 high centred on where it
// started, at a random angular speed from a random whole-number starting angle. Scaled time: it
// stands still while the game is frozen.

#include "engine/Component.h"
#include "engine/Math.h"

namespace twinfall {

class Oscillator : public engine::ComponentOf<Oscillator> {
public:
    /// Draws, in this order from the shared random source: the speed, the two half-axis additions
    /// (always 0) and the starting angle.
    void Start() override;
    void Update() override;

    /// Radians per second of scaled time, in [0.2, 0.5].
    float speed() const { return _speed; }
    /// Half-axes along x and y, local units.
    float width() const { return _width; }
    float height() const { return _height; }
    /// The current angle, radians.
    float timeCounter() const { return _timeCounter; }
    /// Centre of the ellipse in the parent's space.
    engine::Vector3 centre() const { return _position; }

private:
    float _speed = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
    float _timeCounter = 0.0f;
    engine::Vector3 _position{};
};

}  // namespace twinfall
