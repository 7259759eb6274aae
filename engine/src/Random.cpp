#include "engine/Random.h"

namespace engine {

uint32_t Random::Below(uint32_t n) {
    if (n <= 1) return 0;
    // Lemire's method: the high half of a 32-bit draw times n, drawing again in the rare case that
    // the low half shows the draw fell in the uneven remainder. Every value is exactly as likely,
    // and the numbers drawn are the same with any C++ library (each draw takes the top 32 bits of
    // one step of the 64-bit Mersenne twister, which the standard fixes).
    uint64_t m = static_cast<uint64_t>(static_cast<uint32_t>(engine_() >> 32)) * n;
    if (static_cast<uint32_t>(m) < n) {
        const uint32_t threshold = (0u - n) % n;  // 2^32 mod n
        while (static_cast<uint32_t>(m) < threshold) {
            m = static_cast<uint64_t>(static_cast<uint32_t>(engine_() >> 32)) * n;
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    // Both ends included: draw from 2^24 + 1 evenly spaced values.
    constexpr uint32_t kSteps = 1u << 24;
    const float t = static_cast<float>(Below(kSteps + 1)) / static_cast<float>(kSteps);
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(span)));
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
