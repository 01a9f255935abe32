// The kernel table and its initial contents: every slot holds its kernel's
// dispatcher. A family that is not built yet leaves its slots empty; nothing
// can call them, as their callers are declared with the family.
#include "dsp/simd/SimdKernelTable.h"

#include "dsp/simd/IirSectionKernels.h"
#include "dsp/simd/PhaseWarpKernels.h"
#include "dsp/simd/SampleKernels.h"
#include "dsp/simd/VectorF32Kernels.h"
#include "dsp/simd/VectorF64Kernels.h"
#include "dsp/simd/Waveshaper.h"

namespace SimdKernels {

// One line per slot, in slot order.
#define VEXHOLT_SIMD_INITIAL_TABLE \
  VEXHOLT_SIMD_ENTRY(PhaseWarp01), /* 0 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp02), /* 1 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp03), /* 2 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp04), /* 3 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp05), /* 4 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp06), /* 5 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp07), /* 6 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp08), /* 7 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp09), /* 8 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp10), /* 9 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp11), /* 10 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp12), /* 11 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp13), /* 12 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp14), /* 13 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp15), /* 14 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp16), /* 15 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp17), /* 16 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp18), /* 17 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp19), /* 18 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp20), /* 19 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp21), /* 20 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp22), /* 21 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp23), /* 22 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp24), /* 23 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp25), /* 24 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp26), /* 25 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp27), /* 26 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp28), /* 27 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp29), /* 28 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp30), /* 29 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp31), /* 30 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp32), /* 31 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp33), /* 32 */ \
  VEXHOLT_SIMD_ENTRY(PhaseWarp34), /* 33 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_01), /* 34 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_02), /* 35 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_03), /* 36 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_04), /* 37 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_05), /* 38 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_06), /* 39 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_07), /* 40 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_08), /* 41 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_09), /* 42 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_10), /* 43 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_11), /* 44 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_12), /* 45 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_13), /* 46 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_14), /* 47 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_15), /* 48 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_16), /* 49 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_17), /* 50 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_18), /* 51 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_19), /* 52 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_20), /* 53 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_21), /* 54 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_22), /* 55 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_23), /* 56 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_24), /* 57 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_25), /* 58 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_26), /* 59 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_27), /* 60 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_28), /* 61 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_29), /* 62 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_30), /* 63 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_31), /* 64 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_32), /* 65 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_33), /* 66 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_34), /* 67 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_35), /* 68 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_36), /* 69 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_37), /* 70 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_38), /* 71 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_39), /* 72 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_40), /* 73 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_41), /* 74 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_42), /* 75 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_43), /* 76 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_44), /* 77 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_45), /* 78 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_46), /* 79 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_47), /* 80 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_48), /* 81 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_49), /* 82 */ \
  VEXHOLT_SIMD_ENTRY(VectorF32_50), /* 83 */ \
  nullptr, /* 84 VectorF32_51: family not built yet */ \
  nullptr, /* 85 CurveSegmentF32_01: family not built yet */ \
  nullptr, /* 86 CurveSegmentF32_02: family not built yet */ \
  nullptr, /* 87 CurveSegmentF32_03: family not built yet */ \
  nullptr, /* 88 CurveSegmentF32_04: family not built yet */ \
  nullptr, /* 89 CurveSegmentF32_05: family not built yet */ \
  nullptr, /* 90 CurveSegmentF32_06: family not built yet */ \
  nullptr, /* 91 CurveSegmentF32_07: family not built yet */ \
  nullptr, /* 92 CurveSegmentF32_08: family not built yet */ \
  nullptr, /* 93 CurveSegmentF32_09: family not built yet */ \
  nullptr, /* 94 CurveSegmentF32_10: family not built yet */ \
  nullptr, /* 95 CurveSegmentF32_11: family not built yet */ \
  nullptr, /* 96 CurveSegmentF32_12: family not built yet */ \
  nullptr, /* 97 CurveSegmentF32_13: family not built yet */ \
  nullptr, /* 98 CurveSegmentF32_14: family not built yet */ \
  nullptr, /* 99 CurveSegmentF32_15: family not built yet */ \
  nullptr, /* 100 CurveSegmentF32_16: family not built yet */ \
  nullptr, /* 101 CurveSegmentF32_17: family not built yet */ \
  nullptr, /* 102 CurveSegmentF32_18: family not built yet */ \
  nullptr, /* 103 CurveSegmentF32_19: family not built yet */ \
  nullptr, /* 104 CurveSegmentF32_20: family not built yet */ \
  nullptr, /* 105 CurveSegmentF32_21: family not built yet */ \
  nullptr, /* 106 CurveSegmentF32_22: family not built yet */ \
  nullptr, /* 107 CurveSegmentF32_23: family not built yet */ \
  VEXHOLT_SIMD_ENTRY(VectorF64_01), /* 108 */ \
  VEXHOLT_SIMD_ENTRY(VectorF64_02), /* 109 */ \
  VEXHOLT_SIMD_ENTRY(VectorF64_03), /* 110 */ \
  VEXHOLT_SIMD_ENTRY(VectorF64_04), /* 111 */ \
  VEXHOLT_SIMD_ENTRY(VectorF64_05), /* 112 */ \
  VEXHOLT_SIMD_ENTRY(VectorF64_06), /* 113 */ \
  VEXHOLT_SIMD_ENTRY(VectorF64_07), /* 114 */ \
  VEXHOLT_SIMD_ENTRY(VectorF64_08), /* 115 */ \
  nullptr, /* 116 CurveSegmentF64_01: family not built yet */ \
  nullptr, /* 117 CurveSegmentF64_02: family not built yet */ \
  nullptr, /* 118 CurveSegmentF64_03: family not built yet */ \
  nullptr, /* 119 CurveSegmentF64_04: family not built yet */ \
  nullptr, /* 120 CurveSegmentF64_05: family not built yet */ \
  nullptr, /* 121 CurveSegmentF64_06: family not built yet */ \
  nullptr, /* 122 CurveSegmentF64_07: family not built yet */ \
  nullptr, /* 123 CurveSegmentF64_08: family not built yet */ \
  nullptr, /* 124 CurveSegmentF64_09: family not built yet */ \
  nullptr, /* 125 CurveSegmentF64_10: family not built yet */ \
  nullptr, /* 126 CurveSegmentF64_11: family not built yet */ \
  nullptr, /* 127 CurveSegmentF64_12: family not built yet */ \
  nullptr, /* 128 CurveSegmentF64_13: family not built yet */ \
  nullptr, /* 129 CurveSegmentF64_14: family not built yet */ \
  nullptr, /* 130 CurveSegmentF64_15: family not built yet */ \
  nullptr, /* 131 CurveSegmentF64_16: family not built yet */ \
  nullptr, /* 132 CurveSegmentF64_17: family not built yet */ \
  nullptr, /* 133 CurveSegmentF64_18: family not built yet */ \
  nullptr, /* 134 CurveSegmentF64_19: family not built yet */ \
  nullptr, /* 135 CurveSegmentF64_20: family not built yet */ \
  nullptr, /* 136 CurveSegmentF64_21: family not built yet */ \
  nullptr, /* 137 CurveSegmentF64_22: family not built yet */ \
  nullptr, /* 138 CurveSegmentF64_23: family not built yet */ \
  nullptr, /* 139 CurveSegmentF64_24: family not built yet */ \
  VEXHOLT_SIMD_ENTRY(Misc01), /* 140 */ \
  VEXHOLT_SIMD_ENTRY(VariableRateCubicRead), /* 141 */ \
  VEXHOLT_SIMD_ENTRY(DbGainRamp), /* 142 */ \
  VEXHOLT_SIMD_ENTRY(ByteScrambler), /* 143 */ \
  VEXHOLT_SIMD_ENTRY(WaveshaperSelect), /* 144 */ \
  VEXHOLT_SIMD_ENTRY(IirSection01), /* 145 */ \
  VEXHOLT_SIMD_ENTRY(IirSection02), /* 146 */ \
  VEXHOLT_SIMD_ENTRY(IirSection03), /* 147 */ \
  VEXHOLT_SIMD_ENTRY(IirSection04), /* 148 */ \
  VEXHOLT_SIMD_ENTRY(IirSection05), /* 149 */ \
  VEXHOLT_SIMD_ENTRY(IirSection06), /* 150 */ \
  VEXHOLT_SIMD_ENTRY(IirSection07), /* 151 */ \
  VEXHOLT_SIMD_ENTRY(IirSection08), /* 152 */ \
  VEXHOLT_SIMD_ENTRY(IirSection09), /* 153 */ \
  VEXHOLT_SIMD_ENTRY(IirSection10), /* 154 */ \

namespace {
const SimdEntry kInitialTable[] = {VEXHOLT_SIMD_INITIAL_TABLE};
static_assert(sizeof(kInitialTable) / sizeof(kInitialTable[0]) == SimdSlot::Count, "one entry per slot");
}  // namespace

alignas(std::atomic_ref<SimdEntry>::required_alignment) SimdEntry SimdKernelTable::entries_[SimdSlot::Count] = {
    VEXHOLT_SIMD_INITIAL_TABLE};

SimdEntry SimdKernelTable::Initial(int32_t slot) noexcept { return kInitialTable[slot]; }

void SimdKernelTable::ResetForTesting() noexcept {
  for (int32_t slot = 0; slot < SimdSlot::Count; ++slot) Store(slot, kInitialTable[slot]);
  detail::ForgetCPUFeatureLevel();
}

}  // namespace SimdKernels
