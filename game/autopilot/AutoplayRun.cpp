/*
 * Plays the game headless with the autopilot for a set span of simulated time, reports each level
 * as it closes and returns the totals. Each pass of the loop attaches an autopilot if a new scene
 * was loaded, runs one frame, then compares the game's state with what the previous pass saw. Lost
 * lives, inputs and level boundaries are worked out from those differences. Totals run through the
 * whole call, while the trackers for lives, last block and game over start afresh with each load.
 */
#include "autopilot/AutoplayRun.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/LevelCatalogue.h"
#include "core/AppSettings.h"
#include "core/GameController.h"
#include "core/Names.h"
#include "core/PlayerSettings.h"
#include "engine/Headless.h"
#include "engine/Scene.h"
#include "player/PlayerDestroy.h"
#include "scenes/Scenes.h"
#include "screens/PauseMenu.h"
#include "world/Mover.h"

namespace twinfall {

namespace {

// Null when no object carries the tag or the one found has no controller; Play then skips its
// bookkeeping for the frame.
GameController* ControllerOf(engine::Scene& scene) {
    engine::GameObject* holder = scene.FindWithTag(Tag::GameController);
    return holder ? holder->GetComponent<GameController>() : nullptr;
}

/// Blocks made in the last frame: their movers have not started yet.
std::vector<engine::GameObject*> JustSpawned(engine::Scene& scene) {
    std::vector<engine::GameObject*> out;
    for (const auto& o : scene.objects()) {
        // Destroyed objects can still be in the list. The Mover is used unchecked below, so
        // IsLevelBlock must accept only objects that have one.
        if (o->isDestroyed() || !LevelCatalogue::IsLevelBlock(*o)) continue;
        if (!o->GetComponent<Mover>()->hasStarted()) out.push_back(o.get());
    }
    return out;
}

}  // namespace

AutoplaySummary AutoplayRun::Play(const Options& options, const std::function<void(const AutoplayLevel&)>& onLevel) {
    const auto wallStart = std::chrono::steady_clock::now();
    // These settings are static and outlive a run, so they are reset here and again at the end;
    // otherwise one run would leak into the next.
    AppSettings::ResetForTests();
    PauseMenu::GameIsPaused = false;

    engine::HeadlessOptions headless;
    headless.seed = options.seed;
    headless.frameTime = options.frameTime;
    headless.drawn = false;  // nobody watches
    engine::HeadlessRunner runner(headless);
    runner.store().SetInt(StoredKey::StandartLevels, options.standardLevels ? 1 : 0);
    runner.store().SetInt(StoredKey::AdditionalLevels, options.additionalLevels ? 1 : 0);
    RegisterGameScenes(runner.engine());
    runner.Load(SceneName::GameScene);

    AutoplaySummary summary;
    engine::Scene* scene = nullptr;
    GameController* gc = nullptr;
    engine::Ref<Autopilot> pilot;
    // Far in the past, so the first input's gap is huge and cannot become the smallest.
    double lastInput = -1.0e9;
    size_t seenInputs = 0;
    // The planner's counts: of the autopilots of earlier loads, and of the one playing.
    long plansDone = 0, workDone = 0, pilotPlans = 0, pilotWork = 0;
    bool levelOpen = false;
    AutoplayLevel level;
    int lives = 0;
    bool lastBlock = true;
    bool offering = false;
    bool over = false;

    // Several paths may end the same level; levelOpen makes the first one report it and the rest
    // do nothing.
    auto closeLevel = [&] {
        if (!levelOpen) return;
        levelOpen = false;
        level.score = gc ? gc->Score : 0;
        level.time = runner.now();
        if (onLevel) onLevel(level);
    };

    // The small allowance keeps rounding in the summed frame times from adding one more frame at
    // the end.
    while (runner.now() < options.seconds - 1e-9) {
        if (!pilot || runner.engine().scene() != scene) {
            // A new load of the game scene: a new run with an autopilot of its own.
            closeLevel();
            // The old autopilot is gone by now, so its counts come from the copies taken after its
            // last observed frame.
            plansDone += pilotPlans;
            workDone += pilotWork;
            pilotPlans = pilotWork = 0;
            scene = runner.engine().scene();
            gc = ControllerOf(*scene);
            pilot = Autopilot::Attach(*scene).ref<Autopilot>();
            ++summary.runs;
            // Marks the count as unread: the baseline is taken after the first frame, so the
            // starting lives are not mistaken for a change.
            lives = -1;
            lastBlock = true;
            offering = false;
            over = false;
            seenInputs = 0;
        }
        // Objects are kept in creation order: a new last one means something was made.
        const engine::GameObject* lastBefore = scene->objects().empty() ? nullptr : scene->objects().back().get();
        if (options.beforeFrame) options.beforeFrame(*scene);
        if (options.nextFrameTime) runner.SetFrameTime(options.nextFrameTime());
        runner.Frame();
        // A restart loads a new scene, and this autopilot goes with the old one.
        if (!pilot || runner.engine().scene() != scene || !gc) continue;

        if (lives < 0) lives = gc->Lives;
        if (gc->Lives < lives) {
            const int lost = lives - gc->Lives;
            summary.livesLost += lost;
            level.livesLost += lost;
        }
        // A gain only moves the baseline: going 3, 2, 3, 1 counts 1 + 2 = 3 lives lost.
        lives = gc->Lives;
        // A contact with no life left opens the continue overlay, or ends the run.
        if (PlayerDestroy::WaitEndGame && !offering) {
            ++summary.livesLost;
            ++level.livesLost;
        }
        // Remembering the flag counts the contact once, however many frames the wait lasts.
        offering = PlayerDestroy::WaitEndGame;
        if (gc->IsGameOver() && !over) {
            over = true;
            // A finished run's score is added here, once; the run still going when time is up is
            // added after the loop.
            summary.score += gc->Score;
            closeLevel();
        }

        // Gaps between inputs, across the whole run: each new input against the one before it.
        if (Autopilot* p = pilot.get()) {
            pilotPlans = p->Plans();
            pilotWork = p->PlannerWork();
            const auto& inputs = p->Inputs();
            for (; seenInputs < inputs.size(); ++seenInputs) {
                ++summary.inputs;
                if (levelOpen) ++level.inputs;
                // Inputs at 2.00, 2.30 and 2.45 seconds leave 0.15 as the smallest gap. lastInput
                // is kept across a restart, while seenInputs returns to zero because a new
                // autopilot has its own list.
                summary.smallestGap = std::min(summary.smallestGap, inputs[seenInputs].time - lastInput);
                lastInput = inputs[seenInputs].time;
            }
        }

        const bool nowLast = gc->LastBlockOnLevel();
        std::vector<engine::GameObject*> made;
        // Comparing the last object first avoids scanning the whole scene in frames that made
        // nothing.
        if (!scene->objects().empty() && scene->objects().back().get() != lastBefore) made = JustSpawned(*scene);
        if (!made.empty()) {
            // The spawner made a level in this frame.
            closeLevel();
            const LevelBlocks blocks = LevelCatalogue::ReadBack(made, *gc);
            level = AutoplayLevel{};
            level.number = ++summary.levels;
            level.blocks = static_cast<int>(blocks.size());
            level.objectsSpeed = AppSettings::ObjectsSpeed;
            // A level that matches nothing in the catalogue is still reported, with catalogue and
            // index left at their defaults.
            if (const CatalogueLevel* known = LevelCatalogue::Find(blocks)) {
                level.catalogue = std::string(known->catalogue);
                level.index = known->index;
            }
            levelOpen = true;
        } else if (!lastBlock && nowLast) {
            // Only the change to the last block closes the level; lastBlock starts true, so
            // nothing closes before the first spawn.
            closeLevel();
        }
        lastBlock = nowLast;
    }
    // Reports a level cut off by the time limit.
    closeLevel();
    if (options.atEnd && runner.engine().scene()) options.atEnd(*runner.engine().scene());
    if (gc && !over) summary.score += gc->Score;
    summary.plans = plansDone + pilotPlans;
    summary.plannerWork = workDone + pilotWork;
    summary.simulatedSeconds = runner.now();
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    AppSettings::ResetForTests();
    PauseMenu::GameIsPaused = false;
    return summary;
}

}  // namespace twinfall
