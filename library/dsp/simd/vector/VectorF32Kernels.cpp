// Base builds of the float vector kernels. Plain loops in the order of
// operations each kernel states; the compiler vectorises them.
#include "dsp/simd/vector/VectorF32Builds.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>

#include "dsp/simd/dispatch/SimdRamp.h"
#include "dsp/simd/vector/VectorF32LoopBodies.h"
#include "dsp/simd/vector/VectorF32MovingSum.h"
#include "platform/vector/KVec.h"

namespace SimdKernels {

KVEC_VECTORIZE_BEGIN

namespace {

struct VectorBaseBuild {};

// min first, so NaN gives upper and lower > upper gives lower.
inline float Clamp(float x, float lower, float upper) {
    const float m = x < upper ? x : upper;
    return m > lower ? m : lower;
}

inline float ToF32(double v) { return static_cast<float>(v); }

// Panorama matrix: left = L*ll + R*lr; right = R*rr + L*rl.
struct PanMatrix {
    float ll, lr, rl, rr;
};

inline PanMatrix PanCoefficients(float gain, float pan) {
    if (pan < 0.0f) return {gain, -gain * pan, 0.0f, (1.0f + pan) * gain};
    return {(1.0f - pan) * gain, 0.0f, pan * gain, gain};
}

inline PanMatrix Scaled(PanMatrix m, float factor) {
    return {m.ll * factor, m.lr * factor, m.rl * factor, m.rr * factor};
}

inline float LawFactor(float law, float pan) { return 1.0f + (law - 1.0f) * std::fabs(pan); }

// One sample of a panorama: optional per-sample gains, the matrix, then
// written or added.
template <bool Accumulate, bool WithGains>
inline void ApplyPan(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t i,
                     const PanMatrix& m, const float* gains) {
    float l = inLeft[i], r = inRight[i];
    if constexpr (WithGains) {
        l = l * gains[i];
        r = r * gains[i];
    }
    const float left = l * m.ll + r * m.lr;
    const float right = r * m.rr + l * m.rl;
    if constexpr (Accumulate) {
        outLeft[i] += left;
        outRight[i] += right;
    } else {
        outLeft[i] = left;
        outRight[i] = right;
    }
}

template <bool Accumulate, bool WithGains, typename MatrixAt>
inline void PanLoopOf(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      const float* gains, MatrixAt matrixAt) {
    for (int32_t i = 0; i < count; ++i)
        ApplyPan<Accumulate, WithGains>(outLeft, outRight, inLeft, inRight, i, matrixAt(i), gains);
}

// The panorama loop of every pan kernel, with the flag tests taken out of the
// loop; matrixAt(i) gives the matrix of sample i.
template <typename MatrixAt>
inline void PanLoop(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                    bool accumulate, const float* gains, MatrixAt matrixAt) {
    if (accumulate) {
        if (gains)
            PanLoopOf<true, true>(outLeft, outRight, inLeft, inRight, count, gains, matrixAt);
        else
            PanLoopOf<true, false>(outLeft, outRight, inLeft, inRight, count, gains, matrixAt);
    } else {
        if (gains)
            PanLoopOf<false, true>(outLeft, outRight, inLeft, inRight, count, gains, matrixAt);
        else
            PanLoopOf<false, false>(outLeft, outRight, inLeft, inRight, count, gains, matrixAt);
    }
}

// The float ramp gains of blocks of eight, kept as eight double lanes in
// SSE2 registers (start + k*step, each block adding 4*step twice); the tail
// continues from start + m*step one step at a time. Calls block(i, lo, hi)
// with the gains of elements i..i+3 and i+4..i+7, tail(i, gain) per element,
// and returns the value after the last element.
template <typename Block, typename Tail>
inline double WalkRamp8(int32_t count, double start, double step, Block&& block, Tail&& tail) {
    if (count <= 0) return start;
    const __m128d increment = _mm_set1_pd(4.0 * step);
    __m128d l01 = _mm_set_pd(start + 1.0 * step, start + 0.0 * step);
    __m128d l23 = _mm_set_pd(start + 3.0 * step, start + 2.0 * step);
    __m128d l45 = _mm_set_pd(start + 5.0 * step, start + 4.0 * step);
    __m128d l67 = _mm_set_pd(start + 7.0 * step, start + 6.0 * step);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128 lo = _mm_movelh_ps(_mm_cvtpd_ps(l01), _mm_cvtpd_ps(l23));
        const __m128 hi = _mm_movelh_ps(_mm_cvtpd_ps(l45), _mm_cvtpd_ps(l67));
        block(i, lo, hi);
        l01 = _mm_add_pd(_mm_add_pd(l01, increment), increment);
        l23 = _mm_add_pd(_mm_add_pd(l23, increment), increment);
        l45 = _mm_add_pd(_mm_add_pd(l45, increment), increment);
        l67 = _mm_add_pd(_mm_add_pd(l67, increment), increment);
    }
    if (i == count) return _mm_cvtsd_f64(l01);
    double value = start + static_cast<double>(i) * step;
    for (; i < count; ++i) {
        tail(i, static_cast<float>(value));
        value += step;
    }
    return value;
}

inline void PanConstant(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                        const PanMatrix m, bool accumulate, const float* gains) {
    PanLoop(outLeft, outRight, inLeft, inRight, count, accumulate, gains, [m](int32_t) { return m; });
}

// Per-sample ramp values are laid out in stack buffers of this many
// elements (a multiple of four, so every chunk starts a lane block).
constexpr int32_t kVectorChunk = 256;

// s = 0.5 / sqrt((w*w + 1) / 2) with compensation, else 0.5.
inline float WidthScale(float width, bool compensate) {
    if (!compensate) return 0.5f;
    return 0.5f / std::sqrt((width * width + 1.0f) * 0.5f);
}

}  // namespace

