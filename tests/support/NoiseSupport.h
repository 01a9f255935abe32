#pragma once
// Reproducible test signals: uniform white noise in [-1, 1) from a seed.
#include <cstddef>
#include <random>
#include <vector>

namespace testsupport {

inline std::vector<float> UniformNoise(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(static_cast<std::size_t>(n > 0 ? n : 0));
    for (float& v : x) v = dist(rng);
    return x;
}

}  // namespace testsupport
