#pragma once
// Float vector kernels, slots 34 to 84 (VectorF32_01 ... VectorF32_51; slot
// 84 is the linear curve segment, declared in CurveSegmentKernels.h) and the
// meter extremes and the constant gain, slots 157 to 159 (VectorF32_52 ...
// VectorF32_54), the detectors' and followers' passes, slots 160 to 169
// (VectorF32_55 ... VectorF32_64), the clamp with its peak, slot 170
// (VectorF32_65), the moving sum's run, slot 171 (VectorF32_66), and the
// follower's linked stereo passes, slots 172 and 173 (VectorF32_67,
// VectorF32_68).
//
// Conventions:
//  - Outputs come first, then inputs, the count, then scalars. x is input[i];
//    a and b are the elements of the inputs so named; "first = second = v"
//    writes v to both outputs.
//  - Buffers need no alignment. A count of 0 or less touches nothing. Output
//    and input may be the same buffer unless noted.
//  - fl(v) is v rounded to float. Ramps start + i*step are walked in double
//    lanes (see SimdRamp.h), so a block cut in two matches the whole block
//    up to the last bits.
//  - No kernel allocates, locks or calls the system: all may run on the
//    audio thread.
//  - Call a kernel by its name (below) or its slot identifier; both call
//    through the kernel table.
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

// Slot order and signatures, as the kernel table needs them.
// clang-format off
#define VEXHOLT_KERNELS_VECTOR_F32(X) VEXHOLT_KERNELS_VECTOR_F32_LOOPS(X) VEXHOLT_KERNELS_VECTOR_F32_OTHERS(X)
// The kernels whose wide builds compile their base loops again (VectorF32LoopBodies.h).
#define VEXHOLT_KERNELS_VECTOR_F32_LOOPS(X)                                                                    \
  X(VectorF32_06, void, (float* output, const float* input, int32_t count, float lower, float upper),          \
    (output, input, count, lower, upper))                                                                      \
  X(VectorF32_11, void, (float* output, const float* input, int32_t count, float gain), (output, input, count, gain)) \
  X(VectorF32_15, void, (float* output, const float* input, int32_t count, float factor, float addend),        \
    (output, input, count, factor, addend))                                                                    \
  X(VectorF32_28, void, (float* output, const float* const* channels, int32_t channelCount, int32_t count, float gain), \
    (output, channels, channelCount, count, gain))                                                             \
  X(VectorF32_52, float, (const float* input, int32_t count), (input, count))                                  \
  X(VectorF32_53, float, (const float* input, int32_t count, float start), (input, count, start))                \
  X(VectorF32_54, void, (float* output, const float* input, int32_t count, float gain), (output, input, count, gain)) \
  X(VectorF32_20, void, (float* output, const float* a, const float* b, int32_t count, float gain),            \
    (output, a, b, count, gain))                                                                               \
  X(VectorF32_21, void, (float* output, const float* a, const float* b, int32_t count, float gain),            \
    (output, a, b, count, gain))                                                                               \
  X(VectorF32_29, void, (float* output, const float* input, int32_t count), (output, input, count))            \
  X(VectorF32_55, void, (float* output, const float* a, const float* b, int32_t count), (output, a, b, count)) \
  X(VectorF32_56, void, (float* output, const float* input, int32_t count), (output, input, count))            \
  X(VectorF32_57, void, (float* output, const float* input, int32_t count, float addend), (output, input, count, addend)) \
  X(VectorF32_58, void, (float* output, const float* input, int32_t count, float level), (output, input, count, level)) \
  X(VectorF32_59, void, (float* output, const float* input, int32_t count, float gain, float level),           \
    (output, input, count, gain, level))                                                                       \
  X(VectorF32_60, void, (float* output, const float* a, const float* b, int32_t count, float gain),            \
    (output, a, b, count, gain))                                                                               \
  X(VectorF32_61, void, (float* output, const float* input, int32_t count), (output, input, count))            \
  X(VectorF32_62, void, (float* output, const float* input, int32_t count, float addend), (output, input, count, addend)) \
  X(VectorF32_63, void, (float* output, const float* level, const float* curve, int32_t count, float weight, float dry), \
    (output, level, curve, count, weight, dry))                                                                \
  X(VectorF32_64, void, (float* output, float* meter, const float* level, const float* curve, int32_t count,   \
    float weight, float meterWeight, float dry), (output, meter, level, curve, count, weight, meterWeight, dry)) \
  X(VectorF32_65, float, (float* output, const float* input, int32_t count, float lower, float upper),         \
    (output, input, count, lower, upper))                                                                      \
  X(VectorF32_66, double, (float* output, float* ring, const float* input, int32_t count, double sum, float gain), \
    (output, ring, input, count, sum, gain))                                                                   \
  X(VectorF32_67, float, (float* levels, float* roots, const float* a, const float* b, int32_t count, float gain, \
    bool peak), (levels, roots, a, b, count, gain, peak))                                                      \
  X(VectorF32_68, void, (float* first, float* second, float* meter, const float* firstIn,                    \
    const float* secondIn, const float* level, const float* curve, int32_t count, float weight,              \
    float meterWeight, float dry),                                                                             \
    (first, second, meter, firstIn, secondIn, level, curve, count, weight, meterWeight, dry))