uint8_t VectorF32_01_Sse(const float* buffer, int32_t count, float threshold) {
    for (int32_t i = 0; i < count; ++i)
        if (std::fabs(buffer[i]) >= threshold) return 1;
    return 0;
}

void VectorF32_02_Sse(float* buffer, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        buffer[i] = std::bit_cast<float>(std::bit_cast<uint32_t>(buffer[i]) - 0x80000000u);
}

double VectorF32_03_Sse(float* buffer, int32_t count, double start, double step) {
    return WalkRamp8(
        count, start, step,
        [buffer](int32_t i, __m128 lo, __m128 hi) {
            _mm_storeu_ps(buffer + i, lo);
            _mm_storeu_ps(buffer + i + 4, hi);
        },
        [buffer](int32_t i, float v) { buffer[i] = v; });
}

void VectorF32_04_Sse(float* output, const float* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] - std::floor(input[i]);
}

void VectorF32_05_Sse(float* output, const float* input, int32_t count, float value) {
    for (int32_t i = 0; i < count; ++i) output[i] = value - input[i];
}

void VectorF32_06_Sse(float* output, const float* input, int32_t count, float lower, float upper) {
    loops::Clamp<VectorBaseBuild>(output, input, count, lower, upper);
}

void VectorF32_07_Sse(float* first, float* second, const float* input, int32_t count) {
    const int32_t pairs = count / 2;
    for (int32_t i = 0; i < pairs; ++i) {
        const float a = input[2 * i], b = input[2 * i + 1];
        first[i] = a;
        second[i] = b;
    }
}

