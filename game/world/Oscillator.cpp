#include "world/Oscillator.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace twinfall {

void Oscillator::Start() {
    engine::Random& random = services().random;
    // 1. The centre of the ellipse is where the object starts.
    _position = transform().localPosition();
    // 2. A speed of its own.
    _speed = 0.2f + random.Range(0.0f, 0.3f);
    // 3. The integer ranges [0, 1) always give 0: the ellipse is always 0.5 by 1.0.
    _width = 0.5f;
    _height = 1.0f;
    _width += static_cast<float>(random.Range(0, 1));
    _height += static_cast<float>(random.Range(0, 1));
    // 4. A random place on the ellipse to start from.
    _timeCounter += static_cast<float>(random.Range(0, 30));
}

void Oscillator::Update() {
    // 1. Time runs at the object's speed.
    _timeCounter += services().time.deltaTime() * _speed;
    // 2. The place on the ellipse for that time.
    const double angle = static_cast<double>(_timeCounter);
    transform().setLocalPosition({_position.x + _width * static_cast<float>(std::cos(angle)),
                                  _position.y + _height * static_cast<float>(std::sin(angle)), _position.z});
}

}  // namespace twinfall
