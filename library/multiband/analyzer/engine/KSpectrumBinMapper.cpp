#include "multiband/analyzer/engine/KSpectrumBinMapper.h"

#include <algorithm>
#include <cmath>

void KSpectrumBinMapper::Setup(int32_t fftSize, int32_t count, double rate, double fmin, double fmax) {
    const int32_t even = fftSize & ~1;
    const int32_t before = map_.FftSize();
    const double rateBefore = map_.SampleRate();
    const std::vector<float> gridBefore = map_.Grid();
    map_.Setup(even < 4 ? 0 : even, count, rate, fmin, fmax);
    if (map_.FftSize() == before && map_.SampleRate() == rateBefore && map_.Grid() == gridBefore &&
        positions_.size() == map_.Positions().size()) {
        return;
    }
    const std::vector<float>& grid = map_.Grid();
    frequencies_.assign(grid.begin(), grid.end());
    positions_ = map_.Positions();
    Derive(even);
}

void KSpectrumBinMapper::SetupFrequencies(int32_t fftSize, const double* frequencies, int32_t count, double rate) {
    count = std::max(count, 0);
    const int32_t even = fftSize & ~1;
    frequencies_.assign(frequencies, frequencies + count);
    positions_.assign(static_cast<size_t>(count), 0.0f);
    if (count == 0 || even < 4 || !(rate > 0.0)) positions_.clear();
    const double top = rate / 2.0 - 1.0;
    for (size_t i = 0; i < positions_.size(); ++i) {
        positions_[i] = static_cast<float>(std::clamp(frequencies[i], 0.0, top) * even / rate);
    }
    Derive(even);
}

void KSpectrumBinMapper::Derive(int32_t even) {
    interpolated_ = 0;
    bins_ = 0;
    if (positions_.empty()) return;
    // Never more bins than the spectrum has: the interpolation reads one bin
    // past a point, the aggregation up to the last point's bin.
    bins_ = std::min(static_cast<int32_t>(positions_.back()) + 2, even / 2);
    const auto n = static_cast<int32_t>(positions_.size());
    interpolated_ = n;
    for (int32_t i = 1; i < n; ++i) {
        if (positions_[static_cast<size_t>(i - 1)] < positions_[static_cast<size_t>(i)] - 1.0f) {
            interpolated_ = i;
            break;
        }
    }
}

void KSpectrumBinMapper::Map(const float* input, float* output, bool maximum, bool logarithmic, float* work) const {
    const int32_t n = PointCount();
    const int32_t b = bins_;
    if (n == 0) return;
    if (b < 2) {
        std::fill(output, output + n, 0.0f);
        return;
    }
    float* logs = work;
    if (input != work) std::copy(input, input + b, work);
    if (!logarithmic) {
        for (int32_t k = 0; k < b; ++k) logs[k] = std::log(logs[k] + 1e-15f);
    }

    const int32_t m = interpolated_;
    for (int32_t u = 0; u < m; ++u) {
        const float p = positions_[static_cast<size_t>(u)];
        const int32_t c = std::min(static_cast<int32_t>(p), b - 2);
        const float f = p - static_cast<float>(c);
        const float d = logs[c];
        const float e = logs[c + 1];
        float slope = e - d;
        if (c >= 1 && c < b - 2) {
            const float g = logs[c - 1];
            const float h = logs[c + 2];
            if ((d > g && d > e) || (d < e && e > h)) {
                slope = 0.5f * (e - g) + f * (2.0f * e + g + 0.5f * (-5.0f * d - h + f * (3.0f * (d - e) - g + h)));
            }
        }
        output[u] = d + f * slope;
    }
    if (!logarithmic) {
        for (int32_t u = 0; u < m; ++u) output[u] = std::exp(output[u]);
    }

    for (int32_t i = std::max(m, 1); i < n; ++i) {
        const int32_t t = static_cast<int32_t>(positions_[static_cast<size_t>(i - 1)]);
        const int32_t v = std::min(static_cast<int32_t>(positions_[static_cast<size_t>(i)]), b);
        if (t >= v) {
            std::fill(output + i, output + n, 0.0f);
            return;
        }
        if (maximum) {
            output[i] = *std::max_element(input + t, input + v);
        } else {
            double sum = 0.0;
            for (int32_t k = t; k < v; ++k) sum += input[k];
            output[i] = static_cast<float>(sum / (v - t));
        }
    }
}
