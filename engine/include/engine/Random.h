#pragma once
// The shared random source of a run; seedable so that a seed replays a run exactly, with the same
// numbers from any compiler and C++ library.

#include <array>
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x7f4a7c15u) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }
    /// A uniform float in [min, max], both ends included.
    float Range(float min, float max);
    /// A uniform integer in [min, max); min when the range is empty.
    int Range(int min, int max);
    /// A uniform float in [0, 1].
    float value() { return Range(0.0f, 1.0f); }
    /// A uniform integer in [0, n); 0 when n is 0 or 1. The same numbers in every build.
    uint32_t Below(uint32_t n);
    /// A random 128-bit identifier.
    std::array<uint8_t, 16> Uuid();
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
