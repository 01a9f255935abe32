#include "modulation/modulators/adsr/KADSRSync.h"

#include <cmath>

namespace {

constexpr double kSyncTolerance = 1e-10;
// More halvings or doublings than a double has exponents.
constexpr int32_t kMaxSteps = 2200;

// Starting at x, halves while above t, then doubles while below t - tolerance.
double PowerOfTwoAbove(double x, double t) {
    for (int32_t i = 0; i < kMaxSteps && x > t; ++i) x *= 0.5;
    for (int32_t i = 0; i < kMaxSteps && x < t - kSyncTolerance; ++i) x *= 2.0;
    return x;
}

}  // namespace

const char* const kADSRStageSyncNames[kADSRStageSyncCount] = {
    "Off", "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)", "Straight & Triplets (16)", "1/16",
    "1/8", "1/4"};
const char* const kADSRTremoloSyncNames[kADSRTremoloSyncCount] = {
    "Off", "32",    "32 T", "16",    "16 T", "8",     "8 T",  "4",      "4 T",  "2",      "2 T",  "1",     "1 T",
    "1/2", "1/2 T", "1/4",  "1/4 T", "1/8",  "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T"};

double ADSRSyncedLength(double t, int32_t stageSync, double tempo) {
    if (stageSync <= 0 || stageSync >= kADSRStageSyncCount || !(tempo > 0.0) || t == 0.0 || !std::isfinite(t)) return t;
    const double b = 60.0 / tempo;
    switch (stageSync) {
    case 1: return PowerOfTwoAbove(b, t);
    case 2:
    case 3:
    case 4: {
        const double triplet = (stageSync == 2 ? 4.0 : stageSync == 3 ? 2.0 : 1.0) * b / 3.0;
        if (t > triplet + kSyncTolerance) return PowerOfTwoAbove(b, t);
        if (t - kSyncTolerance > triplet * 0.5) return triplet;
        return PowerOfTwoAbove(triplet * 0.5, t);
    }
    default: {
        const double unit = b * (stageSync == 5 ? 0.25 : stageSync == 6 ? 0.5 : 1.0);
        return std::ceil(t / unit) * unit;
    }
    }
}

double ADSRTremoloSyncedStep(int32_t tremoloSync, double tempo, double sampleRate) {
    const int32_t k = tremoloSync - 1;
    double f = std::ldexp(1.0, k / 2 - 5);
    if (k % 2 == 1) f *= 1.5;
    return f * tempo / (240.0 * sampleRate);
}
