#pragma once
// Test signals shared by the DSP tests: sines, a repeatable white noise and
// a pink noise made from it.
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

// White noise through a sum of first-order low-passes whose power follows
// 1/f (3 dB per octave) within about 0.05 dB from 10 Hz to 0.45 of the rate.
inline std::vector<float> PinkNoise(int n, uint32_t seed = 12345) {
    std::vector<float> x = UniformNoise(n, seed);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (float& v : x) {
        const double w = v;
        b0 = 0.99886 * b0 + w * 0.0555179;
        b1 = 0.99332 * b1 + w * 0.0750759;
        b2 = 0.96900 * b2 + w * 0.1538520;
        b3 = 0.86650 * b3 + w * 0.3104856;
        b4 = 0.55000 * b4 + w * 0.5329522;
        b5 = -0.7616 * b5 - w * 0.0168980;
        v = static_cast<float>(0.11 * (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362));
        b6 = w * 0.115926;
    }
    return x;
}

}  // namespace testsupport
