#include "modules/analyzer/KSpectrumBinMapper.h"

#include <algorithm>
#include <cmath>

void KSpectrumBinMapper::Setup(int32_t fftSize, int32_t count, double rate, double fmin, double fmax) {
    count = std::max(count, 0);
    std::vector<double> f(static_cast<size_t>(count));
    const double ratio = fmin > 0.0 && fmax > 0.0 ? std::log(fmax / fmin) : 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double x = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        f[static_cast<size_t>(i)] = fmin * std::exp(ratio * x);
    }
    SetupFrequencies(fftSize, f.data(), count, rate);
}

void KSpectrumBinMapper::SetupFrequencies(int32_t fftSize, const double* frequencies, int32_t count, double rate) {
    count = std::max(count, 0);
    const int32_t even = fftSize & ~1;
    if (even == fftSize_ && rate == rate_ && frequencies_.size() == static_cast<size_t>(count) &&
        std::equal(frequencies_.begin(), frequencies_.end(), frequencies)) {
        return;
    }
    fftSize_ = even;
    rate_ = rate;
    frequencies_.assign(frequencies, frequencies + count);
    positions_.assign(static_cast<size_t>(count), 0.0f);
    interpolated_ = 0;
    bins_ = 0;
    if (count == 0 || even < 4 || !(rate > 0.0)) {
        positions_.clear();
        return;
    }
    const double top = rate / 2.0 - 1.0;
    for (int32_t i = 0; i < count; ++i) {
        const double f = std::clamp(frequencies[i], 0.0, top);
        positions_[static_cast<size_t>(i)] = static_cast<float>(f * even / rate);
    }
    // Never more bins than the spectrum has: the interpolation reads one bin
    // past a point, the aggregation up to the last point's bin.
    bins_ = std::min(static_cast<int32_t>(positions_.back()) + 2, even / 2);
    interpolated_ = count;
    for (int32_t i = 1; i < count; ++i) {
        if (positions_[static_cast<size_t>(i)] - positions_[static_cast<size_t>(i - 1)] >= 1.0f) {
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