// The kernels whose wide builds run the base build.
#define VEXHOLT_KERNELS_VECTOR_F32_OTHERS(X)                                                                   \
  X(VectorF32_01, uint8_t, (const float* buffer, int32_t count, float threshold), (buffer, count, threshold))  \
  X(VectorF32_02, void, (float* buffer, int32_t count), (buffer, count))                                       \
  X(VectorF32_03, double, (float* buffer, int32_t count, double start, double step), (buffer, count, start, step)) \
  X(VectorF32_04, void, (float* output, const float* input, int32_t count), (output, input, count))            \
  X(VectorF32_05, void, (float* output, const float* input, int32_t count, float value), (output, input, count, value)) \
  X(VectorF32_07, void, (float* first, float* second, const float* input, int32_t count), (first, second, input, count)) \
  X(VectorF32_08, void, (float* output, const float* input, int32_t count, int32_t stride), (output, input, count, stride)) \
  X(VectorF32_09, void, (float* output, const float* input, int32_t count, int32_t stride), (output, input, count, stride)) \
  X(VectorF32_10, double, (float* output, const float* input, int32_t count, double start, double step),       \
    (output, input, count, start, step))                                                                       \
  X(VectorF32_12, void, (float* output, const float* input, int32_t count, double start, double step),         \
    (output, input, count, start, step))                                                                       \
  X(VectorF32_13, void, (float* output, const float* input, int32_t count, float offset, float scale),         \
    (output, input, count, offset, scale))                                                                     \
  X(VectorF32_14, void, (float* output, const float* input, int32_t count, float offset, float scale, float lower, float upper), \
    (output, input, count, offset, scale, lower, upper))                                                       \
  X(VectorF32_16, void, (float* first, float* second, const float* input, int32_t count, float gain),          \
    (first, second, input, count, gain))                                                                       \
  X(VectorF32_17, void, (float* first, float* second, const float* input, int32_t count, float gain),          \
    (first, second, input, count, gain))                                                                       \
  X(VectorF32_18, void, (float* first, float* second, const float* a, const float* b, int32_t count),          \
    (first, second, a, b, count))                                                                              \
  X(VectorF32_19, void, (float* first, float* second, const float* a, const float* b, int32_t count),          \
    (first, second, a, b, count))                                                                              \
  X(VectorF32_22, void, (float* output, const float* a, const float* b, int32_t count, float gainA, float gainB), \
    (output, a, b, count, gainA, gainB))                                                                       \
  X(VectorF32_23, void, (float* output, const float* input, int32_t count, float outputGain, float inputGain), \
    (output, input, count, outputGain, inputGain))                                                             \
  X(VectorF32_24, void, (float* output, const float* a, const float* b, int32_t count, double aStart, double aStep, \
    double bStart, double bStep), (output, a, b, count, aStart, aStep, bStart, bStep))                         \
  X(VectorF32_25, void, (float* output, const float* a, const float* b, int32_t count), (output, a, b, count)) \
  X(VectorF32_26, void, (float* output, const float* input, int32_t count), (output, input, count))            \
  X(VectorF32_27, void, (float* output, const float* const* channels, int32_t channelCount, int32_t count),    \
    (output, channels, channelCount, count))                                                                   \
  X(VectorF32_30, void, (float* first, float* second, const float* a, const float* b, int32_t count),          \
    (first, second, a, b, count))                                                                              \
  X(VectorF32_31, void, (float* first, float* second, const float* a, const float* b, int32_t count),          \
    (first, second, a, b, count))                                                                              \
  X(VectorF32_32, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gain, float pan, uint8_t accumulate, const float* gains),                                            \
    (outLeft, outRight, inLeft, inRight, count, gain, pan, accumulate, gains))                                 \
  X(VectorF32_33, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gainStart, float gainStep, float panStart, float panStep, uint8_t accumulate, const float* gains),   \
    (outLeft, outRight, inLeft, inRight, count, gainStart, gainStep, panStart, panStep, accumulate, gains))    \
  X(VectorF32_34, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gain, float pan, float law, uint8_t accumulate, const float* gains),                                 \
    (outLeft, outRight, inLeft, inRight, count, gain, pan, law, accumulate, gains))                            \
  X(VectorF32_35, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gainStart, float gainStep, float panStart, float panStep, float lawStart, float lawStep,             \
    uint8_t accumulate, const float* gains),                                                                   \
    (outLeft, outRight, inLeft, inRight, count, gainStart, gainStep, panStart, panStep, lawStart, lawStep,     \
     accumulate, gains))                                                                                       \
  X(VectorF32_36, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gain, float pan, float width, uint8_t accumulate, const float* gains),                               \
    (outLeft, outRight, inLeft, inRight, count, gain, pan, width, accumulate, gains))                          \
  X(VectorF32_37, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float width, uint8_t compensate), (outLeft, outRight, inLeft, inRight, count, width, compensate))          \
  X(VectorF32_38, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    double widthStart, double widthStep, uint8_t compensate),                                                  \
    (outLeft, outRight, inLeft, inRight, count, widthStart, widthStep, compensate))                            \
  X(VectorF32_39, void, (float* first, float* second, int32_t count), (first, second, count))                  \
  X(VectorF32_40, void, (float* output, const float* input, int32_t count, int32_t length, uint8_t clamp),     \
    (output, input, count, length, clamp))                                                                     \
  X(VectorF32_41, void, (float* output, const float* input, int32_t count, double ratio), (output, input, count, ratio)) \
  X(VectorF32_42, void, (float* target, int32_t count, float value, float amount), (target, count, value, amount)) \
  X(VectorF32_43, void, (float* target, int32_t count, float value, float amount), (target, count, value, amount)) \
  X(VectorF32_44, void, (float* target, int32_t count, float value, float amount), (target, count, value, amount)) \
  X(VectorF32_45, void, (float* target, int32_t count, float value, float amount), (target, count, value, amount)) \
  X(VectorF32_46, void, (float* target, const float* source, int32_t count, float amount), (target, source, count, amount)) \
  X(VectorF32_48, void, (float* target, const float* source, int32_t count, float amount), (target, source, count, amount)) \
  X(VectorF32_49, void, (float* target, const float* source, int32_t count, float amount), (target, source, count, amount)) \
  X(VectorF32_50, void, (float* target, const float* source, int32_t count, float amount), (target, source, count, amount))
