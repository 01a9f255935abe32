#include "dsp/filters/ResampleLinear.h"

namespace {
inline float Interpolate(const float* data, int32_t i, double step, int32_t from) {
    const double pos = static_cast<double>(i) * step;
    int32_t k = static_cast<int32_t>(pos);
    // pos stays below from - 1; should rounding ever reach it, stay inside.
    if (k > from - 2) k = from - 2;
    const double a = data[k];
    const double b = data[k + 1];
    return static_cast<float>(a + (b - a) * (pos - static_cast<double>(k)));
}
}  // namespace

void ResampleLinear(float* data, int32_t from, int32_t to) {
    if (to < 2 || from == to || from <= 0) return;
    if (from > to) {
        // Squeeze: reading at k >= i, so ascending order never reads a
        // place already written.
        const double step = static_cast<double>(from - 1) * (1.0 / static_cast<double>(to - 1));
        for (int32_t i = 1; i <= to - 2; ++i) data[i] = Interpolate(data, i, step, from);
        data[to - 1] = data[from - 1];
        return;
    }
    if (from == 1) {
        for (int32_t i = 1; i < to; ++i) data[i] = data[0];
        return;
    }
    // Stretch: reading at k + 1 <= i, so descending order is safe.
    const double step = static_cast<double>(from - 1) * (1.0 / static_cast<double>(to - 1));
    data[to - 1] = data[from - 1];
    for (int32_t i = to - 2; i >= 1; --i) data[i] = Interpolate(data, i, step, from);
}
