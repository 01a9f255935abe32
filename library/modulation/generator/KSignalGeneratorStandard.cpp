// The standard-mode render of a signal generator: waveform pick and morph,
// the mix with the drawn envelope, the step sequence and the custom sample,
// then the transformation chain (phase, skew, full skew, halve, speed
// harmonics, phase transfer curve, smoothing, normalisation, amplitude
// transfer curve, post scale and offset), the optional spectrum and the sign.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/KPooledBuffer.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "modulation/generator/GeneratorFFT.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/generator/WaveformTables.h"
#include "platform/fft/KFFT.h"

namespace {

constexpr int32_t kStandardPeriod = kgenerator::kPeriod;
constexpr size_t kBytes = sizeof(float) * static_cast<size_t>(kStandardPeriod);

// X read at the real position p >= 0, wrapping at the period.
inline float Lerp(const float* x, double p) {
    if (!(p >= 0.0)) p = 0.0;
    const int64_t i = static_cast<int64_t>(p);
    const int32_t i0 = static_cast<int32_t>(i % kStandardPeriod);
    const int32_t i1 = (i0 + 1) % kStandardPeriod;
    return static_cast<float>(x[i0] + (static_cast<double>(x[i1]) - x[i0]) * (p - static_cast<double>(i)));
}

inline int32_t Wrap(int64_t a) {
    int64_t r = a % kStandardPeriod;
    return static_cast<int32_t>(r < 0 ? r + kStandardPeriod : r);
}

// a = (1 - w) a + w x, in single precision.
void Mix(float* a, const float* x, double weight) {
    const float w = static_cast<float>(weight);
    const float v = 1.0f - w;
    for (int32_t n = 0; n < kStandardPeriod; ++n) a[n] = v * a[n] + w * x[n];
}

// The envelope sampled at i * step for i = 0..kStandardPeriod-1.
void SampleCurve(const KEnvelope& curve, KEnvelopeEvaluator& evaluator, float* out, double step) {
    curve.Evaluate(evaluator);
    KCurve::EvaluateRamp(evaluator, out, 0.0, step, kStandardPeriod);
}

}  // namespace

void KSignalGenerator::RenderSteps(const KGeneratorSettings& settings, float* out, double depth) const {
    const KGeneratorOperations& o = operations_;
    const int32_t c = std::clamp(o.stepItemCount, 1, kgenerator::kStepCount);
    int32_t start = 0;
    for (int32_t i = 0; i < c; ++i) {
        const int32_t end = static_cast<int32_t>((static_cast<int64_t>(i) + 1) * kStandardPeriod / c);
        const int32_t len = end - start;
        const double v = settings.items[static_cast<size_t>(i)] * depth;
        const int32_t t = std::clamp(o.types[static_cast<size_t>(i)], 0, kgenerator::kShapeCount - 1);
        if (t == 0) {
            std::fill(out + start, out + end, static_cast<float>(v));
        } else {
            const float* shape = GetShapeTable(t);
            for (int32_t j = 0; j < len; ++j) {
                const float x = shape[static_cast<int64_t>(j) * 1024 / len];
                out[start + j] =
                    o.stepBaseLowest != 0 ? static_cast<float>(x * (v + 1.0)) - 1.0f : static_cast<float>(x * v);
            }
        }
        start = end;
    }
}