void VectorF32_08_Sse(float* output, const float* input, int32_t count, int32_t stride) {
    if (stride == 1) {
        KVec::Copy(input, output, count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) output[i] = input[static_cast<int64_t>(i) * stride];
}

void VectorF32_09_Sse(float* output, const float* input, int32_t count, int32_t stride) {
    for (int32_t i = 0; i < count; ++i) output[i] += input[static_cast<int64_t>(i) * stride];
}

double VectorF32_10_Sse(float* output, const float* input, int32_t count, double start, double step) {
    return WalkRamp8(
        count, start, step,
        [output, input](int32_t i, __m128 lo, __m128 hi) {
            const __m128 a = _mm_mul_ps(_mm_loadu_ps(input + i), lo);
            const __m128 b = _mm_mul_ps(_mm_loadu_ps(input + i + 4), hi);
            _mm_storeu_ps(output + i, a);
            _mm_storeu_ps(output + i + 4, b);
        },
        [output, input](int32_t i, float v) { output[i] = input[i] * v; });
}

void VectorF32_11_Sse(float* output, const float* input, int32_t count, float gain) {
    loops::MultiplyAddConstant<VectorBaseBuild>(output, input, count, gain);
}

void VectorF32_12_Sse(float* output, const float* input, int32_t count, double start, double step) {
    WalkRamp8(
        count, start, step,
        [output, input](int32_t i, __m128 lo, __m128 hi) {
            const __m128 a = _mm_add_ps(_mm_loadu_ps(output + i), _mm_mul_ps(_mm_loadu_ps(input + i), lo));
            const __m128 b = _mm_add_ps(_mm_loadu_ps(output + i + 4), _mm_mul_ps(_mm_loadu_ps(input + i + 4), hi));
            _mm_storeu_ps(output + i, a);
            _mm_storeu_ps(output + i + 4, b);
        },
        [output, input](int32_t i, float v) { output[i] += input[i] * v; });
}

void VectorF32_13_Sse(float* output, const float* input, int32_t count, float offset, float scale) {
    for (int32_t i = 0; i < count; ++i) output[i] = (input[i] + offset) * scale;
}

void VectorF32_14_Sse(float* output, const float* input, int32_t count, float offset, float scale, float lower,
                      float upper) {
    for (int32_t i = 0; i < count; ++i) output[i] = Clamp((input[i] + offset) * scale, lower, upper);
}

void VectorF32_15_Sse(float* output, const float* input, int32_t count, float factor, float addend) {
    loops::ScaleThenOffset<VectorBaseBuild>(output, input, count, factor, addend);
}

void VectorF32_16_Sse(float* first, float* second, const float* input, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) {
        const float v = input[i] * gain;
        first[i] = v;
        second[i] = v;
    }
}

void VectorF32_17_Sse(float* first, float* second, const float* input, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) {
        const float v = input[i] * gain;
        first[i] += v;
        second[i] += v;
    }
}

void VectorF32_18_Sse(float* first, float* second, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float v = a[i] * b[i];
        first[i] = v;
        second[i] = v;
    }
}

void VectorF32_19_Sse(float* first, float* second, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float v = a[i] * b[i];
        first[i] += v;
        second[i] += v;
    }
}

void VectorF32_20_Sse(float* output, const float* a, const float* b, int32_t count, float gain) {
    loops::MultiplyScaled<VectorBaseBuild>(output, a, b, count, gain);
}

void VectorF32_21_Sse(float* output, const float* a, const float* b, int32_t count, float gain) {
    loops::MultiplyAddScaled<VectorBaseBuild>(output, a, b, count, gain);
}

void VectorF32_22_Sse(float* output, const float* a, const float* b, int32_t count, float gainA, float gainB) {
    for (int32_t i = 0; i < count; ++i) output[i] = b[i] * gainB + a[i] * gainA;
}

void VectorF32_23_Sse(float* output, const float* input, int32_t count, float outputGain, float inputGain) {
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] * inputGain + output[i] * outputGain;
}

void VectorF32_24_Sse(float* output, const float* a, const float* b, int32_t count, double aStart, double aStep,
                      double bStart, double bStep) {
    // Both ramps walk lanes of four; their values are laid out per chunk.
    detail::RampLanes<4, double> rampA(aStart, aStep), rampB(bStart, bStep);
    double ga[kVectorChunk], gb[kVectorChunk];
    for (int32_t done = 0; done < count; done += kVectorChunk) {
        const int32_t n = count - done < kVectorChunk ? count - done : kVectorChunk;
        rampA.Next(ga, n);
        rampB.Next(gb, n);
        float* out = output + done;
        const float* pa = a + done;
        const float* pb = b + done;
        for (int32_t i = 0; i < n; ++i) out[i] = ToF32(gb[i]) * pb[i] + ToF32(ga[i]) * pa[i];
    }
}

void VectorF32_25_Sse(float* output, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float are = a[2 * i], aim = a[2 * i + 1];
        const float bre = b[2 * i], bim = b[2 * i + 1];
        output[2 * i] = bim * aim + bre * are;
        output[2 * i + 1] = bre * aim - bim * are;
    }
}

void VectorF32_26_Sse(float* output, const float* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = input[i];
        output[i] = (x * x) * (x * x);
    }
}

