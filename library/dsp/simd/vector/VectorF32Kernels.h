#pragma once
// Float vector kernels, slots 34 to 83 (VectorF32_01 ... VectorF32_50).
// Outputs come first, then inputs, the count, then scalars. Buffers need no
// alignment; a count of 0 or less touches nothing. Output and input may be the
// same buffer unless noted (VectorF32_40 needs distinct buffers).
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

// clang-format off
#define VEXHOLT_KERNELS_VECTOR_F32(X)                                                                          \
  /* 1 if some |x| >= threshold (NaN never counts), else 0 */                                                  \
  X(VectorF32_01, uint8_t, (const float* buffer, int32_t count, float threshold), (buffer, count, threshold))   \
  /* flips the sign bit in place */                                                                            \
  X(VectorF32_02, void, (float* buffer, int32_t count), (buffer, count))                                       \
  /* buffer[i] = fl(start + i*step); returns start + count*step */                                             \
  X(VectorF32_03, double, (float* buffer, int32_t count, double start, double step), (buffer, count, start, step)) \
  /* output = x - floor(x) */                                                                                  \
  X(VectorF32_04, void, (float* output, const float* input, int32_t count), (output, input, count))            \
  /* output = value - x */                                                                                     \
  X(VectorF32_05, void, (float* output, const float* input, int32_t count, float value), (output, input, count, value)) \
  /* output = max(min(x, upper), lower): NaN gives upper, lower > upper gives lower */                          \
  X(VectorF32_06, void, (float* output, const float* input, int32_t count, float lower, float upper),          \
    (output, input, count, lower, upper))                                                                      \
  /* de-interleaves count floats into count/2 pairs */                                                         \
  X(VectorF32_07, void, (float* first, float* second, const float* input, int32_t count), (first, second, input, count)) \
  /* output[i] = input[i*stride] */                                                                            \
  X(VectorF32_08, void, (float* output, const float* input, int32_t count, int32_t stride), (output, input, count, stride)) \
  /* output[i] += input[i*stride] */                                                                           \
  X(VectorF32_09, void, (float* output, const float* input, int32_t count, int32_t stride), (output, input, count, stride)) \
  /* output = x * fl(start + i*step); returns start + count*step */                                            \
  X(VectorF32_10, double, (float* output, const float* input, int32_t count, double start, double step),       \
    (output, input, count, start, step))                                                                       \
  /* output += x * gain */                                                                                     \
  X(VectorF32_11, void, (float* output, const float* input, int32_t count, float gain), (output, input, count, gain)) \
  /* output += x * fl(start + i*step) */                                                                       \
  X(VectorF32_12, void, (float* output, const float* input, int32_t count, double start, double step),         \
    (output, input, count, start, step))                                                                       \
  /* output = (x + offset) * scale */                                                                          \
  X(VectorF32_13, void, (float* output, const float* input, int32_t count, float offset, float scale),         \
    (output, input, count, offset, scale))                                                                     \
  /* output = max(min((x + offset) * scale, upper), lower) */                                                  \
  X(VectorF32_14, void, (float* output, const float* input, int32_t count, float offset, float scale, float lower, float upper), \
    (output, input, count, offset, scale, lower, upper))                                                       \
  /* output = x * factor + addend */                                                                           \
  X(VectorF32_15, void, (float* output, const float* input, int32_t count, float factor, float addend),        \
    (output, input, count, factor, addend))                                                                    \
  /* first = second = x * gain */                                                                              \
  X(VectorF32_16, void, (float* first, float* second, const float* input, int32_t count, float gain),          \
    (first, second, input, count, gain))                                                                       \
  /* first += x * gain; second += x * gain */                                                                  \
  X(VectorF32_17, void, (float* first, float* second, const float* input, int32_t count, float gain),          \
    (first, second, input, count, gain))                                                                       \
  /* first = second = a * b */                                                                                 \
  X(VectorF32_18, void, (float* first, float* second, const float* a, const float* b, int32_t count),          \
    (first, second, a, b, count))                                                                              \
  /* first += a * b; second += a * b */                                                                        \
  X(VectorF32_19, void, (float* first, float* second, const float* a, const float* b, int32_t count),          \
    (first, second, a, b, count))                                                                              \
  /* output = (a * gain) * b */                                                                                \
  X(VectorF32_20, void, (float* output, const float* a, const float* b, int32_t count, float gain),            \
    (output, a, b, count, gain))                                                                               \
  /* output += (a * gain) * b */                                                                               \
  X(VectorF32_21, void, (float* output, const float* a, const float* b, int32_t count, float gain),            \
    (output, a, b, count, gain))                                                                               \
  /* output = b * gainB + a * gainA */                                                                         \
  X(VectorF32_22, void, (float* output, const float* a, const float* b, int32_t count, float gainA, float gainB), \
    (output, a, b, count, gainA, gainB))                                                                       \
  /* output = x * inputGain + output * outputGain */                                                           \
  X(VectorF32_23, void, (float* output, const float* input, int32_t count, float outputGain, float inputGain), \
    (output, input, count, outputGain, inputGain))                                                             \
  /* output = fl(bStart + i*bStep) * b + fl(aStart + i*aStep) * a */                                           \
  X(VectorF32_24, void, (float* output, const float* a, const float* b, int32_t count, double aStart, double aStep, \
    double bStart, double bStep), (output, a, b, count, aStart, aStep, bStart, bStep))                         \
  /* count complex (re, im) pairs: output = a * conj(b) */                                                     \
  X(VectorF32_25, void, (float* output, const float* a, const float* b, int32_t count), (output, a, b, count)) \
  /* output = (x * x) * (x * x) */                                                                             \
  X(VectorF32_26, void, (float* output, const float* input, int32_t count), (output, input, count))            \
  /* output = sum over channels of x * x */                                                                    \
  X(VectorF32_27, void, (float* output, const float* const* channels, int32_t channelCount, int32_t count),    \
    (output, channels, channelCount, count))                                                                   \
  /* output = gain * sum over channels of x * x */                                                             \
  X(VectorF32_28, void, (float* output, const float* const* channels, int32_t channelCount, int32_t count, float gain), \
    (output, channels, channelCount, count, gain))                                                             \
  /* output += x */                                                                                            \
  X(VectorF32_29, void, (float* output, const float* input, int32_t count), (output, input, count))            \
  /* first = (a + b) * 0.5; second = (a - b) * 0.5 */                                                          \
  X(VectorF32_30, void, (float* first, float* second, const float* a, const float* b, int32_t count),          \
    (first, second, a, b, count))                                                                              \
  /* first = a + b; second = a - b */                                                                          \
  X(VectorF32_31, void, (float* first, float* second, const float* a, const float* b, int32_t count),          \
    (first, second, a, b, count))                                                                              \
  /* constant panorama */                                                                                      \
  X(VectorF32_32, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gain, float pan, uint8_t accumulate, const float* gains),                                            \
    (outLeft, outRight, inLeft, inRight, count, gain, pan, accumulate, gains))                                 \
  /* panorama, gain and pan ramped per sample (float ramps) */                                                 \
  X(VectorF32_33, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gainStart, float gainStep, float panStart, float panStep, uint8_t accumulate, const float* gains),    \
    (outLeft, outRight, inLeft, inRight, count, gainStart, gainStep, panStart, panStep, accumulate, gains))     \
  /* constant panorama scaled by 1 + (law - 1) * |pan| */                                                      \
  X(VectorF32_34, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gain, float pan, float law, uint8_t accumulate, const float* gains),                                 \
    (outLeft, outRight, inLeft, inRight, count, gain, pan, law, accumulate, gains))                            \
  /* the same with gain, pan and law ramped per sample (float ramps) */                                        \
  X(VectorF32_35, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gainStart, float gainStep, float panStart, float panStep, float lawStart, float lawStep,             \
    uint8_t accumulate, const float* gains),                                                                   \
    (outLeft, outRight, inLeft, inRight, count, gainStart, gainStep, panStart, panStep, lawStart, lawStep,     \
     accumulate, gains))                                                                                       \
  /* compensated width followed by panorama, as one matrix */                                                  \
  X(VectorF32_36, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float gain, float pan, float width, uint8_t accumulate, const float* gains),                               \
    (outLeft, outRight, inLeft, inRight, count, gain, pan, width, accumulate, gains))                          \
  /* stereo width */                                                                                           \
  X(VectorF32_37, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    float width, uint8_t compensate), (outLeft, outRight, inLeft, inRight, count, width, compensate))          \
  /* stereo width ramped per sample (double ramp) */                                                           \
  X(VectorF32_38, void, (float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count, \
    double widthStart, double widthStep, uint8_t compensate),                                                  \
    (outLeft, outRight, inLeft, inRight, count, widthStart, widthStep, compensate))                            \
  /* exchanges the two buffers */                                                                              \
  X(VectorF32_39, void, (float* first, float* second, int32_t count), (first, second, count))                  \
  /* centred moving average of length (>= 1), then optionally raised to >= 0; distinct buffers */              \
  X(VectorF32_40, void, (float* output, const float* input, int32_t count, int32_t length, uint8_t clamp),     \
    (output, input, count, length, clamp))                                                                     \
  /* output[i] = x * ratio^i (factor kept in double) */                                                        \
  X(VectorF32_41, void, (float* output, const float* input, int32_t count, double ratio), (output, input, count, ratio)) \
  /* target += value * amount */                                                                               \
  X(VectorF32_42, void, (float* target, int32_t count, float value, float amount), (target, count, value, amount)) \
  /* target -= value * amount */                                                                               \
  X(VectorF32_43, void, (float* target, int32_t count, float value, float amount), (target, count, value, amount)) \
  /* target += (max(value, target) - target) * amount */                                                       \
  X(VectorF32_44, void, (float* target, int32_t count, float value, float amount), (target, count, value, amount)) \
  /* target += (min(value, target) - target) * amount */                                                       \
  X(VectorF32_45, void, (float* target, int32_t count, float value, float amount), (target, count, value, amount)) \
  /* target += (source * target - target) * amount */                                                          \
  X(VectorF32_46, void, (float* target, const float* source, int32_t count, float amount), (target, source, count, amount)) \
  /* slot 80, VectorF32_47, is declared below: its wide builds are those of VectorF32_11 */                    \
  /* target -= source * amount */                                                                              \
  X(VectorF32_48, void, (float* target, const float* source, int32_t count, float amount), (target, source, count, amount)) \
  /* target += (max(source, target) - target) * amount */                                                      \
  X(VectorF32_49, void, (float* target, const float* source, int32_t count, float amount), (target, source, count, amount)) \
  /* target += (min(source, target) - target) * amount */                                                      \
  X(VectorF32_50, void, (float* target, const float* source, int32_t count, float amount), (target, source, count, amount))
// clang-format on

namespace SimdKernels {

VEXHOLT_KERNELS_VECTOR_F32(VEXHOLT_SIMD_DECLARE)
VEXHOLT_KERNELS_VECTOR_F32(VEXHOLT_SIMD_OWN_DISPATCHER)

// target += source * amount: the operation of VectorF32_11, with a base build
// of its own and the wide builds of slot 44.
VEXHOLT_SIMD_DECLARE_CALLER(VectorF32_47, void, (float* target, const float* source, int32_t count, float amount),
                            (target, source, count, amount))
void VectorF32_47_Sse(float* target, const float* source, int32_t count, float amount);
VEXHOLT_SIMD_DISPATCHER(VectorF32_47, VectorF32_47_Sse, VectorF32_11_Avx2, VectorF32_11_Avx512)

}  // namespace SimdKernels
