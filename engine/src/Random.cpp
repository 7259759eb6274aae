#include "engine/Random.h"

namespace engine {

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    // Both ends included: draw from 2^24 + 1 evenly spaced values.
    constexpr uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<uint32_t> d(0, kSteps);
    const float t = static_cast<float>(d(engine_)) / static_cast<float>(kSteps);
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

std::array<uint8_t, 16> Random::Uuid() {
    std::array<uint8_t, 16> id{};
    const uint64_t a = engine_();
    const uint64_t b = engine_();
    for (int i = 0; i < 8; ++i) {
        id[static_cast<size_t>(i)] = static_cast<uint8_t>(a >> (8 * i));
        id[static_cast<size_t>(8 + i)] = static_cast<uint8_t>(b >> (8 * i));
    }
    id[6] = static_cast<uint8_t>((id[6] & 0x0f) | 0x40);  // version 4
    id[8] = static_cast<uint8_t>((id[8] & 0x3f) | 0x80);  // variant 1
    return id;
}

}  // namespace engine
