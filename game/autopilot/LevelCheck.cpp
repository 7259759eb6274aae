/*
 * Plays a single level in a headless scene and judges whether the autopilot got through. Run
 * resets the process-wide settings, loads the game scene, holds back the ordinary waves and lets
 * the figures settle before it sets the speed, attaches the autopilot and spawns the level. It
 * then steps frame by frame, counting lost lives, until the blocks have dropped below the figures
 * or the time limit ends the run. The verdict combines that outcome with the input times the
 * autopilot recorded.
 */
#include "autopilot/LevelCheck.h"

#include <algorithm>
#include <cmath>

#include "autopilot/LevelCatalogue.h"
#include "core/Names.h"

#include "core/AppSettings.h"
#include "engine/Headless.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"
#include "screens/PauseMenu.h"
#include "world/Mover.h"

namespace twinfall {

namespace {

// Gives null both when no object has the tag and when the tagged one lacks the component; Run then
// returns a result that has not passed.
GameController* ControllerOf(engine::Scene& scene) {
    engine::GameObject* holder = scene.FindWithTag(Tag::GameController);
    return holder ? holder->GetComponent<GameController>() : nullptr;
}

/// The highest point of any block still on the field.
float HighestBlock(engine::Scene& scene) {
    // With no block left this value is returned, far below the figures, so an empty field counts
    // as passed.
    float highest = -1.0e9f;
    for (const auto& o : scene.objects()) {
        if (o->isDestroyed() || !LevelCatalogue::IsLevelBlock(*o)) continue;
        const engine::Vector3 p = o->transform().position();
        const engine::Vector3 s = o->transform().lossyScale();
        // Half the longer side times 1.5 covers the corners at any rotation: a 2 by 1 block gets
        // 1.5, while its half diagonal is about 1.12.
        float reach = 0.5f * std::max(std::abs(s.x), std::abs(s.y)) * 1.5f;
        if (const auto* outline = o->GetComponent<engine::Outline>()) {
            for (engine::Vector2 q : outline->points) reach = std::max(reach, q.magnitude());
        }
        highest = std::max(highest, p.y + reach);
    }
    return highest;
}

}  // namespace

float LevelCheck::FinalObjectsSpeed() {
    // The first sum not below 1 is kept, so the result may lie slightly above 1.
    float speed = StartObjectsSpeed();
    while (speed < 1.0f) speed += 0.02f;
    return speed;
}

LevelCheckResult LevelCheck::Run(const LevelBlocks& level, const Options& options) {
    LevelCheckResult result;
    AppSettings::ResetForTests();
    PauseMenu::GameIsPaused = false;

    engine::HeadlessOptions headless;
    headless.frameTime = options.frameTime;
    headless.drawn = false;  // nobody watches
    engine::HeadlessRunner runner(headless);
    RegisterGameScenes(runner.engine());
    if (!runner.Load(SceneName::GameScene)) return result;
    GameController* gc = ControllerOf(runner.scene());
    if (!gc) return result;
    // No waves of its own: only the level under test comes.
    gc->StartWait = 1.0e9f;
    runner.Frame();
    // Enough lives that a contact never opens the continue overlay; each one is counted below.
    gc->Lives = 1000;
    gc->CheckLives();
    if (options.prepare) options.prepare(runner.scene(), *gc);
    if (options.swapped) {
        // What a colour change does: places swapped and both gravities turned round.
        engine::GameObject* a = gc->Angel.get();
        engine::GameObject* d = gc->Demon.get();
        if (a && d) {
            const engine::Vector3 p = a->transform().position();
            a->transform().setPosition(d->transform().position());
            d->transform().setPosition(p);
            for (engine::GameObject* figure : {a, d}) {
                if (auto* body = figure->GetComponent<engine::Rigidbody2D>()) body->setGravityScale(-body->gravityScale());
            }
        }
    }
    runner.Seconds(0.5);  // the figures settle at their sides

    AppSettings::ObjectsSpeed = options.objectsSpeed;
    Autopilot& pilot = Autopilot::Attach(runner.scene(), options.pilot);
    // Cleared before the spawn, so that a value left from earlier cannot end the loop at once.
    gc->SetLastBlockOnLevel(false);
    gc->SpawnLevel(level, gc->SpawnCoef());
    const double start = runner.now();

    engine::GameObject* angel = gc->Angel.get();
    const float figureY = angel ? angel->transform().position().y : 3.5f;
    // Blocks must be wholly lower than this: with the figures at 3.5, below 2.5.
    const float passedBelow = figureY - 1.0f;
    int livesBefore = gc->Lives;
    while (runner.now() - start < options.limit) {
        runner.Frame();
        // A pick-up adds lives, a contact takes one.
        if (gc->Lives < livesBefore) result.livesLost += livesBefore - gc->Lives;
        // Moves with gains too: 1000, 1001, 1000 counts one life lost.
        livesBefore = gc->Lives;
        if (gc->LastBlockOnLevel() && HighestBlock(runner.scene()) < passedBelow) {
            result.finished = true;
            break;
        }
    }
    result.seconds = runner.now() - start;
    const auto& inputs = pilot.Inputs();
    result.inputs = static_cast<int>(inputs.size());
    for (size_t i = 1; i < inputs.size(); ++i) {
        result.smallestGap = std::min(result.smallestGap, inputs[i].time - inputs[i - 1].time);
    }
    result.plans = pilot.Plans();
    result.unsafePlans = pilot.UnsafePlans();
    result.plannerWork = pilot.PlannerWork();
    // A gap equal to the limit passes, and so does infinity, left when there were fewer than two
    // inputs.
    result.passed = result.finished && result.livesLost == 0 && !(result.smallestGap < options.smallestGap);
    AppSettings::ResetForTests();
    return result;
}

}  // namespace twinfall
