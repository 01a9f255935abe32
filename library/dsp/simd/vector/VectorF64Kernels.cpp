// Base builds of the double vector kernels.
#include "dsp/simd/vector/VectorF64Builds.h"

#include <bit>
#include <cmath>

#include "dsp/simd/dispatch/SimdRamp.h"
#include "platform/vector/KVec.h"

namespace SimdKernels {

KVEC_VECTORIZE_BEGIN

double VectorF64_01_Sse(double* array, int32_t count, double start, double step) {
    if (count <= 0) return start;
    return detail::PairedRampLanes(start, step).Next(array, count);
}

void VectorF64_02_Sse(double* output, const double* input, int32_t count, double lower, double upper) {
    for (int32_t i = 0; i < count; ++i) {
        const double m = input[i] < upper ? input[i] : upper;
        output[i] = m > lower ? m : lower;
    }
}

void VectorF64_03_Sse(double* output, const double* input, int32_t count, double offset, double scale) {
    for (int32_t i = 0; i < count; ++i) output[i] = (input[i] + offset) * scale;
}

void VectorF64_04_Sse(double* output, const double* input, int32_t count, double factor, double addend) {
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] * factor + addend;
}

void VectorF64_05_Sse(double* output, const double* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const double x = input[2 * i], y = input[2 * i + 1];
        const double squared = y * y + x * x;
        // Below 1e-10 the length is taken as 1e-5: a zero vector stays zero.
        const double r = 1.0 / std::sqrt(squared > 1e-10 ? squared : 1e-10);
        output[2 * i] = x * r;
        output[2 * i + 1] = y * r;
    }
}

void VectorF64_06_Sse(double* output, const double* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const double x = input[2 * i], y = input[2 * i + 1];
        output[2 * i] = std::bit_cast<double>(std::bit_cast<uint64_t>(y) ^ 0x8000000000000000ull);
        output[2 * i + 1] = x;
    }
}

void VectorF64_07_Sse(double* output, const double* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const double x = input[i];
        output[i] = (x * x) * x;
    }
}

void VectorF64_08_Sse(double* output, const double* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const double x = input[i];
        output[i] = (x * x) * (x * x);
    }
}

KVEC_VECTORIZE_END

}  // namespace SimdKernels