namespace {
void ChannelPower(float* output, const float* const* channels, int32_t channelCount, int32_t count) {
    if (channelCount == 1) {
        KVec::Sqr(channels[0], output, count);
    } else if (channelCount == 2) {
        const float* x = channels[0];
        const float* y = channels[1];
        for (int32_t i = 0; i < count; ++i) output[i] = y[i] * y[i] + x[i] * x[i];
    } else {
        if (output == channels[0])
            KVec::SqrInPlace(output, count);
        else
            KVec::Sqr(channels[0], output, count);
        for (int32_t c = 1; c < channelCount; ++c) KVec::AddProduct(channels[c], channels[c], output, count);
    }
}
}  // namespace

void VectorF32_27_Sse(float* output, const float* const* channels, int32_t channelCount, int32_t count) {
    if (count <= 0) return;
    if (channelCount <= 0) {  // a sum over no channels
        KVec::Zero(output, count);
        return;
    }
    ChannelPower(output, channels, channelCount, count);
}

void VectorF32_28_Sse(float* output, const float* const* channels, int32_t channelCount, int32_t count, float gain) {
    if (count <= 0) return;
    if (channelCount <= 0) {
        KVec::Zero(output, count);
        return;
    }
    if (loops::ScaledPowerOfOneOrTwo<VectorBaseBuild>(output, channels, channelCount, count, gain)) return;
    ChannelPower(output, channels, channelCount, count);
    KVec::MulCInPlace(gain, output, count);
}

float VectorF32_52_Sse(const float* input, int32_t count) {
    return loops::LargestMagnitudeInLanes<VectorBaseBuild>(input, count);
}

float VectorF32_53_Sse(const float* input, int32_t count, float start) {
    return loops::SmallestInLanes<VectorBaseBuild>(input, count, start);
}

void VectorF32_54_Sse(float* output, const float* input, int32_t count, float gain) {
    loops::Scale<VectorBaseBuild>(output, input, count, gain);
}

float VectorF32_65_Sse(float* output, const float* input, int32_t count, float lower, float upper) {
    return loops::ClampWithLargestMagnitudeInLanes<VectorBaseBuild>(output, input, count, lower, upper);
}

double VectorF32_66_Sse(float* output, float* ring, const float* input, int32_t count, double sum, float gain) {
    return movingsum::RunTwoLanes<VectorBaseBuild>(output, ring, input, count, sum, gain);
}

void VectorF32_29_Sse(float* output, const float* input, int32_t count) {
    loops::AddInto<VectorBaseBuild>(output, input, count);
}

void VectorF32_55_Sse(float* output, const float* a, const float* b, int32_t count) {
    loops::Multiply<VectorBaseBuild>(output, a, b, count);
}

void VectorF32_56_Sse(float* output, const float* input, int32_t count) {
    loops::SquareRoot<VectorBaseBuild>(output, input, count);
}

void VectorF32_57_Sse(float* output, const float* input, int32_t count, float addend) {
    loops::SquareRootOfSum<VectorBaseBuild>(output, input, count, addend);
}

void VectorF32_58_Sse(float* output, const float* input, int32_t count, float level) {
    loops::RaiseTo<VectorBaseBuild>(output, input, count, level);
}

void VectorF32_59_Sse(float* output, const float* input, int32_t count, float gain, float level) {
    loops::ScaleThenRaise<VectorBaseBuild>(output, input, count, gain, level);
}

void VectorF32_60_Sse(float* output, const float* a, const float* b, int32_t count, float gain) {
    loops::SumThenScale<VectorBaseBuild>(output, a, b, count, gain);
}

void VectorF32_61_Sse(float* output, const float* input, int32_t count) {
    loops::Square<VectorBaseBuild>(output, input, count);
}

void VectorF32_62_Sse(float* output, const float* input, int32_t count, float addend) {
    loops::AddConstant<VectorBaseBuild>(output, input, count, addend);
}

void VectorF32_63_Sse(float* output, const float* level, const float* curve, int32_t count, float weight, float dry) {
    loops::GainsFromCurve<VectorBaseBuild>(output, level, curve, count, weight, dry);
}

float VectorF32_67_Sse(float* levels, float* roots, const float* a, const float* b, int32_t count, float gain,
                       bool peak) {
    if (!peak) return loops::LinkedLevelRoots<VectorBaseBuild, false>(levels, roots, a, b, count, gain);
    return loops::LinkedLevelRoots<VectorBaseBuild>(levels, roots, a, b, count, gain);
}

