// Drawing cost of one frame with SDL's software renderer at 540 x 960, the screenshot size and
// the slowest renderer the game meets. The game scene carries a full field: 39 blocks of every
// kind, both figures, the background tiles with their stars, and the labels of the run. The Demo
// scene has every kind of shape, a moving texture, a turning mesh and seventeen labels.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "art/Art.h"
#include "autopilot/Autopilot.h"
#include "core/GameController.h"
#include "core/Names.h"
#include "engine/Headless.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "engine/Log.h"
#include "RenderSystem.h"
#include "engine/Rendering.h"
#include "SdlOffscreen.h"
#include "TextRenderer.h"

namespace {

namespace SceneName = twinfall::SceneName;

/// The last frame's drawing figures as counters of the benchmark.
void ReportDrawing(benchmark::State& state, engine::SdlOffscreen& picture) {
    const auto& stats = picture.renderSystem().stats();
    state.counters["renderers"] = stats.renderers;
    state.counters["labels"] = stats.labels;
    state.counters["triangles"] = stats.triangles;
    state.counters["geometry_calls"] = stats.geometryCalls;
    state.counters["copies"] = stats.copies;
    state.counters["texture_bytes"] = static_cast<double>(stats.textureBytes);
}

/// With TWINFALL_BENCH_PICTURES set to a folder, each drawing benchmark saves the picture it
/// measures there as NAME.png, so two builds' pictures can be compared pixel by pixel.
void SavePicture(const engine::SdlOffscreen& picture, const std::string& name) {
    const char* folder = std::getenv("TWINFALL_BENCH_PICTURES");
    if (!folder || !*folder) return;
    picture.SavePng(std::string(folder) + "/" + name + ".png");
}

struct DemoAt540 {
    engine::HeadlessRunner runner;
    engine::SdlOffscreen picture{540, 960};
    DemoAt540() {
        engine::Log::SetConsole(false);
        twinfall::RegisterScenes(runner.engine());
        runner.Load(twinfall::kDemoScene);
        runner.Seconds(2.0);
        picture.Draw(runner.scene());  // labels rendered once, as after the first frame
    }
};

/// Drawing only: the scene stands still, every label comes from the cache.
void BM_DemoDraw540x960(benchmark::State& state) {
    DemoAt540 demo;
    for (auto _ : state) demo.picture.Draw(demo.runner.scene());
    ReportDrawing(state, demo.picture);
}
BENCHMARK(BM_DemoDraw540x960)->Unit(benchmark::kMillisecond);

/// A whole frame as the game runs: the engine's frame (physics, routines, the moving quad, the
/// clock label changing once a second) and then the drawing.
void BM_DemoFrameAndDraw540x960(benchmark::State& state) {
    DemoAt540 demo;
    for (auto _ : state) {
        demo.runner.Frame();
        demo.picture.Draw(demo.runner.scene());
    }
}
BENCHMARK(BM_DemoFrameAndDraw540x960)->Unit(benchmark::kMillisecond);

/// Drawing only: the main menu standing still at 540 x 960 (Arg 540) or 1080 x 1920 (Arg 1080),
/// every label from the cache.
void MenuDraw(benchmark::State& state, const std::string& language) {
    engine::Log::SetConsole(false);
    const int width = static_cast<int>(state.range(0));
    engine::HeadlessOptions options;
    options.language = language;
    engine::HeadlessRunner runner(options);
    twinfall::RegisterArt(runner.services());
    twinfall::RegisterScenes(runner.engine());
    runner.Load(twinfall::kFirstScene);
    runner.Seconds(1.0);
    engine::SdlOffscreen picture(width, width * 16 / 9);
    picture.Draw(runner.scene());
    picture.Draw(runner.scene());
    for (auto _ : state) picture.Draw(runner.scene());
    SavePicture(picture, "menu" + std::to_string(width) + language);
    ReportDrawing(state, picture);
}
void BM_MenuDraw(benchmark::State& state) { MenuDraw(state, ""); }
BENCHMARK(BM_MenuDraw)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

/// The same in Japanese, every label in the Japanese face.
void BM_MenuDrawJapanese(benchmark::State& state) { MenuDraw(state, "ja"); }
BENCHMARK(BM_MenuDrawJapanese)->Arg(1080)->Unit(benchmark::kMillisecond);

/// The game scene with a full field of 39 blocks laid over the screen in rows of three.
struct FullField {
    engine::HeadlessRunner runner;
    engine::SdlOffscreen picture;
    explicit FullField(int width = 540, int height = 960) : picture(width, height) {
        engine::Log::SetConsole(false);
        twinfall::RegisterArt(runner.services());
        twinfall::RegisterScenes(runner.engine());
        runner.Load(SceneName::GameScene);
        runner.Seconds(1.0);  // before the first level: the field is ours to fill
        engine::Scene& scene = runner.scene();
        auto* gc = scene.FindObjectOfType<twinfall::GameController>();
        const engine::Ref<engine::GameObject> kinds[] = {gc->PlatformGrass, gc->TriangleObject, gc->PlusObject,
                                                         gc->MinusObject,   gc->Ellipse,        gc->Rhombus,
                                                         gc->ChangeColor,   gc->Live};
        for (int i = 0; i < 39; ++i) {
            const engine::GameObject& kind = *kinds[static_cast<size_t>(i) % std::size(kinds)];
            const engine::Vector3 at{1.7f + 3.3f * static_cast<float>(i % 3), 1.2f + 1.3f * static_cast<float>(i / 3), -1.0f};
            engine::GameObject& block = scene.Instantiate(kind, at, engine::Quaternion::identity());
            if (auto* outline = block.GetComponent<engine::Outline>()) {
                const float w = 2.8f, h = 1.0f;
                const bool triangle = outline->pointCount() == 3;
                outline->SetPosition(0, {-w / 2, -h / 2});
                outline->SetPosition(1, {-w / 2, h / 2});
                outline->SetPosition(2, {w / 2, h / 2});
                if (!triangle) outline->SetPosition(3, {w / 2, -h / 2});
            } else {
                block.transform().setLocalScale({0.9f, 0.9f, 0.9f});
            }
        }
        runner.Frame();
        picture.Draw(runner.scene());  // textures and labels made once, as after the first frames
        picture.Draw(runner.scene());
    }
};

/// Drawing only: a still full field, every texture and label from its cache.
void BM_GameFullFieldDraw540x960(benchmark::State& state) {
    FullField field;
    for (auto _ : state) field.picture.Draw(field.runner.scene());
    SavePicture(field.picture, "field540");
    ReportDrawing(state, field.picture);
}
BENCHMARK(BM_GameFullFieldDraw540x960)->Unit(benchmark::kMillisecond);

/// The full field at the phone's 1080 x 1920, caught part of the way into a physics step with every
/// block on its way down: with Arg 1 each body is drawn between its last two steps, as the game
/// runs; with Arg 0 the same bodies are drawn where the last step left them, as before bodies were
/// interpolated. The difference is the drawing cost of the interpolation.
void BM_GameFullFieldDraw1080x1920(benchmark::State& state) {
    FullField field(1080, 1920);
    engine::HeadlessRunner& runner = field.runner;
    runner.Frames(3);  // 64 frames of 1/60 s in all: a third of the way into a step
    int lagging = 0;
    for (const auto& o : runner.scene().objects()) {
        if (o->isTemplate() || !o->GetComponent<engine::Rigidbody2D>()) continue;
        if (state.range(0) == 0) o->transform().ClearStepLag();
        if (o->transform().drawnPosition() != o->transform().position()) ++lagging;
    }
    field.picture.Draw(runner.scene());
    for (auto _ : state) field.picture.Draw(runner.scene());
    SavePicture(field.picture, "field1080_" + std::to_string(state.range(0)));
    ReportDrawing(state, field.picture);
    state.counters["drawn_between_steps"] = lagging;
    state.counters["step_fraction"] = runner.services().time.stepFraction();
}
BENCHMARK(BM_GameFullFieldDraw1080x1920)->ArgName("interpolated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The interpolation's own share of that drawing: the pose of every drawn object, read three
/// times as a frame's drawing reads it, as the drawn pose (Arg 1) or as the simulated one (Arg 0).
void BM_FullFieldPoses(benchmark::State& state) {
    FullField field(1080, 1920);
    field.runner.Frames(3);
    std::vector<const engine::Transform*> drawn;
    for (const auto& o : field.runner.scene().objects()) {
        if (!o->isTemplate() && o->GetComponent<engine::Renderer>()) drawn.push_back(&o->transform());
    }
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass) {
            for (const engine::Transform* t : drawn) {
                if (state.range(0) == 1) {
                    benchmark::DoNotOptimize(t->drawnPose());
                } else {
                    benchmark::DoNotOptimize(t->position());
                    benchmark::DoNotOptimize(t->rotation());
                }
            }
        }
    }
    state.counters["objects"] = static_cast<double>(drawn.size());
}
BENCHMARK(BM_FullFieldPoses)->ArgName("interpolated")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// The game as it plays by itself from the start: the engine's frame, then the drawing, for ten
/// simulated seconds of frames per repetition (levels arrive, the score label changes).
void BM_GamePlayFrameAndDraw540x960(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::HeadlessRunner runner;
    twinfall::RegisterArt(runner.services());
    twinfall::RegisterScenes(runner.engine());
    runner.Load(SceneName::GameScene);
    engine::SdlOffscreen picture(540, 960);
    for (auto _ : state) {
        runner.Frame();
        picture.Draw(runner.scene());
        if (runner.now() > 30.0) {
            state.PauseTiming();
            runner.Load(SceneName::GameScene);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GamePlayFrameAndDraw540x960)->Unit(benchmark::kMillisecond);

/// The worst frame of a start as a player meets it, with the software renderer at 540 x 960
/// (first Arg 540) or 1080 x 1920 (1080): a second of the main menu, then eight seconds of a run
/// the autopilot plays, which brings the first walls, gems and the first level's end. Each
/// frame is the engine's frame and the drawing; the first frame of the menu, which makes every
/// label, is not counted. The time of an iteration is its slowest frame. With a second Arg of 1
/// textures are painted ahead between frames on the one thread, as in the browser.
void BM_WorstFrameOfMenuAndRun(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::HeadlessRunner runner;
        twinfall::RegisterArt(runner.services());
        twinfall::RegisterScenes(runner.engine());
        engine::SdlOffscreen picture(width, width * 16 / 9);
        picture.renderSystem().PaintAheadBetweenFrames(state.range(1) == 1);
        double worst = 0;
        long frames = 0;
        const auto frame = [&] {
            const auto start = std::chrono::steady_clock::now();
            runner.Frame();
            picture.Draw(runner.scene());
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (frames++ > 0) worst = std::max(worst, took);
        };
        runner.Load(twinfall::kFirstScene);
        for (int i = 0; i < 60; ++i) frame();
        runner.Load(SceneName::GameScene);
        twinfall::Autopilot::Follow(runner.scene(), twinfall::Autopilot::Settings{});
        for (int i = 0; i < 8 * 60; ++i) frame();
        state.SetIterationTime(worst);
        SavePicture(picture, "run" + std::to_string(width) + "_" + std::to_string(state.range(1)));
    }
}
BENCHMARK(BM_WorstFrameOfMenuAndRun)->ArgNames({"width", "between_frames"})->ArgsProduct({{540, 1080}, {0, 1}})->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/// A label drawn for the first time: shaping, glyphs, strokes, compositing.
void BM_StruckLabelFirstDraw(benchmark::State& state) {
    engine::TextRenderer text;
    engine::TextStyle style{28, {1, 1, 1, 1}};
    const std::string label = "L\u0336e\u0336v\u0336e\u0336l\u0336 \u0336遊\u0336戲\u0336";
    for (auto _ : state) {
        engine::SurfacePtr s = text.RenderSurface(label, style);
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_StruckLabelFirstDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
