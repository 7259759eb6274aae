// Game benchmarks, on the real game scene and the built-in catalogues.
//   ParseBlocks/125   the level list of a run with both level sets chosen: 122 shuffled texts and three
//                     opening ones, parsed and split into levels
//   ParseBlocks/85    the same with the standard set alone
//   SpawnLevel/39     the largest built-in level (39 records: outline steps, copies, turns) created at
//                     once, as the wave spawner does within one frame
//   GameSceneStep     one physics step of the game scene with both figures and that level on the field
//   TapToMotion/N     not a speed: at N frames a second, the delay from the frame that reads a tap's
//                     release to the first frame that shows the angel a pixel (at 540 x 960) off its
//                     rest, over 36 phases of the tap against the physics steps. Counters: drawn where
//                     simulated (as before interpolation), interpolated (as the game draws), and the
//                     figure extrapolated a step fraction ahead instead (tried), in milliseconds; and
//                     the same to the frame that shows it past the middle of the field
//   ReplayTenMinutes  a 10-minute run of the autopilot (seed 4, recorded at 60 frames a second)
//                     played back headless at one physics step a frame; counter: the file's bytes
// Scene loading and clean-up between iterations are not timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>
#include <stdexcept>
#include <string>

#include "EngineSteps.h"
#include "autopilot/AutoplayRun.h"
#include "core/AppSettings.h"
#include "core/GameController.h"
#include "core/Names.h"
#include "core/PlayerSettings.h"
#include "core/data/GameObjects.h"
#include "engine/Headless.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "replay/ReplayFile.h"
#include "replay/RunReplay.h"
#include "scenes/Scenes.h"
#include "world/Mover.h"

namespace {

namespace SceneName = twinfall::SceneName;

using twinfall::GameController;

GameController& Controller(engine::HeadlessRunner& runner) {
    for (const auto& o : runner.scene().objects()) {
        if (auto* gc = o->GetComponent<GameController>()) return *gc;
    }
    throw std::runtime_error("no GameController in the scene");
}

/// A freshly set-up game scene whose own waves are held back.
GameController& FreshScene(engine::HeadlessRunner& runner) {
    runner.Load(SceneName::GameScene);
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
        enginetest::EndOfFrame(scene);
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
        enginetest::FixedStep(scene, time);
    }
    state.counters["blocks"] = static_cast<double>(level.size());
    state.counters["overlaps"] = static_cast<double>(scene.physics2D().overlapCount());
}
BENCHMARK(GameSceneStep)->Unit(benchmark::kMicrosecond);

struct Delays {
    std::vector<double> simulated, interpolated, extrapolated;
    std::vector<double> simulatedMiddle, interpolatedMiddle, extrapolatedMiddle;
};

void MeasureTap(int framesPerSecond, int phase, Delays& out) {
    engine::HeadlessOptions options;
    options.frameTime = 1.0f / static_cast<float>(framesPerSecond);
    engine::HeadlessRunner runner(options);
    twinfall::RegisterGameScenes(runner.engine());
    GameController& gc = FreshScene(runner);
    runner.Seconds(0.5);  // the figures settle at their sides
    runner.Frames(phase);
    engine::GameObject& angel = *gc.Angel;
    const engine::Time& time = runner.services().time;
    // Where each way of drawing shows the angel this frame.
    const auto shown = [&](int way) {
        const float simulated = angel.transform().position().x;
        if (way == 0) return simulated;
        const float drawn = angel.transform().drawnPosition().x;
        if (way == 1) return drawn;
        const float a = time.stepFraction();
        const float stepBefore = simulated + (drawn - simulated) / (1.0f - a);  // the pose a step earlier
        return simulated + a * (simulated - stepBefore);
    };
    const float rest[3] = {shown(0), shown(1), shown(2)};
    runner.Tap({270, 480}, 0.05);
    int readAt = -1;
    int movedAt[3] = {-1, -1, -1};
    int middleAt[3] = {-1, -1, -1};
    for (int frame = 0; frame < framesPerSecond / 2; ++frame) {
        runner.Frame();
        if (readAt < 0 && runner.services().input.GetMouseButtonUp(0)) readAt = frame;
        for (int way = 0; way < 3; ++way) {
            if (movedAt[way] < 0 && std::abs(shown(way) - rest[way]) * 54.0f >= 1.0f) movedAt[way] = frame;
            if (middleAt[way] < 0 && shown(way) < 5.0f) middleAt[way] = frame;
        }
    }
    const auto delay = [&](const int* at, int way) { return (at[way] - readAt) * 1000.0 / framesPerSecond; };
    out.simulated.push_back(delay(movedAt, 0));
    out.interpolated.push_back(delay(movedAt, 1));
    out.extrapolated.push_back(delay(movedAt, 2));
    out.simulatedMiddle.push_back(delay(middleAt, 0));
    out.interpolatedMiddle.push_back(delay(middleAt, 1));
    out.extrapolatedMiddle.push_back(delay(middleAt, 2));
}

void TapToMotion(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Delays d;
    for (auto _ : state) {
        d = {};
        for (int phase = 0; phase < 36; ++phase) MeasureTap(static_cast<int>(state.range(0)), phase, d);
    }
    const auto report = [&](const char* name, const std::vector<double>& v) {
        state.counters[std::string(name) + "_mean_ms"] = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
        state.counters[std::string(name) + "_max_ms"] = *std::max_element(v.begin(), v.end());
    };
    report("simulated", d.simulated);
    report("interpolated", d.interpolated);
    report("extrapolated", d.extrapolated);
    report("middle_simulated", d.simulatedMiddle);
    report("middle_interpolated", d.interpolatedMiddle);
    report("middle_extrapolated", d.extrapolatedMiddle);
}
BENCHMARK(TapToMotion)->Arg(60)->Arg(120)->Arg(144)->Iterations(1)->Unit(benchmark::kMillisecond);

void ReplayTenMinutes(benchmark::State& state) {
    engine::Log::SetConsole(false);
    // The recording is made once, untimed, and kept in memory only.
    twinfall::RunRecorder recorder("", "bench", 4);
    twinfall::AutoplayRun::Options run;
    run.seconds = 600.0;
    run.seed = 4;
    run.frameTime = 1.0f / 60.0f;
    run.beforeFrame = [&](engine::Scene& s) { recorder.Follow(s); };
    run.atEnd = [&](engine::Scene&) { recorder.Finish(); };
    twinfall::AutoplayRun::Play(run, {});
    if (!recorder.last()) throw std::runtime_error("nothing was recorded");
    const twinfall::ReplayFile file = *recorder.last();
    bool matches = true;
    for (auto _ : state) {
        const twinfall::ReplayOutcome out = twinfall::PlayReplay(file, {});
        matches = matches && out.matches(file);
        benchmark::DoNotOptimize(out.summary.score);
    }
    if (!matches) state.SkipWithError("the replay did not match its recording");
    state.counters["file_bytes"] = static_cast<double>(twinfall::EncodeReplay(file).size());
}
BENCHMARK(ReplayTenMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
