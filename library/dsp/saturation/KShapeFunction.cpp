#include "dsp/saturation/KShapeFunction.h"

#include "dsp/saturation/SaturationAntialiasing.h"
#include "dsp/saturation/ShapeVectorOps.h"
#include "dsp/simd/waveshapers/WaveshaperMath.h"
#include "platform/vector/KVec.h"

#include <algorithm>
#include <cmath>

using namespace waveshaper;

namespace {

constexpr double kNegligible = KShapeFunction::kNegligibleAmount;
constexpr double kUnchanged = KShapeFunction::kUnchangedAmount;

// ---- Scalar operations, one set per curve row and mode ----

template <int C, int V>
float PlainProcessSample(const KShapeFunction& shape, KShapeState*, float x) {
    return ShapeSample<C, V>(shape.Parameters, x, true);
}

// The curve on the signed input, without knee, gain or mix.
template <int C>
float PlainCurveValue(const KShapeFunction& shape, KShapeState*, float x) {
    return CurvePart<C>(shape.Parameters, x);
}

template <int C, int V>
void PlainProcessBlock(const KShapeFunction& shape, KShapeState*, const float* in, float* out, int32_t count) {
    for (int32_t i = 0; i < count; ++i) out[i] = ShapeSample<C, V>(shape.Parameters, in[i], true);
}

template <int C>
float AntialiasedProcessSample(const KShapeFunction& shape, KShapeState* state, float x) {
    const double v = AntialiasedMean<C>(state->PreviousInput, state->PreviousIntegral, state->PreviousOutput, x);
    return AntialiasedFinish(shape.Parameters, x, v);
}

template <int C>
float AntialiasedCurveValue(const KShapeFunction&, KShapeState* state, float x) {
    return static_cast<float>(
        AntialiasedMean<C>(state->PreviousInput, state->PreviousIntegral, state->PreviousOutput, x));
}

// The antialiased mode's scalar block form: the plain curve of the signed
// input with gain, even harmonics and mix; no knee, level or antialiasing.
template <int C>
void AntialiasedProcessBlock(const KShapeFunction& shape, KShapeState*, const float* in, float* out, int32_t count) {
    const KShapeParameters& p = shape.Parameters;
    for (int32_t i = 0; i < count; ++i) {
        const float x = in[i];
        out[i] = MixShaped(p, x, p.Gain * CurvePart<C>(p, x), true);
    }
}

// The walk v, v + step, (v + step) + step, ... of m values rounded to
// float, continued in v. With a step of zero every value after the first is
// v + step (adding a zero again changes nothing, signed zeros and NaN
// included), so those are filled.
void WalkRamp(double& v, double step, float* out, int32_t m) {
    if (step == 0.0) {
        out[0] = static_cast<float>(v);
        v += step;
        KVec::Set(static_cast<float>(v), out + 1, m - 1);
        return;
    }
    for (int32_t i = 0; i < m; ++i) {
        out[i] = static_cast<float>(v);
        v += step;
    }
}

// Pass-through for types above 8.
float IdentitySample(const KShapeFunction&, KShapeState*, float x) { return x; }

void CopyBlock(const KShapeFunction&, KShapeState*, const float* in, float* out, int32_t count) {
    shapeops::Copy(in, out, count);
}

void CopyKernel(const KShapeParameters*, KShapeState*, const float* in, float* out, int32_t count) {
    shapeops::Copy(in, out, count);
}

void CopyChannels(const KShapeParameters*, KShapeState*, const float* const* in, float* const* out, int32_t count,
                  int32_t channels) {
    for (int32_t c = 0; c < channels; ++c) shapeops::Copy(in[c], out[c], count);
}

enum class Mode { Plain, Knee, Antialiased };

template <int C>
void InstallRow(KShapeFunction& shape, Mode mode, bool fold) {
    switch (mode) {
    case Mode::Antialiased:
        shape.ProcessSample = AntialiasedProcessSample<C>;
        shape.CurveValue = AntialiasedCurveValue<C>;
        shape.ProcessBlock = AntialiasedProcessBlock<C>;
        break;
    case Mode::Knee:
        shape.ProcessSample = fold ? PlainProcessSample<C, KneeFold> : PlainProcessSample<C, Knee>;
        shape.CurveValue = PlainCurveValue<C>;
        shape.ProcessBlock = fold ? PlainProcessBlock<C, KneeFold> : PlainProcessBlock<C, Knee>;
        break;
    case Mode::Plain:
        shape.ProcessSample = fold ? PlainProcessSample<C, Fold> : PlainProcessSample<C, Plain>;
        shape.CurveValue = PlainCurveValue<C>;
        shape.ProcessBlock = fold ? PlainProcessBlock<C, Fold> : PlainProcessBlock<C, Plain>;
        break;
    }
}

int CurveRow(uint32_t type) { return type == 7u ? Cubic : type == 8u ? Atan : static_cast<int>(type); }

// The curved part at distance d with the shape's current scales.
float CurveHeightAt(const KShapeParameters& p, int row, float d) {
    switch (row) {
    case Sine: return CurvePart<Sine>(p, d);
    case Cubic: return CurvePart<Cubic>(p, d);
    case Parabola: return CurvePart<Parabola>(p, d);
    case Rational: return CurvePart<Rational>(p, d);
    case Tanh: return CurvePart<Tanh>(p, d);
    case Pade: return CurvePart<Pade>(p, d);
    default: return CurvePart<Atan>(p, d);
    }
}

}  // namespace