// clang-format on

namespace SimdKernels {

VEXHOLT_KERNELS_VECTOR_F32(VEXHOLT_SIMD_DECLARE_CALLER)
// Slot 80 has the signature of a target kernel (see ModulateAdd).
VEXHOLT_SIMD_DECLARE_CALLER(VectorF32_47, void, (float* target, const float* source, int32_t count, float amount),
                            (target, source, count, amount))

// ---- what each kernel computes ----

// 1 if some |x| >= threshold (NaN never counts), else 0.
inline constexpr auto& AnyMagnitudeAtLeast = VectorF32_01;
// buffer[i] = -buffer[i], by flipping the sign bit (NaN and 0 included).
inline constexpr auto& FlipSigns = VectorF32_02;
// buffer[i] = fl(start + i*step); returns start + count*step.
inline constexpr auto& FillRamp = VectorF32_03;
// output = x - floor(x).
inline constexpr auto& FractionalPart = VectorF32_04;
// output = value - x.
inline constexpr auto& SubtractFromConstant = VectorF32_05;
// output = max(min(x, upper), lower): NaN gives upper, lower > upper gives lower.
inline constexpr auto& ClampBetween = VectorF32_06;
// first[k] = input[2k], second[k] = input[2k + 1] for the count/2 pairs.
inline constexpr auto& Deinterleave = VectorF32_07;
// output[i] = input[i*stride].
inline constexpr auto& GatherStrided = VectorF32_08;
// output[i] += input[i*stride].
inline constexpr auto& AddStrided = VectorF32_09;
// output = x * fl(start + i*step); returns start + count*step.
inline constexpr auto& MultiplyByRamp = VectorF32_10;
// output += x * gain.
inline constexpr auto& MultiplyAddConstant = VectorF32_11;
// output += x * fl(start + i*step).
inline constexpr auto& MultiplyAddRamp = VectorF32_12;
// output = (x + offset) * scale.
inline constexpr auto& OffsetThenScale = VectorF32_13;
// output = max(min((x + offset) * scale, upper), lower): NaN gives upper at
// every level, as in ClampBetween.
inline constexpr auto& OffsetScaleClamp = VectorF32_14;
// output = x * factor + addend.
inline constexpr auto& ScaleThenOffset = VectorF32_15;
// first = second = x * gain.
inline constexpr auto& ScaleToBoth = VectorF32_16;
// first += x * gain; second += x * gain (in that order: one array as both
// outputs gets the product twice, at every level).
inline constexpr auto& MultiplyAddConstantToBoth = VectorF32_17;
// first = second = a * b.
inline constexpr auto& MultiplyToBoth = VectorF32_18;
// first += a * b; second += a * b (one array as both: added twice).
inline constexpr auto& MultiplyAddToBoth = VectorF32_19;
// output = (a * gain) * b.
inline constexpr auto& MultiplyScaled = VectorF32_20;
// output += (a * gain) * b.
inline constexpr auto& MultiplyAddScaled = VectorF32_21;
// output = b * gainB + a * gainA.
inline constexpr auto& WeightedSum = VectorF32_22;
// output = x * inputGain + output * outputGain.
inline constexpr auto& BlendInto = VectorF32_23;
// output = fl(bStart + i*bStep) * b + fl(aStart + i*aStep) * a.
inline constexpr auto& WeightedSumRamped = VectorF32_24;
// count complex (re, im) pairs: output = a * conj(b).
inline constexpr auto& MultiplyConjugate = VectorF32_25;
// output = (x * x) * (x * x).
inline constexpr auto& FourthPower = VectorF32_26;
// output = sum over the channels of x * x (0 for no channels).
inline constexpr auto& SumOfSquares = VectorF32_27;
// output = gain * sum over the channels of x * x (0 for no channels).
inline constexpr auto& ScaledSumOfSquares = VectorF32_28;
// output += x.
inline constexpr auto& AddInto = VectorF32_29;
// first = (a + b) * 0.5; second = (a - b) * 0.5.
inline constexpr auto& HalfSumDifference = VectorF32_30;
// first = a + b; second = a - b.
inline constexpr auto& SumDifference = VectorF32_31;
// The pan kernels take l = inLeft[i] * gains[i], r = inRight[i] * gains[i]
// (gains may be nullptr for none), then outLeft = l ll + r lr and
// outRight = r rr + l rl, written or, with accumulate set, added. The matrix
// of gain g and pan p: p < 0 gives ll = g, lr = -g p, rl = 0, rr = (1 + p) g;
// otherwise ll = (1 - p) g, lr = 0, rl = p g, rr = g.
// Constant panorama.
inline constexpr auto& Pan = VectorF32_32;
// Panorama with gain and pan ramped per sample (float ramps).
inline constexpr auto& PanRamped = VectorF32_33;
// Constant panorama with the matrix scaled by 1 + (law - 1) |p|.
inline constexpr auto& PanWithLaw = VectorF32_34;
// The same with gain, pan and law ramped per sample (float ramps).
inline constexpr auto& PanWithLawRamped = VectorF32_35;
// Compensated stereo width w followed by the panorama, as one matrix.
inline constexpr auto& WidthThenPan = VectorF32_36;
// Stereo width w: outLeft = l b + r a, outRight = r b + l a with
// a = s (1 - w), b = s (1 + w); s = 0.5, or with compensate set
// 0.5 / sqrt((w^2 + 1) / 2). Width 1 (or NaN) copies.
inline constexpr auto& StereoWidth = VectorF32_37;
// Stereo width ramped per sample (double ramp).
inline constexpr auto& StereoWidthRamped = VectorF32_38;
// Exchanges the contents of the two buffers.
inline constexpr auto& SwapBuffers = VectorF32_39;
// Centred moving average over length inputs (those inside the buffer), then,
// with clamp set, raised to >= 0; a length below 1 writes nothing. Output and
// input must be distinct buffers.
inline constexpr auto& CentredMovingAverage = VectorF32_40;
// output[i] = x * ratio^i (the factor kept in double).
inline constexpr auto& MultiplyByPowers = VectorF32_41;
// The modulation kernels move target by amount toward a value or a source.
// target += value * amount.
inline constexpr auto& ModulateAddConstant = VectorF32_42;
// target -= value * amount.
inline constexpr auto& ModulateSubtractConstant = VectorF32_43;
// target += (max(value, target) - target) * amount.
inline constexpr auto& ModulateMaxConstant = VectorF32_44;
// target += (min(value, target) - target) * amount.
inline constexpr auto& ModulateMinConstant = VectorF32_45;
// target += (source * target - target) * amount.
inline constexpr auto& ModulateMultiply = VectorF32_46;
// target += source * amount: MultiplyAddConstant's operation, with a base
// build of its own and the wide builds of slot 44.
inline constexpr auto& ModulateAdd = VectorF32_47;
// target -= source * amount.
inline constexpr auto& ModulateSubtract = VectorF32_48;
// target += (max(source, target) - target) * amount (in the AVX-512 build a
// NaN source makes the target NaN; the others keep the target).
inline constexpr auto& ModulateMax = VectorF32_49;
// target += (min(source, target) - target) * amount (NaN as ModulateMax).
inline constexpr auto& ModulateMin = VectorF32_50;
// The largest magnitude |x| of the block, +0 for none. Eight running lanes
// (element i goes to lane i % 8, kept = kept > |x| ? kept : |x|), folded
// pairwise (k with k + 4, then k + 2, then 0 with 1, the same comparison),
// then the leftover elements. A NaN makes its lane forget what it held and
// comes out only as the last element of the last lane; among the leftovers
// it never counts (the meters' long-standing pick, kept in every build).
inline constexpr auto& LargestMagnitude = VectorF32_52;
// The smallest element of the block, starting from start, in the same lanes
// (kept = kept < x ? kept : x, all lanes starting at start, folded the same
// way, then the leftovers against the smaller of start and the fold); start
// for none.
inline constexpr auto& Smallest = VectorF32_53;
// output = x * gain, for every gain (1 and 0 too: NaN stays NaN, -x * 0
// gives -0); KVec::MulCInPlace's rules for 1 and 0 are the caller's.
inline constexpr auto& Scale = VectorF32_54;
// output = a * b.
inline constexpr auto& Multiply = VectorF32_55;
// output = sqrt(x), the correctly rounded root: NaN stays NaN (quietened),
// a negative input gives NaN, -0 gives -0, +inf gives +inf.
inline constexpr auto& SquareRoot = VectorF32_56;
// output = sqrt(x + addend), the sum rounded to float first.
inline constexpr auto& SquareRootOfSum = VectorF32_57;
// output = x < level ? level : x: NaN passes, as does a zero of the other
// sign when the level is a zero.
inline constexpr auto& RaiseTo = VectorF32_58;
// m = x * gain, then output = m < level ? level : m (for every gain: 1 and
// 0 too, so KVec::MulCInPlace's rules for them are the caller's).
inline constexpr auto& ScaleThenRaise = VectorF32_59;
// output = (a + b) * gain, for every gain.
inline constexpr auto& SumThenScale = VectorF32_60;
// output = x * x.
inline constexpr auto& Square = VectorF32_61;
// output = x + addend.
inline constexpr auto& AddConstant = VectorF32_62;
// A follower's gains from the curve at its levels: gain = curve /
// (level + 1e-15), output = gain * weight + dry. output may be level.
inline constexpr auto& GainsFromCurve = VectorF32_63;
// The same, and meter = gain * meterWeight + dry (written before output, so
// output may be level; meter is a buffer of its own).
inline constexpr auto& GainsFromCurveAndMeter = VectorF32_64;
// ClampBetween, returning LargestMagnitude(output, count) of what it stored
// (the same bits, NaN picks included): one pass where a meter reads the
// clamped block.
inline constexpr auto& ClampWithLargestMagnitude = VectorF32_65;
// A run of a moving sum (KMovingSum) from sum: sample by sample, old =
// ring[i], ring[i] = x, sum = (sum - old) + x in double, then m = fl(sum) *
// gain and output = m < 0 ? 0 : m; returns the last sum. Every sum, output
// and ring value is the sample-by-sample one bit for bit in every build:
// the builds guess several sums at once from prefix sums and check each
// guess with the sample step (see VectorF32MovingSum.h). output may be
// input and must not overlap ring; ring may lie before input in one buffer
// (a line of old values, then the new: ring[k] is written only after
// input[k] is read).
inline constexpr auto& MovingSumRun = VectorF32_66;
// The linked stereo levels and their roots: level = (a + b) * gain raised to
// 1e-15 (RaiseTo's rules), root = sqrt(level + 1e-15); SumThenScale, RaiseTo
// and SquareRootOfSum in one pass. Returns the largest level, NaN when a
// level is NaN; without peak (a caller that reads none) 0, the levels
// compared with nothing.
inline constexpr auto& LinkedLevelRoots = VectorF32_67;
// gain = (curve * curve) / (level + 1e-15), meter = gain * meterWeight + dry
// (meter may be null), first = firstIn * (gain * weight + dry), second
// likewise: Square, GainsFromCurve(AndMeter) and two Multiply passes in one.
// Each output may be its own input; in place, first may be second.
inline constexpr auto& PairTimesCurveGains = VectorF32_68;

}  // namespace SimdKernels
