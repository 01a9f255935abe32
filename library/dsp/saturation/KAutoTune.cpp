#include "dsp/saturation/KAutoTune.h"

#include <algorithm>
#include <cmath>

KAutoTune::KAutoTune() { UpdateCoefficients(); }

void KAutoTune::UpdateCoefficients() {
    const double s = 1.0 - Speed;
    const double d = 1.0 - Depth;
    const double s2 = s * s, d2 = d * d;
    RampRate = 1.0 / (s2 * s2 * SampleRate + 1.0);
    SmoothingLength = d2 * d2 * SampleRate;
}

int32_t KAutoTune::FindNearestNote(double x) const {
    const double rounded = std::nearbyint(x);  // ties to even
    // Negative, not a number, or too high for a note number: none.
    if (!(rounded >= 0.0) || rounded > 1.0e9) return -1;
    const int32_t r = static_cast<int32_t>(rounded);
    if (Allowed[r % 12]) return r;
    const int32_t d = static_cast<double>(r) < x ? 1 : -1;
    for (int32_t k = 1; k <= 6; ++k) {
        const int32_t toward = r + k * d;  // first on the side where x lies
        if (Allowed[(toward + 12) % 12]) return toward;
        if (k == 6) break;
        const int32_t away = r - k * d;
        if (Allowed[(away + 12) % 12]) return away;
    }
    return -1;
}

void KAutoTune::Process(double x, int32_t count) {
    Input = x;
    const int32_t n = FindNearestNote(x);
    if (n < 0) {
        Output = x;
        Note = -1;
        return;
    }
    if (n != Note) {
        Amount = 0.0;
        Deviation = 0.0;
    }
    Note = n;
    // An empty block lets no time pass.
    const double samples = std::max<int32_t>(count, 0);
    double e;
    if (samples == 0.0)
        e = 1.0;
    else
        e = std::fabs(SmoothingLength / samples) >= 1e-10 ? std::exp(-samples / SmoothingLength) : 0.0;
    const double offset = x - static_cast<double>(n);
    Deviation = (Deviation - offset) * e + offset;
    Output = x - Deviation * Amount;
    Amount = std::min(Amount + samples * RampRate, 1.0);
}