KShapeFunction::KShapeFunction() { Setup(0, 0.0, true, false); }

void KShapeFunction::Configure(uint32_t type, double amount, bool normalize, bool antialiasing) {
    KShapeParameters& p = Parameters;
    p.ShapeType = type;
    p.Amount = static_cast<float>(amount);
    p.Antialiased = antialiasing ? 1 : 0;
    p.Normalize = normalize ? 1 : 0;

    const bool knee = amount > kNegligible;
    if (knee) {
        // An amount at the very top would divide by a vanishing span.
        const float span = amount >= 0.9999999999 ? 1.0f : static_cast<float>(1.0 / (1.0 - amount));
        p.InverseSpan = std::min(100000.0f, span);
        p.InputScale = span;
        p.OutputScale = static_cast<float>(1.0 - amount);
    } else {
        p.InverseSpan = 1.0f;
        p.InputScale = 1.0f;
        p.OutputScale = 1.0f;
    }

    if (type > 8u) {
        ProcessSample = IdentitySample;
        CurveValue = IdentitySample;
        ProcessBlock = CopyBlock;
        ShapeKernel = CopyKernel;
        GlideKernel = nullptr;
        ChannelsKernel = CopyChannels;
        p.SaturationLevel = 1.0f;
        p.CurveHeight = 1.0f;
        p.Gain = 1.0f;
        return;
    }

    const int row = CurveRow(type);
    if (row != Rational) {
        if (row != Parabola) p.InputScale *= kInputFactor[row];
        p.OutputScale *= kOutputFactor[row];
    }

    const bool fold = type >= 7u;
    const Mode mode = antialiasing ? Mode::Antialiased : knee ? Mode::Knee : Mode::Plain;
    switch (row) {
    case Sine: InstallRow<Sine>(*this, mode, fold); break;
    case Cubic: InstallRow<Cubic>(*this, mode, fold); break;
    case Parabola: InstallRow<Parabola>(*this, mode, fold); break;
    case Rational: InstallRow<Rational>(*this, mode, fold); break;
    case Tanh: InstallRow<Tanh>(*this, mode, fold); break;
    case Pade: InstallRow<Pade>(*this, mode, fold); break;
    default: InstallRow<Atan>(*this, mode, fold); break;
    }
    ShapeKernel = shapeops::SelectWaveshaper(antialiasing, knee, fold, static_cast<int32_t>(type));
    GlideKernel = shapeops::SelectGlide(antialiasing, knee, fold, static_cast<int32_t>(type));
    ChannelsKernel = shapeops::SelectChannels(antialiasing, knee, fold, static_cast<int32_t>(type));

    p.SaturationLevel = 1.0f;
    p.CurveHeight = 1.0f;
    p.Gain = 1.0f;
    const float h = CurveHeightAt(p, row, 1.0f - p.Amount);
    p.CurveHeight = h;
    if (normalize) {
        p.Gain = 1.0f / (p.Amount + h);
        if (antialiasing) p.Gain *= p.OutputScale;
    } else {
        p.SaturationLevel = p.Amount + h;
    }
}

