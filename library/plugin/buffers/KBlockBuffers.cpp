#include "plugin/buffers/KBlockBuffers.h"

#include "core/math/KDecibels.h"
#include "dsp/simd/vector/VectorF32InPlace.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"
#include "plugin/buffers/KRestingGain.h"
#include "plugin/parameters/kinds/KParameterDouble.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>

namespace KBlockBuffers {

namespace {

constexpr double kTiny = 1e-10;

// The gain's ramp for the block, through its kept resting answer when there is one.
bool GainRamp(KParameterDouble& gain, KRestingGain* rest, int32_t count, double& start, double& step, double scale) {
    return rest != nullptr ? rest->GetRamp(gain, count, start, step, scale) : gain.GetRamp(count, start, step, scale);
}

// Whether MultiplyByRamp in place leaves the samples as they are: a step
// that rounds to less than kTiny and a start that rounds to exactly 1 (the
// floats next to 1 lie much further from it than kTiny).
bool LeavesInPlace(double start, double step) {
    return std::fabs(static_cast<double>(static_cast<float>(step))) < kTiny && static_cast<float>(start) == 1.0f;
}

void ChannelByParameter(KParameterDouble& gain, KRestingGain* rest, const float* source, float* destination,
                        int32_t count, double scale, bool add) {
    double start = 1.0, step = 0.0;
    GainRamp(gain, rest, count, start, step, scale);
    MultiplyByRamp(source, destination, count, start, step, add);
}

void InPlaceByParameter(KParameterDouble& gain, KRestingGain* rest, int32_t channels, float* const* buffers,
                        int32_t count, double scale) {
    double start = 1.0, step = 0.0;
    GainRamp(gain, rest, count, start, step, scale);
    if (LeavesInPlace(start, step)) return;
    for (int32_t c = 0; c < channels; ++c) MultiplyByRamp(buffers[c], buffers[c], count, start, step, false);
}

void InPlaceByParameterPower(KParameterDouble& gain, KRestingGain* rest, int32_t channels, float* const* buffers,
                             int32_t count, double scale, double exponent) {
    double s = 1.0, d = 0.0;
    if (GainRamp(gain, rest, count, s, d, scale) && count > 0) {
        const double from = std::exp(exponent * std::log(s));
        const double to = std::exp(exponent * std::log(s + d * count));
        const double step = (to - from) / count;
        for (int32_t c = 0; c < channels; ++c) MultiplyByRamp(buffers[c], buffers[c], count, from, step, false);
    } else if (std::fabs(s - 1.0) >= kTiny) {
        const float g = static_cast<float>(std::exp(exponent * std::log(s)));
        for (int32_t c = 0; c < channels; ++c) SimdKernels::ScaleKeepingRules(buffers[c], buffers[c], count, g);
    }
}

void IntoByParameter(KParameterDouble& gain, KRestingGain* rest, int32_t channels, float* const* source,
                     float* const* destination, int32_t count, double scale, bool add) {
    double start = 1.0, step = 0.0;
    GainRamp(gain, rest, count, start, step, scale);
    for (int32_t c = 0; c < channels; ++c) MultiplyByRamp(source[c], destination[c], count, start, step, add);
}

// A position ramp from the ramp start to the processing value that never
// leaves -1 .. 1; the ramp start moves to the value.
void PositionRamp(KParameterDouble& position, double offset, double delta, int32_t count, float& start, float& step) {
    const double v = position.GetProcessingValue();
    const double r = std::clamp(position.GetRampStart() + offset, -1.0, 1.0);
    position.MoveRampStart(v);
    const double total = delta > 0.0 ? std::min(1.0 - r, delta) : std::max(-1.0 - r, delta);
    start = static_cast<float>(r);
    step = static_cast<float>(total / count);
}

void CentrePass(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut, int32_t count, bool add) {
    if (add) {
        SimdKernels::AddInto(leftOut, leftIn, count);
        SimdKernels::AddInto(rightOut, rightIn, count);
        return;
    }
    if (leftIn != leftOut) KVec::Move(leftIn, leftOut, count);
    if (rightIn != rightOut) KVec::Move(rightIn, rightOut, count);
}

// The rendered curve when there is one, else scratch filled with the constant.
float* RenderedOrConstant(float* rendered, double value, float* scratch, int32_t count) {
    if (rendered != nullptr) return rendered;
    KVec::Set(static_cast<float>(value), scratch, count);
    return scratch;
}

void CopyOrAdd(int32_t channels, float* const* input, float* const* output, int32_t count, bool add) {
    for (int32_t c = 0; c < channels; ++c) {
        if (add) {
            SimdKernels::AddInto(output[c], input[c], count);
        } else if (input[c] != output[c]) {
            KVec::Move(input[c], output[c], count);
        }
    }
}

// Every channel times the constant g, added to the output or written over it.
void ScaleOrAdd(int32_t channels, float* const* input, float* const* output, int32_t count, float g, bool add) {
    for (int32_t c = 0; c < channels; ++c) {
        if (add) {
            SimdKernels::VectorF32_11(output[c], input[c], count, g);
        } else {
            SimdKernels::ScaleKeepingRules(input[c], output[c], count, g);
        }
    }
}

// The stereo panorama at position pos[i] (-1 left .. 1 right) with the gain
// gainAt(i, pos[i]), added to the output or written over it.
template <class Gain>
void PanStereo(float* const* input, float* const* output, const float* pos, int32_t count, bool add, Gain gainAt) {
    for (int32_t i = 0; i < count; ++i) {
        const float l = input[0][i], r = input[1][i], p = pos[i];
        const float k = gainAt(i, p);
        const float lo = p >= 0.0f ? k * (1.0f - p) * l : k * (l - p * r);
        const float ro = p >= 0.0f ? k * (r + p * l) : k * (1.0f + p) * r;
        if (add) {
            output[0][i] += lo;
            output[1][i] += ro;
        } else {
            output[0][i] = lo;
            output[1][i] = ro;
        }
    }
}

}  // namespace

void MoveChannelBuffers(int32_t channels, float* const* source, float* const* destination, int32_t count) {
    for (int32_t c = 0; c < channels; ++c) {
        if (source[c] != destination[c]) KVec::Move(source[c], destination[c], count);
    }
}

void ZeroChannelBuffers(int32_t channels, float* const* buffers, int32_t count) {
    for (int32_t c = 0; c < channels; ++c) KVec::Zero(buffers[c], count);
}

void MultiplyByRamp(const float* source, float* destination, int32_t count, double start, double step, bool add) {
    const double s = static_cast<float>(start);
    const double d = static_cast<float>(step);
    if (add) {
        if (std::fabs(d) >= kTiny) {
            SimdKernels::VectorF32_12(destination, source, count, s, d);
        } else if (std::fabs(s) >= kTiny) {
            SimdKernels::VectorF32_11(destination, source, count, static_cast<float>(s));
        }
        return;
    }
    if (std::fabs(d) >= kTiny) {
        SimdKernels::VectorF32_10(destination, source, count, s, d);
    } else if (std::fabs(s - 1.0) >= kTiny) {
        SimdKernels::ScaleKeepingRules(source, destination, count, static_cast<float>(s));
    } else if (destination != source) {
        KVec::Move(source, destination, count);
    }
}

void MultiplyChannelByParameter(KParameterDouble& gain, const float* source, float* destination, int32_t count,
                                double scale, bool add) {
    ChannelByParameter(gain, nullptr, source, destination, count, scale, add);
}

void MultiplyByParameter(KParameterDouble& gain, int32_t channels, float* const* buffers, int32_t count, double scale) {
    InPlaceByParameter(gain, nullptr, channels, buffers, count, scale);
}

void MultiplyByParameter(KParameterDouble& gain, int32_t channels, float* const* buffers, int32_t count, double scale,
                         double exponent) {
    InPlaceByParameterPower(gain, nullptr, channels, buffers, count, scale, exponent);
}

void MultiplyByParameterInto(KParameterDouble& gain, int32_t channels, float* const* source, float* const* destination,
                             int32_t count, double scale, bool add) {
    IntoByParameter(gain, nullptr, channels, source, destination, count, scale, add);
}

// With the resting answers a gain that rests at unity returns before any
// other work: in place it leaves the samples as they are.
void MultiplyChannelByParameter(KParameterDouble& gain, KRestingGain& rest, const float* source, float* destination,
                                int32_t count, double scale, bool add) {
    if (count > 0 && !add && source == destination && rest.RestsAtUnity(gain, scale)) return;
    ChannelByParameter(gain, &rest, source, destination, count, scale, add);
}

void MultiplyByParameter(KParameterDouble& gain, KRestingGain& rest, int32_t channels, float* const* buffers,
                         int32_t count, double scale) {
    if (count > 0 && rest.RestsAtUnity(gain, scale)) return;
    InPlaceByParameter(gain, &rest, channels, buffers, count, scale);
}

void MultiplyByParameter(KParameterDouble& gain, KRestingGain& rest, int32_t channels, float* const* buffers,
                         int32_t count, double scale, double exponent) {
    if (count > 0 && rest.RestsAtUnity(gain, scale)) return;
    InPlaceByParameterPower(gain, &rest, channels, buffers, count, scale, exponent);
}

void MultiplyByParameterInto(KParameterDouble& gain, KRestingGain& rest, int32_t channels, float* const* source,
                             float* const* destination, int32_t count, double scale, bool add) {
    if (count > 0 && !add && rest.RestsAtUnity(gain, scale)) {
        CopyChannelBuffers(channels, source, destination, count);
        return;
    }
    IntoByParameter(gain, &rest, channels, source, destination, count, scale, add);
}

void ApplyPanorama(KParameterDouble& position, const float* leftIn, const float* rightIn, float* leftOut,
                   float* rightOut, int32_t count, bool add) {
    const double v = position.GetProcessingValue();
    const double delta = v - position.GetRampStart();
    if (std::fabs(delta) >= kTiny) {
        float start = 0.0f, step = 0.0f;
        PositionRamp(position, 0.0, delta, count, start, step);
        SimdKernels::VectorF32_33(leftOut, rightOut, leftIn, rightIn, count, 1.0f, 0.0f, start, step, add, nullptr);
        return;
    }
    const double p = std::clamp(v, -1.0, 1.0);
    if (std::fabs(p) >= kTiny) {
        SimdKernels::VectorF32_32(leftOut, rightOut, leftIn, rightIn, count, 1.0f, static_cast<float>(p), add, nullptr);
    } else {
        CentrePass(leftIn, rightIn, leftOut, rightOut, count, add);
    }
}

namespace {

// The law's factor against 6 dB (ln 2, the 6 dB of no law).
double LawFactor(double lawDecibels) { return std::exp(lawDecibels * kNeperPerDecibel - 0.6907755278982137); }
bool FactorIsPlain(double k) { return std::fabs(k - 1.0) < 1e-5; }

}  // namespace

bool PanoramaLawIsPlain(double lawDecibels) { return FactorIsPlain(LawFactor(lawDecibels)); }

void ApplyPanoramaWithLaw(KParameterDouble& position, KParameterDouble& law, const float* leftIn, const float* rightIn,
                          float* leftOut, float* rightOut, int32_t count, bool add) {
    const double k = LawFactor(law.GetProcessingValue());
    if (FactorIsPlain(k)) {
        ApplyPanorama(position, leftIn, rightIn, leftOut, rightOut, count, add);
        return;
    }
    const float kf = static_cast<float>(k);
    const double v = position.GetProcessingValue();
    const double delta = v - position.GetRampStart();
    if (std::fabs(delta) >= kTiny) {
        float start = 0.0f, step = 0.0f;
        PositionRamp(position, 0.0, delta, count, start, step);
        SimdKernels::VectorF32_35(leftOut, rightOut, leftIn, rightIn, count, 1.0f, 0.0f, start, step, kf, 0.0f, add,
                                  nullptr);
        return;
    }
    const double p = std::clamp(v, -1.0, 1.0);
    if (std::fabs(p) >= kTiny) {
        SimdKernels::VectorF32_34(leftOut, rightOut, leftIn, rightIn, count, 1.0f, static_cast<float>(p), kf, add,
                                  nullptr);
    } else {
        CentrePass(leftIn, rightIn, leftOut, rightOut, count, add);
    }
}

void ApplyGainAndPanorama(KParameterDouble& gain, KParameterDouble& position, int32_t channels, float* const* input,
                          float* const* output, int32_t count, double scale, double positionOffset, bool add) {
    if (channels != 2) {
        MultiplyByParameterInto(gain, channels, input, output, count, scale, add);
        return;
    }
    const double v = position.GetProcessingValue();
    const double delta = v - position.GetRampStart();
    double gs = 1.0, gd = 0.0;
    if (std::fabs(delta) >= kTiny) {
        float start = 0.0f, step = 0.0f;
        PositionRamp(position, positionOffset, delta, count, start, step);
        gain.GetRamp(count, gs, gd, scale);
        SimdKernels::VectorF32_33(output[0], output[1], input[0], input[1], count, static_cast<float>(gs),
                                  static_cast<float>(gd), start, step, add, nullptr);
        return;
    }
    const double p = std::clamp(v + positionOffset, -1.0, 1.0);
    if (std::fabs(p) < kTiny) {
        MultiplyByParameterInto(gain, channels, input, output, count, scale, add);
        return;
    }
    if (gain.GetRamp(count, gs, gd, scale)) {
        SimdKernels::VectorF32_33(output[0], output[1], input[0], input[1], count, static_cast<float>(gs),
                                  static_cast<float>(gd), static_cast<float>(p), 0.0f, add, nullptr);
    } else {
        SimdKernels::VectorF32_32(output[0], output[1], input[0], input[1], count, static_cast<float>(gs),
                                  static_cast<float>(p), add, nullptr);
    }
}

void ApplyWidth(KParameterDouble& width, int32_t channels, float* const* buffers, int32_t count, bool normalise) {
    if (channels < 2) return;
    const double w = width.GetProcessingValue();
    const double r = width.GetRampStart();
    if (WidthRests(w, r)) return;
    if (std::fabs(w - r) >= kTiny) {
        width.MoveRampStart(w);
        SimdKernels::VectorF32_38(buffers[0], buffers[1], buffers[0], buffers[1], count, 1.0 + r, (w - r) / count,
                                  normalise);
    } else {
        SimdKernels::VectorF32_37(buffers[0], buffers[1], buffers[0], buffers[1], count, static_cast<float>(1.0 + w),
                                  normalise);
    }
}

double ModulatedValue(const KRangedValue& value, double min, double max, double baseValue, double modulation,
                      KModulationDomain domain, bool circular) {
    double x = max != min ? (baseValue - min) / (max - min) : 0.0;
    x = std::max(std::min(x, 1.0), 0.0);
    const double c = value.Curve(x);
    double moved;
    if (domain == KModulationDomain::LinearFrequency) {
        double f = std::exp(c * 6.907755278982137 + 2.995732273553991);
        f = std::min(f + 10000.0 * modulation, 20000.0);
        f = std::max(f, 20.0);
        moved = std::log(f) * 0.14476482730108395 - 0.4336766652213271;
    } else {
        moved = c + modulation;
    }
    if (circular) {
        moved = (moved + 10.0) - std::floor(moved + 10.0);
    } else {
        moved = std::max(std::min(moved, 1.0), 0.0);
    }
    return min + (max - min) * value.InverseCurve(moved);
}

double WidthCompensationDb(double width) { return width < 0.0 ? -2.3 * width : 0.55 * width * width - 4.85 * width; }

void ApplyModulatedVolume(int32_t channels, float* renderedDb, double valueDb, float* const* input,
                          float* const* output, int32_t count, float factor, int32_t channelLimit) {
    const int32_t n = std::min(channels, channelLimit);
    const bool scaled = std::fabs(factor - 1.0) >= kTiny;
    if (renderedDb != nullptr) {
        SimdKernels::ScaleKeepingRules(renderedDb, renderedDb, count, kNeperPerDecibelF);
        KVec::ExpInPlace(renderedDb, count);
        for (int32_t c = 0; c < n; ++c) {
            SimdKernels::Multiply(output[c], input[c], renderedDb, count);
            if (scaled) SimdKernels::ScaleKeepingRules(output[c], output[c], count, factor);
        }
        return;
    }
    const float v = static_cast<float>(valueDb);
    if (scaled || std::fabs(v) >= kTiny) {
        const float g = static_cast<float>(DecibelsToGain(v)) * factor;
        for (int32_t c = 0; c < n; ++c) { SimdKernels::ScaleKeepingRules(input[c], output[c], count, g); }
    } else {
        for (int32_t c = 0; c < n; ++c) {
            if (input[c] != output[c]) KVec::Move(input[c], output[c], count);
        }
    }
}

void ApplyModulatedGain(int32_t channels, float* rendered, double value, float* const* input, float* const* output,
                        int32_t count, bool add) {
    if (rendered != nullptr) {
        SimdKernels::Square(rendered, rendered, count);
        for (int32_t c = 0; c < channels; ++c) {
            if (add) {
                KVec::AddProduct(input[c], rendered, output[c], count);
            } else {
                SimdKernels::Multiply(output[c], input[c], rendered, count);
            }
        }
        return;
    }
    const float a = static_cast<float>(value);
    if (std::fabs(a - 1.0) >= kTiny) {
        ScaleOrAdd(channels, input, output, count, a * a, add);
    } else {
        CopyOrAdd(channels, input, output, count, add);
    }
}

void ApplyModulatedPanorama(int32_t channels, float* renderedPosition, double position, float* renderedLaw,
                            double lawDb, float* const* input, float* const* output, int32_t count, bool add,
                            float* scratchPosition) {
    if (channels != 2) {
        CopyOrAdd(channels, input, output, count, add);
        return;
    }
    if (renderedPosition == nullptr && renderedLaw == nullptr) {
        const float p = static_cast<float>(position);
        if (std::fabs(p) >= kTiny) {
            const float w6 = static_cast<float>(lawDb) - 6.0f;
            const float k = static_cast<float>(DecibelsToGain(w6));
            SimdKernels::VectorF32_34(output[0], output[1], input[0], input[1], count, 1.0f, p, k, add, nullptr);
        } else {
            CentrePass(input[0], input[1], output[0], output[1], count, add);
        }
        return;
    }
    float* pos = RenderedOrConstant(renderedPosition, position, scratchPosition, count);
    if (renderedLaw == nullptr) {
        // A steady law: its factor once, in the same float steps as per sample.
        const float c = std::exp((static_cast<float>(lawDb) - 6.0f) * kNeperPerDecibelF);
        PanStereo(input, output, pos, count, add, [c](int32_t, float p) { return 1.0f + (c - 1.0f) * std::fabs(p); });
        return;
    }
    float* law = renderedLaw;
    SimdKernels::AddConstant(law, law, count, -6.0f);
    SimdKernels::ScaleKeepingRules(law, law, count, kNeperPerDecibelF);
    KVec::ExpInPlace(law, count);
    PanStereo(input, output, pos, count, add,
              [law](int32_t i, float p) { return 1.0f + (law[i] - 1.0f) * std::fabs(p); });
}

void ApplyModulatedGainAndPanorama(int32_t channels, float* renderedGain, double gain, float* renderedPosition,
                                   double position, float* const* input, float* const* output, int32_t count, bool add,
                                   float* scratchGain, float* scratchPosition) {
    if (channels != 2) {
        ApplyModulatedGain(channels, renderedGain, gain, input, output, count, add);
        return;
    }
    if (renderedGain == nullptr && renderedPosition == nullptr) {
        const float g = static_cast<float>(gain);
        const float p = static_cast<float>(position);
        if (std::fabs(p) >= kTiny) {
            SimdKernels::VectorF32_32(output[0], output[1], input[0], input[1], count, g * g, p, add, nullptr);
        } else if (std::fabs(g - 1.0) >= kTiny) {
            ScaleOrAdd(2, input, output, count, g * g, add);
        } else {
            CentrePass(input[0], input[1], output[0], output[1], count, add);
        }
        return;
    }
    float* g = RenderedOrConstant(renderedGain, gain, scratchGain, count);
    SimdKernels::Square(g, g, count);
    float* pos = RenderedOrConstant(renderedPosition, position, scratchPosition, count);
    PanStereo(input, output, pos, count, add, [g](int32_t i, float) { return g[i]; });
}

void ApplyModulatedWidth(int32_t channels, const float* rendered, double width, float* const* buffers, int32_t count,
                         int32_t chunkLength) {
    if (channels < 2) return;
    auto run = [&](int32_t offset, int32_t n, float w) {
        float* l = buffers[0] + offset;
        float* r = buffers[1] + offset;
        SimdKernels::VectorF32_37(l, r, l, r, n, 1.0f + w, 0);
        const float g = static_cast<float>(std::exp(WidthCompensationDb(w) * kNeperPerDecibel));
        SimdKernels::ScaleKeepingRules(l, l, n, g);
        SimdKernels::ScaleKeepingRules(r, r, n, g);
    };
    if (rendered != nullptr) {
        const int32_t chunk = std::max(chunkLength, 1);
        for (int32_t offset = 0; offset < count; offset += chunk)
            run(offset, std::min(chunk, count - offset), rendered[offset]);
        return;
    }
    const float w = static_cast<float>(width);
    if (std::fabs(w) >= kTiny) run(0, count, w);
}

}  // namespace KBlockBuffers
