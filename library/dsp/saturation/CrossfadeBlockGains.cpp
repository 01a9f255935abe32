#include "dsp/saturation/CrossfadeBlockGains.h"

#include "dsp/saturation/CrossfadeGains.h"
#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"

#include <numbers>

namespace {

// The float constants the complements are taken from.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPiF = 3.1415927f;
constexpr float kTwoPiF = 6.2831855f;
constexpr float kFourPi = 12.566371f;

// out[t] = fl(start * scale + t * (step * scale)), walked in double so a long
// block does not drift.
void LayoutRamp(double start, double step, double scale, int32_t count, float* out) {
    const double origin = start * scale;
    const double increment = step * scale;
    for (int32_t t = 0; t < count; ++t) out[t] = static_cast<float>(origin + static_cast<double>(t) * increment);
}

// Curves with a flat top: raise both angles to the quarter turn at most, then
// take their sines; the smooth forms shift by a quarter turn first and map
// the sine onto 0..1.
void FinishAngles(bool smooth, int32_t count, float* first, float* last) {
    for (float* buffer : {first, last}) {
        if (smooth) KVec::AddC(buffer, -kHalfPi, buffer, count);
        KVec::ThresholdGTInPlace(kHalfPi, buffer, count);
        BlockMath::SinBlock(buffer, count);
        if (smooth) {
            KVec::MulCInPlace(0.5f, buffer, count);
            KVec::AddC(buffer, 0.5f, buffer, count);
        }
    }
}

// Everything after first (and, for modes 0 and 2, last) holds the laid-out
// values of the curve's argument.
void Finish(uint32_t type, int32_t count, float* first, float* last) {
    switch (type) {
    case kCrossfadeSquared:
        KVec::Sqr(last, first, count);
        SimdKernels::SubtractFromConstant(last, last, count, 1.0f);
        KVec::SqrInPlace(last, count);
        break;
    case kCrossfadeLinear: SimdKernels::SubtractFromConstant(last, first, count, 1.0f); break;
    case kCrossfadeConstantPower: BlockMath::SinCosBlock(last, first, last, count); break;
    case kCrossfadeTransition:
        SimdKernels::SubtractFromConstant(last, first, count, 2.0f);
        KVec::ThresholdGTInPlace(1.0f, first, count);
        KVec::ThresholdGTInPlace(1.0f, last, count);
        break;
    case kCrossfadeFade:
        SimdKernels::SubtractFromConstant(last, first, count, kPiF);
        FinishAngles(false, count, first, last);
        break;
    case kCrossfadeFadeSmooth:
        SimdKernels::SubtractFromConstant(last, first, count, kTwoPiF);
        FinishAngles(true, count, first, last);
        break;
    case kCrossfadeCut:
        SimdKernels::SubtractFromConstant(last, first, count, kTwoPiF);
        FinishAngles(false, count, first, last);
        break;
    case kCrossfadeCutSmooth:
        SimdKernels::SubtractFromConstant(last, first, count, kFourPi);
        FinishAngles(true, count, first, last);
        break;
    default: break;
    }
}

// The factor the position is laid out with, per curve.
double Scale(uint32_t type) {
    switch (type) {
    case kCrossfadeConstantPower: return std::numbers::pi / 2.0;
    case kCrossfadeTransition: return 2.0;
    case kCrossfadeFade: return std::numbers::pi;
    case kCrossfadeFadeSmooth:
    case kCrossfadeCut: return 2.0 * std::numbers::pi;
    case kCrossfadeCutSmooth: return 4.0 * std::numbers::pi;
    default: return 1.0;
    }
}

// Squared and constant power lay their argument into last, the others into
// first.
bool LaysIntoLast(uint32_t type) { return type == kCrossfadeSquared || type == kCrossfadeConstantPower; }

}  // namespace

void FillCrossfadeGainsRamp(const uint32_t* type, double start, double step, int32_t count, float* first, float* last) {
    if (count <= 0) return;
    if (*type > kCrossfadeCutSmooth) {
        for (int32_t t = 0; t < count; ++t)
            GetCrossfadeGains(type, start + static_cast<double>(t) * step, first + t, last + t);
        return;
    }
    LayoutRamp(start, step, Scale(*type), count, LaysIntoLast(*type) ? last : first);
    Finish(*type, count, first, last);
}

void FillCrossfadeGains(const uint32_t* type, float* positions, int32_t count, float* first, float* last) {
    if (count <= 0) return;
    if (*type > kCrossfadeCutSmooth) {
        for (int32_t t = 0; t < count; ++t) GetCrossfadeGains(type, positions[t], first + t, last + t);
        return;
    }
    const float scale = static_cast<float>(Scale(*type));
    if (*type == kCrossfadeConstantPower) {
        // The angles stay in the positions buffer.
        KVec::MulCInPlace(scale, positions, count);
        BlockMath::SinCosBlock(positions, first, last, count);
        return;
    }
    float* target = LaysIntoLast(*type) ? last : first;
    KVec::MulC(positions, scale, target, count);
    Finish(*type, count, first, last);
}
