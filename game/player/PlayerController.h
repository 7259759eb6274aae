#pragma once
// Steers the two figures from the gesture detector: a tap pushes each figure sideways against
// its own gravity, a hold keeps pushing gently, neither leaves the Boundary, and each figure
// leans with its horizontal motion. After acting it clears the detector and reports the jump.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace twinfall {

class GameController;
class Swipe;

/// Horizontal limits of the figures' bodies, in world x.
struct Boundary {
    float xMin = 0.0f;
    float xMax = 10.0f;
};

class PlayerController : public engine::ComponentOf<PlayerController> {
public:
    /// Strength of the tap push; a hold pushes with Speed / 12.
    float Speed = 950.0f;
    twinfall::Boundary Boundary;
    engine::Ref<Swipe> SwipeControll;

    void Start() override;
    void FixedUpdate() override;

    /// The run controller set in the scene, used when none is tagged "GameController".
    engine::Ref<GameController> _gameController;

private:
    /// The lean last worked out for a figure: the rotation it started from, the horizontal
    /// velocity and the rotation it came to (a figure at rest asks for the same every step).
    struct Lean {
        engine::Quaternion from;
        float velocityX = 0.0f;
        engine::Quaternion to;
        bool known = false;
    };
    void MoveFigure(engine::GameObject& figure, Lean& lean, const Swipe& swipe, const GameController& gc);
    Lean _leans[2];
    engine::Ref<engine::GameObject> _angel;
    engine::Ref<engine::GameObject> _demon;
};

}  // namespace twinfall
