#pragma once
// The per-sample values of a modulated continuous parameter for one block:
// a ramp (or a flat line) from the block's start value towards its end
// value on the linear position scale, moved by the attachment's modulation
// when the owning module marked it active, then mapped back through the
// value's curve into the parameter's units. Audio thread; no heap call once
// the context and the attachment are reserved for n.
//
// The owning module sets the block flags in the parameter's continuous
// flags before it renders (the three low bits, which definition clears).
#include <cstdint>

class KModulationContext;
class KParameterDouble;

namespace kramp {
constexpr uint8_t kMoving = 0x01;            // the value moved by 1e-10 or more since the last block
constexpr uint8_t kModulationActive = 0x02;  // the attachment moves the value in this block
constexpr uint8_t kModulationStatic = 0x04;  // the modulation cannot change within the block
}  // namespace kramp

// The block starts at the ramp start (the previous value) and aims at the
// current value, reached at the next block's first sample.
void RenderRamp(KParameterDouble& parameter, KModulationContext& context, int32_t n, float* buffer);
