#include "player/PlayerController.h"

#include <cstring>

#include "core/GameController.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "player/Swipe.h"

namespace twinfall {

using engine::Rigidbody2D;
using engine::Vector2;

void PlayerController::Start() {
    // 1. The run controller of the scene.
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Info);
    // 2. Without it the component stays idle.
    if (!_gameController) return;
    // 3. The figures.
    _angel = _gameController->Angel;
    _demon = _gameController->Demon;
}

void PlayerController::FixedUpdate() {
    // 1. Nothing to move: never set, or destroyed by the game over.
    engine::GameObject* angel = _angel.get();
    engine::GameObject* demon = _demon.get();
    if (!angel || !demon) return;
    Swipe* swipe = SwipeControll.get();
    if (!swipe) return;
    GameController& gc = *_gameController;
    // 2. Both figures get the same command.
    MoveFigure(*angel, _leans[0], *swipe, gc);
    MoveFigure(*demon, _leans[1], *swipe, gc);
    // 3. One jump per step, whatever the run state.
    if (swipe->IsMove()) gc.OnPlayerJump();
    // 4. The swipe's edges are used up for this step.
    swipe->AllDone();
}

void PlayerController::MoveFigure(engine::GameObject& figure, Lean& lean, const Swipe& swipe, const GameController& gc) {
    // 1. Only a figure with a body moves.
    Rigidbody2D* body = figure.GetComponent<Rigidbody2D>();
    if (!body) return;
    // 2. Nothing moves after the game over.
    if (gc.IsGameOver()) return;
    // 3. A tap or a hold pushes across the field (step 4 turns it against each figure's gravity).
    Vector2 d{0, 0};
    if (swipe.SwipeUp() || swipe.HoldOn()) d = {-1, 0};
    const float g = body->gravityScale();
    // 4. The tap: stop, then push against the figure's own gravity.
    if (swipe.IsMove()) {
        body->setVelocity({0, 0});
        body->AddForce(d * Speed * g);
    }
    // 5. The hold.
    if (swipe.HoldOn()) body->AddForce(d * (Speed / 12.0f) * g);
    // 6. Clamp, testing xMax first.
    const float x = body->position().x;
    if (x >= Boundary.xMax) {
        body->setVelocity({0, 0});
        body->setPosition({Boundary.xMax, body->position().y});
    } else if (x <= Boundary.xMin) {
        body->setVelocity({0, 0});
        body->setPosition({Boundary.xMin, body->position().y});
    }
    // 7. Lean with the horizontal motion (worked out again only when its inputs changed, to the bit).
    const engine::Quaternion from = figure.transform().rotation();
    const float velocityX = body->velocity().x;
    if (!lean.known || std::memcmp(&lean.from, &from, sizeof from) != 0 ||
        std::memcmp(&lean.velocityX, &velocityX, sizeof velocityX) != 0) {
        engine::Vector3 e = from.eulerAngles();
        e.z = -2.0f * velocityX;
        lean = {from, velocityX, engine::Quaternion::Euler(e), true};
    }
    figure.transform().setRotation(lean.to);
}

}  // namespace twinfall
