#include "dsp/simd/curves/PhaseWarpRenderer.h"

#include <cmath>
#include <cstdint>

#include "core/errors/KException.h"
#include "core/memory/KPooledBuffer.h"
#include "platform/vector/KVec.h"

namespace SimdKernels {

namespace {

constexpr int32_t kStackSamples = 1024;

inline float ClampAmount(double a) {
    // Written so that NaN also gives 0.
    if (!(a > 0.0)) return 0.0f;
    return a < 1.0 ? static_cast<float>(a) : 1.0f;
}

}  // namespace

double RenderPhaseWarp(const WavetableReference* table, int32_t warpType, float* out, double startPhase,
                       double increment, double startAmount, double amountStep, int32_t count, bool cubic) {
    if (warpType < 0 || warpType > 29) {
        KVec::Zero(out, count);
        throw KException("Unknown phase warp type.", KException::InvalidArgument);
    }
    if (count <= 0) return startPhase;
    if (count > (INT32_MAX / static_cast<int32_t>(sizeof(float)))) {
        throw KException("Phase warp block too long.", KException::InvalidArgument);
    }
    if (warpType == 0) {
        return cubic ? WavetableOscillatorCubic(table, out, startPhase, increment, count)
                     : WavetableOscillatorLinear(table, out, startPhase, increment, count);
    }

    float phaseOnStack[kStackSamples];
    float amountOnStack[kStackSamples];
    KPooledBuffer* phaseBlock = nullptr;
    KPooledBuffer* amountBlock = nullptr;
    float* phase = phaseOnStack;
    float* amount = amountOnStack;
    const bool still = std::fabs(amountStep) < 1e-10;
    if (count > kStackSamples) {
        const int32_t bytes = count * static_cast<int32_t>(sizeof(float));
        phaseBlock = AllocatePooledBuffer(bytes);
        phase = static_cast<float*>(phaseBlock->data);
        if (!still) {
            try {
                amountBlock = AllocatePooledBuffer(bytes);
            } catch (...) {
                ReleasePooledBuffer(phaseBlock);
                throw;
            }
            amount = static_cast<float*>(amountBlock->data);
        }
    }

    const double after = FixedPointPhaseRamp(phase, startPhase, increment, count);
    int32_t shift = 0;
    if (still) {
        // One amount for the whole block (index i >> 30 is 0 for every i).
        amount[0] = ClampAmount(startAmount);
        shift = 30;
    } else {
        for (int32_t i = 0; i < count; ++i) amount[i] = ClampAmount(startAmount + static_cast<double>(i) * amountStep);
    }
    PhaseWarpKernelForType(warpType)(table, out, phase, amount, shift, count, cubic ? 1 : 0);

    ReleasePooledBuffer(amountBlock);
    ReleasePooledBuffer(phaseBlock);
    return after;
}

}  // namespace SimdKernels
