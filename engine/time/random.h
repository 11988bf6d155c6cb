#pragma once
// The one seeded random source that serves every random choice of the game.
#include <cstdint>
#include <random>

namespace rt {

class Random {
public:
    static void Seed(uint32_t seed) { Engine().seed(seed); }
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
    }
    // Float in [min, max].
    static float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(Engine());
    }
    static float Value() { return Range(0.0f, 1.0f); }
    static std::mt19937& Engine() {
        static std::mt19937 engine(12345);
        return engine;
    }
};

}  // namespace rt
