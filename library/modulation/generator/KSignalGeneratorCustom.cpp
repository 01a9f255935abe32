// The custom (harmonic) mode of a signal generator: the harmonic generator
// that fills a custom-shape record from its parameters and a seed, the render
// of a record through an inverse FFT, and the analysis of a period into
// magnitudes (stored as square roots) and phases (in periods).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/locks/KLockGuard.h"
#include "core/memory/KPooledBuffer.h"
#include "modulation/generator/GeneratorFFT.h"
#include "modulation/generator/KSignalGenerator.h"
#include "platform/fft/KFFT.h"

namespace {

constexpr int32_t N = kgenerator::kPeriod;
constexpr int32_t H = kgenerator::kHarmonicCount;
constexpr double kConsonance[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// The harmonic generator's own random numbers: a 64-bit linear congruential
// generator private to one call, so equal seeds give equal shapes anywhere.
class ShapeRandom {
public:
    explicit ShapeRandom(int64_t seed) {
        const uint64_t s = static_cast<uint64_t>(seed);
        state_ = (s * 2882400018ull + 2882400018ull) * s;
    }
    uint64_t Next() {
        state_ = state_ * 214013ull + 2531011ull;
        return state_ == ~uint64_t{0} ? 0 : state_;
    }
    double Unit() { return std::ldexp(static_cast<double>(Next()), -64); }
    double Bipolar() { return std::ldexp(static_cast<double>(Next()), -63) - 1.0; }

private:
    uint64_t state_;
};

double ShapeConsonance(double w0, double harmonicity) {
    const double h = harmonicity;
    if (h >= 0.5) return std::pow(w0, 8.0 * h - 3.0);
    if (h >= 0.0) return 2.0 * h * w0 + (1.0 - 2.0 * h);
    if (h > -0.5) return 2.0 * h * w0 + 1.0;
    return std::pow(1.0 - w0, -3.0 - 8.0 * h);
}

}  // namespace

void KSignalGenerator::UpdateShapeTable(KCustomShape& R) {
    KLockGuard hold(lock_, true, true);
    const KHarmonicSettings& hs = harmonics_;
    double g = 1.0;
    if (hs.sampleAvailable != 0) {
        R.magnitudes = hs.sampleMagnitudes;
        R.phases = hs.samplePhases;
        g = 1.0 - R.sampleRatio;
    }
    ShapeRandom random(hs.seed);
    float* mag = R.magnitudes.data();
    float* ph = R.phases.data();
    if (std::fabs(g) >= 1e-10) {
        double G[H];
        const double Fm = R.fundamentalMinimum;
        G[0] = Fm + (1.0 - Fm) * random.Unit();
        ph[0] = static_cast<float>(ph[0] * (1.0 - g));
        const double F10 = std::pow(1.0 - R.fullness, 10.0);
        for (int32_t h = 2; h <= H; ++h) {
            const double u1 = random.Unit();
            ph[h - 1] = static_cast<float>(ph[h - 1] * (1.0 - g) + u1 * g);
            const double s = 12.0 * std::log2(static_cast<double>(h));
            const double n = std::nearbyint(s);
            const double d = 2.0 * (s - n);
            const double w0 = std::max(0.0, kConsonance[static_cast<int64_t>(n) % 12] - d * d);
            const double w = ShapeConsonance(w0, R.harmonicity);
            const double u2 = random.Unit();
            const double m = std::clamp(u2 * (1.0 + 1200.0 * F10) - 1000.0 * F10, 0.0, 1.0);
            double x = (h - 1) / 256.0;
            if (R.slope < 0) x = 1.0 - x;
            G[h - 1] = std::pow(x, 10.0 * R.slope * R.slope) * m * w;
        }
        if (std::fabs(g - 1.0) < 1e-10) {
            for (int32_t k = 0; k < H; ++k) mag[k] = static_cast<float>(G[k]);
        } else {
            for (int32_t k = 0; k < H; ++k) mag[k] = static_cast<float>((1.0 - g) * mag[k] + g * G[k]);
        }
    }
    float peak = 0.0f;
    for (int32_t k = 0; k < H; ++k) peak = std::max(peak, mag[k]);
    if (peak > 1e-10f) {
        for (int32_t k = 0; k < H; ++k) mag[k] /= peak;
    }
    bool ran = false;
    if (std::fabs(R.sharpen) >= 1e-10) {
        const double e = std::pow(2.0, 2.0 * R.sharpen);
        for (int32_t k = 0; k < H; ++k) mag[k] = static_cast<float>(std::pow(static_cast<double>(mag[k]), e));
        ran = true;
    }
    if (R.noise > 0.00001) {
        const float nu = static_cast<float>(R.noise);
        for (int32_t k = 1; k < H; ++k)
            mag[k] = std::clamp(mag[k] + static_cast<float>(random.Bipolar()) * nu, 0.0f, 1.0f);
        ran = true;
    }
    if (R.clean > 0.00001) {
        const float t = static_cast<float>(R.clean);
        const float t9 = 0.9f * t;
        for (int32_t k = 0; k < H; ++k) {
            if (mag[k] < t9) {
                mag[k] = 0.0f;
            } else if (mag[k] <= t) {
                mag[k] = (mag[k] - t9) * 9.999998f;
            }
        }
        ran = true;
    }
    if (R.compress > 0.00001) {
        const double k0 = 0.5 - 0.499 * R.compress;
        for (int32_t k = 0; k < H; ++k) {
            const double x = mag[k];
            mag[k] = static_cast<float>(x < k0 ? x * (1.0 - k0) / k0 : (x - k0) * k0 / (1.0 - k0) + (1.0 - k0));
        }
        ran = true;
    }
    if (R.harmonize > 0.00001) {
        const double eta = R.harmonize;
        for (int32_t a = 127; a >= 0; --a) {
            double x = mag[a];
            if (x < 0.00001) continue;
            int32_t j = 2 * a + 2;
            for (;;) {
                x *= eta;
                mag[j - 1] = static_cast<float>(mag[j - 1] + x);
                if (j > 128) break;
                j *= 2;
                if (x < 0.00001) break;
            }
        }
        ran = true;
    }
    if (ran) {
        for (int32_t k = 0; k < H; ++k) mag[k] = std::clamp(mag[k], 0.0f, 1.0f);
    }
}

void KSignalGenerator::RenderCustom(float* out, const KCustomShape& R, bool allowSpectrum) {
    const int32_t count = std::clamp(harmonics_.count, 1, H);
    std::memset(out, 0, sizeof(float) * N);
    for (int32_t k = 0; k < count; ++k) {
        const float angle = static_cast<float>(2.0 * std::numbers::pi * R.phases[static_cast<size_t>(k)]);
        const float A = R.magnitudes[static_cast<size_t>(k)] * R.magnitudes[static_cast<size_t>(k)];
        out[2 * k + 2] = A * std::sin(angle);
        out[2 * k + 3] = -A * std::cos(angle);
    }
    const bool keep = allowSpectrum && flags_.keepSpectrum != 0;
    if (keep) {
        std::memcpy(spectrum_.data(), out, sizeof(float) * N);
        float mx = 0.0f;
        for (int32_t k = 0; k < count; ++k) mx = std::max(mx, R.magnitudes[static_cast<size_t>(k)]);
        const float limit = mx * 1e-6f;
        harmonicLimit_ = 1;
        for (int32_t h = count; h >= 2; --h) {
            if (R.magnitudes[static_cast<size_t>(h - 1)] > limit) {
                harmonicLimit_ = h;
                break;
            }
        }
    }
    {
        KGeneratorFFT fft;
        fft.Get().Inverse(out);
        const float scale = fft.Get().GetScale();
        if (std::fabs(scale - 1.0f) >= 1e-10f) {
            for (int32_t n = 0; n < N; ++n) out[n] *= scale;
        }
    }
    float P = 0.0f;
    for (int32_t n = 0; n < N; ++n) P = std::max(P, std::fabs(out[n]));
    bool apply = true;
    float gain = 4096.0f;
    if (flags_.normalize == 0) {
        if (4096.0f * P > 1.0f) gain = 1.0f / P;
    } else if (P > 1e-10f) {
        gain = 1.0f / P;
    } else {
        apply = false;
    }
    const bool oscillator = keep && flags_.oscillatorFlag != 0;
    if (apply) {
        for (int32_t n = 0; n < N; ++n) out[n] *= gain;
        if (oscillator) {
            for (float& v : spectrum_) v *= gain;
        }
    }
    if (flags_.invert != 0) {
        for (int32_t n = 0; n < N; ++n) out[n] = -out[n];
        if (oscillator) {
            for (float& v : spectrum_) v = -v;
        }
    }
}

void KSignalGenerator::AnalyseSpectrum(const float* source, float* magnitudes, float* phases) {
    KPooledBufferHolder scratch(static_cast<int32_t>(sizeof(float)) * N);
    float* X = scratch.As<float>();
    {
        KLockGuard hold(lock_, true, true);
        std::memcpy(X, source, sizeof(float) * N);
        KGeneratorFFT fft;
        fft.Get().Forward(X);
    }
    double a[H];
    double phi[H];
    for (int32_t k = 1; k <= H; ++k) {
        const double re = X[2 * k];
        const double im = X[2 * k + 1];
        a[k - 1] = std::hypot(re, im);
        phi[k - 1] = std::atan2(im, re);
    }
    if (flags_.normalize == 0) {
        for (double& v : a) v = std::clamp(v / 4096.0, 0.0, 1.0);
    } else {
        const double lo = *std::min_element(a, a + H);
        const double hi = *std::max_element(a, a + H);
        if (hi - lo >= 1e-10) {
            for (double& v : a) v = (v - lo) / (hi - lo);
        }
    }
    constexpr double twoPi = 2.0 * std::numbers::pi;
    for (int32_t k = 0; k < H; ++k) {
        const double m = std::sqrt(a[k]);
        magnitudes[k] = static_cast<float>(m);
        const double q = std::fmod(phi[k] + 2.5 * std::numbers::pi, twoPi) / twoPi;
        phases[k] = (m > 0.001 && q < 0.99999) ? static_cast<float>(q) : 0.0f;
    }
    mode_ = 1;
    harmonics_.count = H;
    SyncShapeCopies();
    Update();
}
