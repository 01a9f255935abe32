#include "dsp/spectral/pitch/SpectrumPeaks.h"

#include "platform/vector/KVec.h"

#include <algorithm>
#include <cmath>

int32_t FindSpectrumPeaks(const float* v, int32_t n, int32_t* peaks, int32_t* bounds, int32_t maxPeaks) {
    if (n < 5) {
        if (bounds != nullptr) bounds[0] = n;
        return 0;
    }
    const int32_t room = std::min(maxPeaks, n);
    int32_t count = 0;
    for (int32_t j = 2; j <= n - 3 && count < room; ++j)
        if (v[j] > v[j - 1] && v[j] > v[j + 1] && v[j] > v[j - 2] && v[j] > v[j + 2]) peaks[count++] = j;
    if (bounds == nullptr) return count;
    bounds[0] = 1;
    for (int32_t k = 1; k < count; ++k) {
        const int32_t from = peaks[k - 1] + 1;
        const int32_t between = peaks[k] - from;
        if (between < 1) {
            bounds[k] = peaks[k];
            continue;
        }
        int32_t index = 0;
        KVec::MinIndex(v + from, between, &index);
        bounds[k] = from + index;
    }
    bounds[count] = n;
    return count;
}

void SmoothSpectrum(const float* s, float* d, int32_t n, double width) {
    if (n <= 0) return;
    if (s != d) KVec::Copy(s, d, n);
    const double b = width * 0.021333333333333333 / n;
    const float factors[3] = {static_cast<float>(std::exp2(-0.5145731728297583 * b)), static_cast<float>(std::exp2(-b)),
                              static_cast<float>(std::exp2(-1.7369655941662063 * b))};
    for (const float e : factors) {
        float y = 0.0f;
        for (int32_t k = n - 1; k >= 0; --k) {
            y = d[k] + e * (y - d[k]);
            d[k] = y;
        }
        y = 0.0f;
        for (int32_t k = 0; k < n; ++k) {
            y = (y + d[k]) * e;
            d[k] = y;
        }
    }
}
