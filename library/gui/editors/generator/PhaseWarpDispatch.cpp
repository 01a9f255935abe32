#include "gui/editors/generator/PhaseWarpDispatch.h"

void DispatchPhaseWarp(const SimdKernels::WavetableReference* table, uint32_t mode, float* out, const float* phases,
                       const float* amounts, int32_t shift, int32_t count, uint8_t cubic) {
    if (mode == 0) {
        if (cubic != 0)
            SimdKernels::PhaseWarp02(table, out, phases, count);
        else
            SimdKernels::PhaseWarp01(table, out, phases, count);
        return;
    }
    // Mode m renders through the kernel numbered m + 5; a mode past the last
    // kernel has none and leaves the output as it was.
    if (mode > 29u) return;
    SimdKernels::PhaseWarpKernelForType(static_cast<int32_t>(mode))(table, out, phases, amounts, shift, count, cubic);
}
