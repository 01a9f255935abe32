#include "dsp/crossover/KPanoramaCrossover.h"

#include <algorithm>

void KPanoramaCrossover::Setup(int32_t bands, const double* positions, bool midSide) {
    const int32_t b = std::clamp(bands, 1, kMaxBands);
    if (b == bands_) {
        for (int32_t i = 0; i < b; ++i) {
            fade_[static_cast<std::size_t>(i)] = 1;
            previousFirst_[static_cast<std::size_t>(i)] = first_[static_cast<std::size_t>(i)];
            previousSecond_[static_cast<std::size_t>(i)] = second_[static_cast<std::size_t>(i)];
        }
    }
    bands_ = b;
    midSide_ = midSide;
    double sum1 = 0.0, sum2 = 0.0;
    for (int32_t i = 0; i < b; ++i) {
        const double w1 = i == 0 ? 1.0 : 1.0 - positions[i - 1];
        const double w2 = i <= b - 2 ? positions[i] : 1.0;
        first_[static_cast<std::size_t>(i)] = w1;
        second_[static_cast<std::size_t>(i)] = w2;
        sum1 += w1;
        sum2 += w2;
    }
    const double v = midSide ? 0.5 : 1.0;
    for (int32_t i = 0; i < b; ++i) {
        if (sum1 != 0.0) first_[static_cast<std::size_t>(i)] *= v / sum1;
        if (sum2 != 0.0) second_[static_cast<std::size_t>(i)] *= v / sum2;
    }
}

void KPanoramaCrossover::Reset() {
    bands_ = 0;
    fade_.fill(0);
}

void KPanoramaCrossover::ProcessBand(int32_t b, const float* inL, const float* inR, float* outL, float* outR,
                                     int32_t n) {
    if (b < 0 || b >= bands_ || n <= 0) return;
    const auto k = static_cast<std::size_t>(b);
    double a0 = first_[k], b0 = second_[k], da = 0.0, db = 0.0;
    if (fade_[k] != 0) {
        fade_[k] = 0;
        a0 = previousFirst_[k];
        b0 = previousSecond_[k];
        da = (first_[k] - a0) / n;
        db = (second_[k] - b0) / n;
    }
    for (int32_t i = 0; i < n; ++i) {
        const double a = a0 + i * da;
        const double w = b0 + i * db;
        const float l = inL[i];
        const float r = inR[i];
        if (midSide_) {
            const float mid = l + r;
            const float side = l - r;
            const auto m = static_cast<float>(a * mid);
            const auto s = static_cast<float>(w * side);
            outL[i] = m + s;
            outR[i] = m - s;
        } else {
            outL[i] = static_cast<float>(l * a);
            outR[i] = static_cast<float>(r * w);
        }
    }
}