void VectorF32_68_Sse(float* first, float* second, float* meter, const float* firstIn, const float* secondIn,
                      const float* level, const float* curve, int32_t count, float weight, float meterWeight,
                      float dry) {
    loops::PairTimesCurveGains<VectorBaseBuild>(first, second, meter, firstIn, secondIn, level, curve, count, weight,
                                                meterWeight, dry);
}

void VectorF32_64_Sse(float* output, float* meter, const float* level, const float* curve, int32_t count, float weight,
                      float meterWeight, float dry) {
    loops::GainsFromCurveAndMeter<VectorBaseBuild>(output, meter, level, curve, count, weight, meterWeight, dry);
}

void VectorF32_30_Sse(float* first, float* second, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = a[i], y = b[i];
        first[i] = (x + y) * 0.5f;
        second[i] = (x - y) * 0.5f;
    }
}

void VectorF32_31_Sse(float* first, float* second, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = a[i], y = b[i];
        first[i] = x + y;
        second[i] = x - y;
    }
}

void VectorF32_32_Sse(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      float gain, float pan, uint8_t accumulate, const float* gains) {
    PanConstant(outLeft, outRight, inLeft, inRight, count, PanCoefficients(gain, pan), accumulate != 0, gains);
}

void VectorF32_33_Sse(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      float gainStart, float gainStep, float panStart, float panStep, uint8_t accumulate,
                      const float* gains) {
    detail::RampLanes<4, float> gainRamp(gainStart, gainStep), panRamp(panStart, panStep);
    float g[kVectorChunk], p[kVectorChunk];
    for (int32_t done = 0; done < count; done += kVectorChunk) {
        const int32_t n = count - done < kVectorChunk ? count - done : kVectorChunk;
        gainRamp.Next(g, n);
        panRamp.Next(p, n);
        PanLoop(outLeft + done, outRight + done, inLeft + done, inRight + done, n, accumulate != 0,
                gains ? gains + done : nullptr, [&](int32_t i) { return PanCoefficients(g[i], p[i]); });
    }
}

void VectorF32_34_Sse(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      float gain, float pan, float law, uint8_t accumulate, const float* gains) {
    PanConstant(outLeft, outRight, inLeft, inRight, count, Scaled(PanCoefficients(gain, pan), LawFactor(law, pan)),
                accumulate != 0, gains);
}

void VectorF32_35_Sse(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      float gainStart, float gainStep, float panStart, float panStep, float lawStart, float lawStep,
                      uint8_t accumulate, const float* gains) {
    detail::RampLanes<4, float> gainRamp(gainStart, gainStep), panRamp(panStart, panStep), lawRamp(lawStart, lawStep);
    float g[kVectorChunk], p[kVectorChunk], w[kVectorChunk];
    for (int32_t done = 0; done < count; done += kVectorChunk) {
        const int32_t n = count - done < kVectorChunk ? count - done : kVectorChunk;
        gainRamp.Next(g, n);
        panRamp.Next(p, n);
        lawRamp.Next(w, n);
        PanLoop(outLeft + done, outRight + done, inLeft + done, inRight + done, n, accumulate != 0,
                gains ? gains + done : nullptr,
                [&](int32_t i) { return Scaled(PanCoefficients(g[i], p[i]), LawFactor(w[i], p[i])); });
    }
}

void VectorF32_36_Sse(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      float gain, float pan, float width, uint8_t accumulate, const float* gains) {
    const float s = WidthScale(width, true);
    const float a = s * (1.0f - width), b = s * (1.0f + width);
    const PanMatrix p = PanCoefficients(gain, pan);
    // Panorama after width, multiplied once into one matrix.
    const PanMatrix m = {p.ll * b + p.lr * a, p.ll * a + p.lr * b, p.rr * a + p.rl * b, p.rr * b + p.rl * a};
    PanConstant(outLeft, outRight, inLeft, inRight, count, m, accumulate != 0, gains);
}

void VectorF32_37_Sse(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      float width, uint8_t compensate) {
    // Written so that a NaN width also takes the copy path, like width 1.
    if (!(std::fabs(width - 1.0f) >= 1e-10f)) {
        if (outLeft != inLeft) KVec::Copy(inLeft, outLeft, count);
        if (outRight != inRight) KVec::Copy(inRight, outRight, count);
        return;
    }
    const float s = WidthScale(width, compensate != 0);
    const float a = s * (1.0f - width), b = s * (1.0f + width);
    for (int32_t i = 0; i < count; ++i) {
        const float l = inLeft[i], r = inRight[i];
        outLeft[i] = l * b + r * a;
        outRight[i] = r * b + l * a;
    }
}