void KSignalGenerator::RenderStandard(float* out, KGeneratorSettings& S, bool allowSpectrum) {
    KPooledBufferHolder scratch(static_cast<int32_t>(3 * kBytes));
    float* A = scratch.As<float>();
    float* B = A + kStandardPeriod;
    float* C = B + kStandardPeriod;
    const KGeneratorOperations& o = operations_;
    // Update renders under the generator lock and keeps its evaluators; a
    // preview may run beside it and uses its own.
    KEnvelopeEvaluator previewEvaluators[3];
    KEnvelopeEvaluator* evaluators = allowSpectrum ? renderEvaluators_.data() : previewEvaluators;

    // 1. Waveform pick.
    double w = std::isnan(S.value) ? 0.0 : std::clamp(S.value, 0.0, 15.0);
    S.value = w;
    int32_t i0 = static_cast<int32_t>(w);
    double f = w - i0;
    if (i0 >= 15) {
        i0 = 14;
        f = 1.0;
    }
    morphFraction_ = f;
    const float* T0 = GetWaveformTable(i0);
    const float* T1 = GetWaveformTable(i0 + 1);
    if (flags_.oscillatorFlag != 0) {
        if (i0 == 11) T0 = GetSquareTable();
        if (i0 + 1 == 11) T1 = GetSquareTable();
    }
    auto crossfade = [&] {
        const float b = static_cast<float>(f);
        const float a = 1.0f - b;
        for (int32_t n = 0; n < kStandardPeriod; ++n) A[n] = a * T0[n] + b * T1[n];
    };

    // 2. Base signal.
    const double e = S.envelopeDepth;
    const double s = S.stepDepth;
    double m = 0.0;
    if (o.customSamplePresent == 0) {
        S.customSampleDepth = 0.0;
    } else {
        m = S.customSampleDepth;
    }
    const bool M = m >= 0.00001;
    bool done = false;
    if (m >= 0.99999) {
        std::memcpy(A, o.customSample.data(), kBytes);
        done = true;
    }
    if (!done && s >= 0.00001) {
        RenderSteps(S, C, s);
        if (s >= 0.99999 && !M) {
            std::memcpy(A, C, kBytes);
            done = true;
        }
    }
    if (!done) {
        if (s >= 0.00001 && e >= 0.99999 && !M) {
            const float sf = static_cast<float>(s);
            for (int32_t n = 0; n < kStandardPeriod; ++n) A[n] = sf * C[n];
            SampleCurve(o.envelope, evaluators[0], C, 1.0 / kStandardPeriod);
            const float r = static_cast<float>(1.0 - s);
            for (int32_t n = 0; n < kStandardPeriod; ++n) A[n] += r * C[n];
        } else if (s < 0.00001 && e >= 0.99999 && !M) {
            SampleCurve(o.envelope, evaluators[0], A, 1.0 / kStandardPeriod);
        } else if (s < 0.00001 && e < 0.00001 && !M) {
            crossfade();
        } else {
            if (e < 0.99999 && s < 0.99999) {
                crossfade();
            } else {
                std::memset(A, 0, kBytes);
            }
            if (e >= 0.00001 && s < 0.99999) {
                SampleCurve(o.envelope, evaluators[0], B, 1.0 / kStandardPeriod);
                Mix(A, B, e);
            }
            if (s >= 0.00001) Mix(A, C, s);
            if (M) Mix(A, o.customSample.data(), m);
        }
    }

    // 3.1 Phase rotation.
    // A stored phase can be any number: turns of a whole table or more rotate
    // nothing, as before, and are kept out of the integer conversion.
    const double turn = std::nearbyint(8192.0 * S.phase);
    if (std::fabs(S.phase) >= 1e-10 && std::fabs(turn) < kStandardPeriod) {
        int64_t k = static_cast<int64_t>(turn);
        if (k < 0) k += kStandardPeriod;
        if (k >= 1 && k <= kStandardPeriod - 1) {
            std::memcpy(B, A, kBytes);
            for (int32_t n = 0; n < kStandardPeriod; ++n) A[n] = B[Wrap(n - k)];
        }
    }
    // 3.2 Skew: the cubic through (0, 0) and (1, 1) with slope 3^skew at both ends.
    if (std::fabs(S.skew) >= 1e-10) {
        std::memcpy(B, A, kBytes);
        const double g = std::pow(3.0, S.skew);
        for (int32_t n = 0; n < kStandardPeriod; ++n) {
            const double t = n / 8191.0;
            const float y = static_cast<float>((2 * g - 2) * t * t * t + (3 - 3 * g) * t * t + g * t);
            A[n] = Lerp(B, std::clamp(8191.0 * y, 0.0, 8191.0));
        }
    }
    // 3.3 Full skew: a power law of the phase.
    if (std::fabs(S.fullSkew) >= 1e-10) {
        std::memcpy(B, A, kBytes);
        const double q = std::pow(10.0, std::fabs(S.fullSkew));
        for (int32_t n = 0; n < kStandardPeriod; ++n) {
            const double t = n / 8191.0;
            const double p = S.fullSkew > 0 ? 8191.0 * std::pow(t, q) : 8191.0 - 8191.0 * std::pow(1.0 - t, q);
            A[n] = Lerp(B, p);
        }
    }
    // 3.4 Halve: moves the half-period point by d samples.
    if (std::fabs(S.halve) >= 1e-10) {
        const int32_t d = static_cast<int32_t>(4094.0 * std::clamp(S.halve, -1.0, 1.0));
        if (d != 0) {
            std::memcpy(B, A, kBytes);
            const int32_t L1 = 4095 + d;
            const int32_t L2 = 4095 - d;
            A[0] = B[0];
            double step = 4095.0 / L1;
            double p = 0.0;
            for (int32_t k = 1; k < L1; ++k) {
                p += step;
                A[k] = Lerp(B, p);
            }
            A[L1] = B[4095];
            A[L1 + 1] = B[4096];
            step = 4095.0 / L2;
            p = 4096.0;
            for (int32_t k = 1; k < L2; ++k) {
                p += step;
                A[L1 + 1 + k] = Lerp(B, p);
            }
            A[kStandardPeriod - 1] = B[kStandardPeriod - 1];
        }
    }
    // 3.5 Copies of the shape at 2x .. 8x speed.
    bool anyHarmonic = false;
    for (double a : S.harmonic) anyHarmonic = anyHarmonic || std::fabs(a) >= 1e-10;
    if (anyHarmonic) {
        std::memcpy(B, A, kBytes);
        if (std::fabs(o.fundamental - 1.0) >= 1e-10) {
            const float g = static_cast<float>(o.fundamental);
            for (int32_t n = 0; n < kStandardPeriod; ++n) A[n] *= g;
        }
        for (int32_t j = 0; j < kgenerator::kSpeedHarmonicCount; ++j) {
            const double a = S.harmonic[static_cast<size_t>(j)];
            if (std::fabs(a) < 1e-10) continue;
            const int64_t k = j + 2;
            const double r = std::fmod(S.harmonicPhase[static_cast<size_t>(j)], 1.0);
            if (std::fabs(r) < 1e-10) {
                const float af = static_cast<float>(a);
                for (int32_t n = 0; n < kStandardPeriod; ++n) A[n] += af * B[(k * n) % kStandardPeriod];
            } else {
                const double p0 = 8192.0 * r;
                const int64_t ip = static_cast<int64_t>(p0);
                const double q = p0 - static_cast<double>(ip);
                for (int32_t n = 0; n < kStandardPeriod; ++n) {
                    const int32_t u = Wrap(ip + k * n);
                    const int32_t u1 = (u + 1) % kStandardPeriod;
                    A[n] += static_cast<float>(a * (B[u] + (static_cast<double>(B[u1]) - B[u]) * q));
                }
            }
        }
    }
    // 3.6 Phase transfer curve.
    if (o.transformEnable != 0) {
        std::memcpy(B, A, kBytes);
        SampleCurve(o.transform, evaluators[1], C, 1.0 / 8191.0);
        for (int32_t n = 0; n < kStandardPeriod; ++n) A[n] = Lerp(B, std::clamp(C[n], 0.0f, 1.0f) * 8192.0f);
    }
    // 3.7 Circular Gaussian smoothing.
    if (S.smoothness - 1e-10 > 0) smoothing_.SmoothCircular(256.0 * S.smoothness, A, kStandardPeriod);
    // 3.8 Peak normalisation (never by more than 10).
    if (flags_.normalize != 0) {
        float peak = 0.1f;
        for (int32_t n = 0; n < kStandardPeriod; ++n) peak = std::max(peak, std::fabs(A[n]));
        const float g = 1.0f / peak;
        for (int32_t n = 0; n < kStandardPeriod; ++n) out[n] = A[n] * g;
    } else if (out != A) {
        std::memcpy(out, A, kBytes);
    }
    // 3.9 Amplitude transfer curve.
    if (o.amplitudeTransformEnable != 0) {
        o.amplitudeTransform.Evaluate(evaluators[2]);
        KCurve::Evaluate(evaluators[2], out, out, kStandardPeriod);
    }
    // 3.10 Post scale and offset, then wrap or clamp.
    if (S.postEnable != 0) {
        const float a = static_cast<float>(S.postScale);
        const float b = static_cast<float>((1.0 + S.postScale) * S.postAdd);
        for (int32_t n = 0; n < kStandardPeriod; ++n) {
            float y = out[n] * a + b;
            y = S.postWrap != 0 ? y - 2.0f * std::nearbyint(y * 0.5f) : std::clamp(y, -1.0f, 1.0f);
            out[n] = y;
        }
    }
    // 4. Spectrum of what was rendered.
    if (allowSpectrum) {
        if (flags_.keepSpectrum != 0) {
            std::memcpy(spectrum_.data(), out, kBytes);
            KGeneratorFFT fft;
            fft.Get().Forward(spectrum_.data());
            float mx = 0.0f;
            float* mag = B;
            for (int32_t k = 0; k < kStandardPeriod / 2; ++k) {
                mag[k] = std::hypot(spectrum_[static_cast<size_t>(2 * k)], spectrum_[static_cast<size_t>(2 * k + 1)]);
                mx = std::max(mx, mag[k]);
            }
            const float limit = mx * 1e-6f;
            harmonicLimit_ = 1;
            for (int32_t k = kStandardPeriod / 2 - 1; k >= 1; --k) {
                if (mag[k] > limit) {
                    harmonicLimit_ = k + 1;
                    break;
                }
            }
        } else {
            harmonicLimit_ = 2147483647;
        }
    }
    // 5. Sign.
    if (flags_.invert != 0) {
        for (int32_t n = 0; n < kStandardPeriod; ++n) out[n] = -out[n];
    }
}
