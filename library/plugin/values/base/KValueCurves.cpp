#include "plugin/values/base/KValueCurves.h"

#include "dsp/simd/dispatch/SimdKernels.h"
#include "platform/vector/KVec.h"

namespace kvaluecurves {

void SquareBlock(double* values, int32_t count) {
    if (count > 0) KVec::SqrInPlace(values, count);
}

void SquareBlock(float* values, int32_t count) {
    if (count > 0) KVec::SqrInPlace(values, count);
}

void FourthPowerBlock(double* values, int32_t count) {
    if (count > 0) SimdKernels::VectorF64_08(values, values, count);
}

void FourthPowerBlock(float* values, int32_t count) {
    if (count > 0) SimdKernels::VectorF32_26(values, values, count);
}

}  // namespace kvaluecurves
