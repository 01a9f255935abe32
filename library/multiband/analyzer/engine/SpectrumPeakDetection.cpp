#include "multiband/analyzer/engine/SpectrumPeakDetection.h"

#include <algorithm>
#include <cmath>

#include "core/math/KDecibels.h"

namespace spectrum {

namespace {

// log2(10) x 6: the attenuation 10^(-6 amount) as a power of two.
constexpr double kLog2Of10To6 = 19.931568569324174;

void Scale(float* x, int32_t from, int32_t to, float a) {
    for (int32_t k = from; k < to; ++k) x[k] *= a;
}

}  // namespace

void KeepPeaks(float* x, int32_t n, double amount, double thresholdDb) {
    if (!(amount > 1e-10) || n <= 0) return;
    const float largest = *std::max_element(x, x + n);
    const float threshold = largest * static_cast<float>(DecibelsToGain(thresholdDb));
    const auto a = static_cast<float>(std::exp2(-kLog2Of10To6 * amount));
    int32_t start = 0;
    // Lowering the bins left of a peak never changes a later test: the next
    // two bins cannot be peaks (they lie below it), and from the third on
    // the bins compared lie right of the peak.
    for (int32_t i = 2; i <= n - 3; ++i) {
        const float v = x[i];
        if (v > threshold && v > x[i - 1] && v > x[i + 1] && x[i - 1] > x[i - 2] && x[i + 1] > x[i + 2]) {
            Scale(x, start, i, a);
            start = i + 1;
        }
    }
    Scale(x, start, n, a);
}

}  // namespace spectrum
