// The simulation's sine, cosine and arc tangent against the C library's, on the angles a body
// turns through: the program's own sinf and friends are the engine's, so the C library's are
// looked up past the program.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <random>
#include <vector>

#include "engine/FloatMath.h"

namespace {

std::vector<float> Angles() {
    // The fixed seed gives every benchmark the same 4096 angles, so an engine row and its library
    // row are timed on equal input.
    std::mt19937_64 g(1);
    // Reaches a little past pi both ways, so some angles lie beyond a half turn.
    std::uniform_real_distribution<float> d(-4.0f, 4.0f);
    std::vector<float> v(4096);
    for (float& x : v) x = d(g);
    return v;
}

template <class F>
F* CLibrary(const char* name) {
    // RTLD_NEXT starts the search after the object making the call, which skips the program's own
    // definition of the name. The cast checks nothing, so F must match the function's real
    // signature.
    return reinterpret_cast<F*>(dlsym(RTLD_NEXT, name));
}

template <class Fn>
void Run(benchmark::State& state, Fn fn) {
    const std::vector<float> angles = Angles();
    for (auto _ : state) {
        float sum = 0;
        // Neighbours form the argument pairs, so 4096 angles give 4095 calls; one-argument
        // functions ignore the second.
        for (size_t i = 0; i + 1 < angles.size(); ++i) sum += fn(angles[i], angles[i + 1]);
        // Without a use of the sum the optimiser could drop the calls being timed.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(angles.size() - 1));
}

void SinCosEngine(benchmark::State& state) {
    Run(state, [](float x, float) {
        float s, c;
        engine::fmath::SinCos(x, s, c);
        return s + c;
    });
}
void SinCosLibrary(benchmark::State& state) {
    // Looked up once, before Run starts timing.
    auto* sincos = CLibrary<void(float, float*, float*)>("sincosf");
    Run(state, [sincos](float x, float) {
        float s, c;
        sincos(x, &s, &c);
        return s + c;
    });
}
void SinEngine(benchmark::State& state) { Run(state, [](float x, float) { return engine::fmath::Sin(x); }); }
void SinLibrary(benchmark::State& state) {
    auto* sin = CLibrary<float(float)>("sinf");
    Run(state, [sin](float x, float) { return sin(x); });
}
void Atan2Engine(benchmark::State& state) {
    // Both arguments take either sign, so all four quadrants occur.
    Run(state, [](float y, float x) { return engine::fmath::Atan2(y, x); });
}
void Atan2Library(benchmark::State& state) {
    auto* atan2 = CLibrary<float(float, float)>("atan2f");
    Run(state, [atan2](float y, float x) { return atan2(y, x); });
}

BENCHMARK(SinCosEngine)->Name("SinCos/Engine");
BENCHMARK(SinCosLibrary)->Name("SinCos/CLibrary");
BENCHMARK(SinEngine)->Name("Sin/Engine");
BENCHMARK(SinLibrary)->Name("Sin/CLibrary");
BENCHMARK(Atan2Engine)->Name("Atan2/Engine");
BENCHMARK(Atan2Library)->Name("Atan2/CLibrary");

}  // namespace

BENCHMARK_MAIN();
