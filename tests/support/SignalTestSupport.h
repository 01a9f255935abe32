#pragma once
// Test signals shared by the DSP tests: sines and a repeatable white noise.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace testsupport {

// n samples of amplitude sin(2 pi hz i / rate).
inline std::vector<float> SineWave(double hz, double rate, int n, double amplitude) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return x;
}

// n samples of uniform noise in [-1, 1) from a linear congruential generator,
// the same sequence on every run and platform.
inline std::vector<float> UniformNoise(int n, uint32_t seed = 12345) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>((seed >> 8) * (1.0 / 16777216.0) * 2.0 - 1.0);
    }
    return v;
}

}  // namespace testsupport
