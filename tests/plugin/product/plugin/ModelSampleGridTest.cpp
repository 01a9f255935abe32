// The compressor models of the product hear a tone the same whatever its
// phase against the samples: a 1 kHz tone at 48 kHz (48 samples a period,
// every period sampled alike, samples on the zero crossings) and a 997 Hz
// one (its samples wander over the period) get the same static gain in
// every model and the same release in Stress.
#include "support/ProductHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kModelSampleGridY = 1, kModelSampleGridBypassStress = 13;
const char* const kModels[4] = {"Stress", "VariMu", "76", "DB160"};

// One model alone, fully wet, past the multiparameters' glides.
struct OneModel : testsupport::ProductHost {
    explicit OneModel(int32_t model) : ProductHost(kRate) {
        for (int32_t m = 0; m < 4; ++m) SetMulti(kModelSampleGridBypassStress + m, m == model ? 0.0 : 1.0);
        SetMulti(kModelSampleGridY, model < 2 ? 1.0 : 0.0);
        Render(std::vector<float>(24000, 0.001f));
    }
};

double Db(double a) { return 20.0 * std::log10(std::max(a, 1e-12)); }

std::vector<float> Sine(size_t n, double hz, double db) {
    std::vector<float> x(n);
    const double a = std::pow(10.0, db / 20.0);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(a * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    return x;
}

double Rms(const std::vector<float>& x, size_t from, size_t to) {
    double s = 0.0;
    for (size_t i = from; i < to; ++i) s += static_cast<double>(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(to - from));
}

// Gain (dB) of the steady tone at the level, over its last 0.2 s.
double StaticGain(int32_t model, double hz, double db) {
    OneModel p(model);
    const auto x = Sine(48000, hz, db);
    const auto y = p.Render(x);
    return Db(Rms(y, 38400, 48000)) - Db(Rms(x, 38400, 48000));
}

// Milliseconds for the gain to recover 63 % after the tone steps down from
// 0 dB to -10 dB (the gain per millisecond from the peaks).
double ReleaseMs(int32_t model, double hz) {
    OneModel p(model);
    auto x = Sine(48000, hz, 0.0);
    for (size_t i = 24000; i < x.size(); ++i) x[i] *= static_cast<float>(std::pow(10.0, -0.5));
    const auto y = p.Render(x);
    std::vector<double> gain;
    for (size_t w = 0; w + 48 <= x.size(); w += 48) {
        double in = 0.0, out = 0.0;
        for (size_t i = w; i < w + 48; ++i) {
            in = std::max(in, std::fabs(static_cast<double>(x[i])));
            out = std::max(out, std::fabs(static_cast<double>(y[i])));
        }
        gain.push_back(Db(out) - Db(in));
    }
    const size_t start = 500;
    const double from = gain[start - 1], to = gain.back();
    for (size_t i = start; i < gain.size(); ++i)
        if (gain[i] >= from + 0.632 * (to - from)) return static_cast<double>(i - start);
    return static_cast<double>(gain.size() - start);
}

}  // namespace

TEST(ModelSampleGrid, StaticGainDoesNotDependOnTheTonesPhaseAgainstTheSamples) {
    for (int32_t m = 0; m < 4; ++m) {
        for (const double db : {-10.0, 0.0}) {
            EXPECT_NEAR(StaticGain(m, 1000.0, db), StaticGain(m, 997.0, db), 0.05) << kModels[m] << " at " << db;
        }
    }
}

TEST(ModelSampleGrid, StressReleasesAlikeWhateverTheTonesPhaseAgainstTheSamples) {
    EXPECT_NEAR(ReleaseMs(0, 1000.0), ReleaseMs(0, 997.0), 1.0);
}
