#include "modules/dynamics/VandrelCombine.h"

#include <algorithm>
#include <cmath>

#include "dsp/simd/dispatch/SimdKernels.h"
#include "platform/vector/KVec.h"

namespace {

KVEC_VECTORIZE_BEGIN

void AddLog(float* a, const float* b, int32_t n, float d) {
    const float dry = 1.0f - d;
    for (int32_t i = 0; i < n; ++i) a[i] = a[i] * (b[i] * d + dry);
}

void Subtract(float* a, const float* b, int32_t n, float d) {
    for (int32_t i = 0; i < n; ++i) a[i] = std::max(a[i] - b[i] * d, 1e-15f);
}

void SubtractLog(float* a, const float* b, int32_t n, float d) {
    for (int32_t i = 0; i < n; ++i) {
        const float q = std::min(std::max(a[i] / std::max(b[i], 1e-10f), 0.0f), 1.0f);
        a[i] = a[i] + (q - a[i]) * d;
    }
}

void Maximize(float* a, const float* b, int32_t n, float d) {
    for (int32_t i = 0; i < n; ++i) a[i] = a[i] + (std::max(a[i], b[i]) - a[i]) * d;
}

void Minimize(float* a, const float* b, int32_t n, float d) {
    for (int32_t i = 0; i < n; ++i) a[i] = a[i] + (std::min(a[i], b[i]) - a[i]) * d;
}

void Invert(float* x, int32_t n) {
    for (int32_t i = 0; i < n; ++i) x[i] = std::max(1.0f - x[i], 1e-15f);
}

void Absolute(float* x, int32_t n) {
    for (int32_t i = 0; i < n; ++i) x[i] = std::fabs(x[i]);
}

KVEC_VECTORIZE_END

}  // namespace

namespace vandrel {

void CombineFollower(int32_t operation, float* a, const float* b, int32_t n, float d) {
    if (n <= 0) return;
    switch (static_cast<KFollowerOperation>(operation)) {
    case KFollowerOperation::Ratio: SimdKernels::WeightedSum(a, a, b, n, 1.0f - d, d); break;
    case KFollowerOperation::Add: SimdKernels::MultiplyAddConstant(a, b, n, d); break;
    case KFollowerOperation::AddLog: AddLog(a, b, n, d); break;
    case KFollowerOperation::Subtract: Subtract(a, b, n, d); break;
    case KFollowerOperation::SubtractLog: SubtractLog(a, b, n, d); break;
    case KFollowerOperation::Maximize: Maximize(a, b, n, d); break;
    case KFollowerOperation::Minimize: Minimize(a, b, n, d); break;
    default: break;
    }
}

void InvertControl(float* x, int32_t n) {
    if (n > 0) Invert(x, n);
}

void AbsoluteInPlace(float* x, int32_t n) {
    if (n > 0) Absolute(x, n);
}

}  // namespace vandrel