void KShapeFunction::ProcessChannel(KShapeState* state, const float* in, float* out, int32_t count, double mixStart,
                                    double mixStep) {
    if (std::fabs(mixStep) < kUnchanged) {
        Parameters.Mix = static_cast<float>(mixStart);
        ShapeKernel(&Parameters, state, in, out, count);
        return;
    }
    double mix = mixStart;
    for (int32_t i = 0; i < count; ++i) {
        Parameters.Mix = static_cast<float>(mix);
        out[i] = ProcessSample(*this, state, in[i]);
        mix += mixStep;
    }
}

void KShapeFunction::RampChannel(KShapeState* state, const float* in, float* out, int32_t count, double mixStart,
                                 double mixStep, double gainStart, double gainStep, double evenStart, double evenStep) {
    double mix = mixStart, gain = gainStart, even = evenStart;
    for (int32_t i = 0; i < count; ++i) {
        Parameters.Mix = static_cast<float>(mix);
        Parameters.EvenHarmonics = static_cast<float>(even);
        const float x = static_cast<float>(gain) * in[i];
        out[i] = ProcessSample(*this, state, x);
        mix += mixStep;
        even += evenStep;
        gain += gainStep;
    }
}

void KShapeFunction::GlideChannels(const float* const* inputs, float* const* outputs, int32_t count, int32_t channels,
                                   double mixStart, double mixStep, double gainStart, double gainStep, double evenStart,
                                   double evenStep) {
    // The same per-sample values as RampChannel, the ramps walked in the
    // same order (once for all channels: every channel walks the same
    // values), handed to the glide kernel a run at a time.
    constexpr int32_t kRun = 256;
    float x[kRun], gains[kRun], mixes[kRun], evens[kRun];
    double mix = mixStart, gain = gainStart, even = evenStart;
    for (int32_t start = 0; start < count; start += kRun) {
        const int32_t m = std::min(kRun, count - start);
        WalkRamp(mix, mixStep, mixes, m);
        WalkRamp(even, evenStep, evens, m);
        WalkRamp(gain, gainStep, gains, m);
        for (int32_t c = 0; c < channels; ++c) {
            KVec::Mul(gains, inputs[c] + start, x, m);
            GlideKernel(&Parameters, x, mixes, evens, outputs[c] + start, m);
        }
        // The parameters keep the last sample's amounts, as the per-sample
        // walk leaves them.
        Parameters.Mix = mixes[m - 1];
        Parameters.EvenHarmonics = evens[m - 1];
    }
}

void KShapeFunction::ProcessGliding(KShapeState* states, const float* const* inputs, float* const* outputs,
                                    int32_t count, int32_t channels, double mixStart, double mixStep, double gainStart,
                                    double gainStep, double evenStart, double evenStep) {
    if (count < 1 || channels < 1) return;
    if (GlideKernel != nullptr) {
        GlideChannels(inputs, outputs, count, channels, mixStart, mixStep, gainStart, gainStep, evenStart, evenStep);
        return;
    }
    for (int32_t c = 0; c < channels; ++c)
        RampChannel(&states[c], inputs[c], outputs[c], count, mixStart, mixStep, gainStart, gainStep, evenStart,
                    evenStep);
}

void KShapeFunction::ProcessGained(KShapeState* states, const float* const* inputs, float* const* outputs,
                                   int32_t count, int32_t channels, double gainStart, double gainStep) {
    const bool gainRamp = std::fabs(gainStep) >= kUnchanged;
    for (int32_t c = 0; c < channels; ++c) {
        float* out = outputs[c];
        if (gainRamp)
            shapeops::MultiplyRamp(inputs[c], out, count, gainStart, gainStep);
        else
            shapeops::MultiplyConstant(inputs[c], out, count, static_cast<float>(gainStart));
        ShapeKernel(&Parameters, &states[c], out, out, count);
    }
}
