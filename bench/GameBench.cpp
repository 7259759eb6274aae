// Game benchmarks, on the real game scene and the built-in catalogues.
//   ParseBlocks/125   the level list of a run with both level sets chosen: 122 shuffled texts and three
//                     opening ones, parsed and split into levels
//   ParseBlocks/85    the same with the standard set alone
//   SpawnLevel/39     the largest built-in level (39 records: outline steps, copies, turns) created at
//                     once, as the wave spawner does within one frame
//   GameSceneStep     one physics step of the game scene with both figures and that level on the field
// Scene loading and clean-up between iterations are not timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

#include "core/AppSettings.h"
#include "core/GameController.h"
#include "core/PlayerSettings.h"
#include "core/data/GameObjects.h"
#include "engine/Headless.h"
#include "engine/Physics2D.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"
#include "world/Mover.h"

namespace {

using twinfall::GameController;

GameController& Controller(engine::HeadlessRunner& runner) {
    for (const auto& o : runner.scene().objects()) {
        if (auto* gc = o->GetComponent<GameController>()) return *gc;
    }
    throw std::runtime_error("no GameController in the scene");
}

/// A freshly set-up game scene whose own waves are held back.
GameController& FreshScene(engine::HeadlessRunner& runner) {
    runner.Load("GameScene");
    GameController& gc = Controller(runner);
    gc.StartWait = 1.0e6f;
    runner.Frame();
    return gc;
}

void ParseBlocks(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::HeadlessRunner runner;
    twinfall::RegisterGameScenes(runner.engine());
    const bool both = state.range(0) == 125;
    runner.store().SetInt(twinfall::StoredKey::AdditionalLevels, both ? 1 : 0);
    runner.store().SetInt(twinfall::StoredKey::StandartLevels, 1);
    size_t levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameController& gc = FreshScene(runner);  // its set-up has built one list already
        const size_t before = gc.Blocks().size();
        state.ResumeTiming();
        gc.ParseBlocks();
        levels = gc.Blocks().size() - before;
    }
    if (levels != static_cast<size_t>(state.range(0))) state.SkipWithError("unexpected number of levels");
    state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(ParseBlocks)->Arg(125)->Arg(85)->Unit(benchmark::kMicrosecond);

void SpawnLevel(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::HeadlessRunner runner;
    twinfall::RegisterGameScenes(runner.engine());
    GameController& gc = FreshScene(runner);

    // The largest built-in standard level.
    twinfall::LevelBlocks level;
    for (std::string_view text : twinfall::GameObjects::Items) {
        auto levels = GameController::ReadLevelText(text);
        if (levels[0].size() > level.size()) level = levels[0];
    }
    if (level.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("no level of that size");
    const float spawnCoef = gc.SpawnPosition.x / 100.0f;
    engine::Scene& scene = runner.scene();
    for (auto _ : state) {
        gc.SpawnLevel(level, spawnCoef);
        state.PauseTiming();
        for (const auto& o : scene.objects()) {
            if (!o->isTemplate() && o->GetComponent<twinfall::Mover>()) scene.Destroy(*o);
        }
        scene.EndOfFrame();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(level.size());
}
BENCHMARK(SpawnLevel)->Arg(39)->Unit(benchmark::kMicrosecond);

twinfall::LevelBlocks LargestStandardLevel() {
    twinfall::LevelBlocks level;
    for (std::string_view text : twinfall::GameObjects::Items) {
        auto levels = GameController::ReadLevelText(text);
        if (levels[0].size() > level.size()) level = levels[0];
    }
    return level;
}

void GameSceneStep(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::HeadlessRunner runner;
    twinfall::RegisterGameScenes(runner.engine());
    GameController& gc = FreshScene(runner);
    gc.Lives = 1000000000;  // contacts cost lives, but the run never ends
    // The level is made on the spawn row and brought down onto the field, where it stays.
    const twinfall::LevelBlocks level = LargestStandardLevel();
    gc.SpawnLevel(level, gc.SpawnPosition.x / 100.0f);
    runner.Frames(2);
    for (const auto& o : runner.scene().objects()) {
        if (o->isTemplate() || !o->GetComponent<twinfall::Mover>()) continue;
        o->transform().setPosition(o->transform().position() + engine::Vector3{0, -16.0f, 0});
        if (auto* body = o->GetComponent<engine::Rigidbody2D>()) body->setVelocity({0, 0});
    }
    runner.Frames(2);
    engine::Scene& scene = runner.scene();
    engine::Time& time = runner.services().time;
    for (auto _ : state) {
        time.AdvanceFixed();
        time.SetInFixedStep(true);
        scene.FixedStep();
        time.SetInFixedStep(false);
    }
    state.counters["blocks"] = static_cast<double>(level.size());
    state.counters["overlaps"] = static_cast<double>(scene.physics2D().overlapCount());
}
BENCHMARK(GameSceneStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