void VectorF32_38_Sse(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      double widthStart, double widthStep, uint8_t compensate) {
    const bool comp = compensate != 0;
    detail::WalkRamp<4>(count, widthStart, widthStep, [&](int32_t i, double w) {
        const float s = comp ? ToF32(0.5 / std::sqrt((w * w + 1.0) * 0.5)) : 0.5f;
        const float a = ToF32(static_cast<double>(s) * (1.0 - w));
        const float b = ToF32(static_cast<double>(s) * (1.0 + w));
        const float l = inLeft[i], r = inRight[i];
        outLeft[i] = l * b + r * a;
        outRight[i] = r * b + l * a;
    });
}

void VectorF32_39_Sse(float* first, float* second, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float t = first[i];
        first[i] = second[i];
        second[i] = t;
    }
}

void VectorF32_40_Sse(float* output, const float* input, int32_t count, int32_t length, uint8_t clamp) {
    if (count <= 0 || length < 1) return;
    const int32_t h = length / 2;
    const int32_t e = length - h;
    // The window of output i covers inputs i - h .. i + e - 1 (those inside the
    // buffer): "back" holds the part before i, "front" the part from i on.
    double back = 0.0;
    double front = static_cast<double>(KVec::Sum(input, e < count ? e : count));
    for (int32_t i = 0; i < count; ++i) {
        output[i] = static_cast<float>(back + front);
        const double leaving = static_cast<double>(input[i]);
        front -= leaving;
        back += leaving;
        if (i + e < count) front += static_cast<double>(input[i + e]);
        if (i - h >= 0) back -= static_cast<double>(input[i - h]);
    }
    KVec::MulCInPlace(1.0f / static_cast<float>(length), output, count);
    if (clamp) KVec::ThresholdLTInPlace(0.0f, output, count);
}

void VectorF32_41_Sse(float* output, const float* input, int32_t count, double ratio) {
    double factor = 1.0;
    for (int32_t i = 0; i < count; ++i) {
        output[i] = static_cast<float>(static_cast<double>(input[i]) * factor);
        factor *= ratio;
    }
}

void VectorF32_42_Sse(float* target, int32_t count, float value, float amount) {
    const float v = value * amount;
    for (int32_t i = 0; i < count; ++i) target[i] += v;
}

void VectorF32_43_Sse(float* target, int32_t count, float value, float amount) {
    const float v = value * amount;
    for (int32_t i = 0; i < count; ++i) target[i] -= v;
}

void VectorF32_44_Sse(float* target, int32_t count, float value, float amount) {
    for (int32_t i = 0; i < count; ++i) {
        const float p = target[i];
        target[i] = p + ((value > p ? value : p) - p) * amount;
    }
}

void VectorF32_45_Sse(float* target, int32_t count, float value, float amount) {
    for (int32_t i = 0; i < count; ++i) {
        const float p = target[i];
        target[i] = p + ((value < p ? value : p) - p) * amount;
    }
}

void VectorF32_46_Sse(float* target, const float* source, int32_t count, float amount) {
    for (int32_t i = 0; i < count; ++i) {
        const float p = target[i];
        target[i] = p + (source[i] * p - p) * amount;
    }
}

void VectorF32_47_Sse(float* target, const float* source, int32_t count, float amount) {
    for (int32_t i = 0; i < count; ++i) target[i] += source[i] * amount;
}

void VectorF32_48_Sse(float* target, const float* source, int32_t count, float amount) {
    for (int32_t i = 0; i < count; ++i) target[i] -= source[i] * amount;
}

void VectorF32_49_Sse(float* target, const float* source, int32_t count, float amount) {
    for (int32_t i = 0; i < count; ++i) {
        const float p = target[i], s = source[i];
        target[i] = p + ((s > p ? s : p) - p) * amount;
    }
}

void VectorF32_50_Sse(float* target, const float* source, int32_t count, float amount) {
    for (int32_t i = 0; i < count; ++i) {
        const float p = target[i], s = source[i];
        target[i] = p + ((s < p ? s : p) - p) * amount;
    }
}

KVEC_VECTORIZE_END

}  // namespace SimdKernels
