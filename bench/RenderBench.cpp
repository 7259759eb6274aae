// Drawing cost of one frame with SDL's software renderer at 540 x 960, the screenshot size and
// the slowest renderer the game meets. The Demo scene has every kind of shape, a moving texture,
// a turning mesh and seventeen labels.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "CommandLine.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/RenderSystem.h"
#include "engine/SdlOffscreen.h"
#include "engine/TextRenderer.h"

namespace {

struct DemoAt540 {
    engine::HeadlessRunner runner;
    engine::SdlOffscreen picture{540, 960};
    DemoAt540() {
        engine::Log::SetConsole(false);
        twinfall::RegisterScenes(runner.engine());
        runner.Load("Demo");
        runner.Seconds(2.0);
        picture.Draw(runner.scene());  // labels rendered once, as after the first frame
    }
};

/// Drawing only: the scene stands still, every label comes from the cache.
void BM_DemoDraw540x960(benchmark::State& state) {
    DemoAt540 demo;
    for (auto _ : state) demo.picture.Draw(demo.runner.scene());
    const auto& stats = demo.picture.renderSystem().stats();
    state.counters["renderers"] = stats.renderers;
    state.counters["labels"] = stats.labels;
    state.counters["triangles"] = stats.triangles;
    state.counters["geometry_calls"] = stats.geometryCalls;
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

/// A label drawn for the first time: shaping, glyphs, strokes, compositing.
void BM_StruckLabelFirstDraw(benchmark::State& state) {
    engine::TextRenderer text;
    engine::TextStyle style{28, {1, 1, 1, 1}};
    const std::string label = "L\u0336e\u0336v\u0336e\u0336l\u0336 \u0336遊\u0336戲\u0336";
    for (auto _ : state) {
        SDL_Surface* s = text.RenderSurface(label, style);
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_StruckLabelFirstDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
