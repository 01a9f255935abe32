// The kernel table and its initial contents: every slot holds its kernel's
// dispatcher. A family that is not built yet leaves its slots empty; nothing
// can call them, as their callers are declared with the family.
#include "dsp/simd/dispatch/SimdKernelTable.h"

#include "dsp/simd/dispatch/SimdKernelBuilds.h"

namespace SimdKernels {

// One line per slot, in slot order.
#define VEXHOLT_SIMD_INITIAL_TABLE                           \
    VEXHOLT_SIMD_ENTRY(PhaseWarp01),               /* 0 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp02),           /* 1 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp03),           /* 2 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp04),           /* 3 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp05),           /* 4 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp06),           /* 5 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp07),           /* 6 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp08),           /* 7 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp09),           /* 8 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp10),           /* 9 */   \
        VEXHOLT_SIMD_ENTRY(PhaseWarp11),           /* 10 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp12),           /* 11 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp13),           /* 12 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp14),           /* 13 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp15),           /* 14 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp16),           /* 15 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp17),           /* 16 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp18),           /* 17 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp19),           /* 18 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp20),           /* 19 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp21),           /* 20 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp22),           /* 21 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp23),           /* 22 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp24),           /* 23 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp25),           /* 24 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp26),           /* 25 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp27),           /* 26 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp28),           /* 27 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp29),           /* 28 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp30),           /* 29 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp31),           /* 30 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp32),           /* 31 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp33),           /* 32 */  \
        VEXHOLT_SIMD_ENTRY(PhaseWarp34),           /* 33 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_01),          /* 34 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_02),          /* 35 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_03),          /* 36 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_04),          /* 37 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_05),          /* 38 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_06),          /* 39 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_07),          /* 40 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_08),          /* 41 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_09),          /* 42 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_10),          /* 43 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_11),          /* 44 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_12),          /* 45 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_13),          /* 46 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_14),          /* 47 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_15),          /* 48 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_16),          /* 49 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_17),          /* 50 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_18),          /* 51 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_19),          /* 52 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_20),          /* 53 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_21),          /* 54 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_22),          /* 55 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_23),          /* 56 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_24),          /* 57 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_25),          /* 58 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_26),          /* 59 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_27),          /* 60 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_28),          /* 61 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_29),          /* 62 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_30),          /* 63 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_31),          /* 64 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_32),          /* 65 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_33),          /* 66 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_34),          /* 67 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_35),          /* 68 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_36),          /* 69 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_37),          /* 70 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_38),          /* 71 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_39),          /* 72 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_40),          /* 73 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_41),          /* 74 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_42),          /* 75 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_43),          /* 76 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_44),          /* 77 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_45),          /* 78 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_46),          /* 79 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_47),          /* 80 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_48),          /* 81 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_49),          /* 82 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_50),          /* 83 */  \
        VEXHOLT_SIMD_ENTRY(VectorF32_51),          /* 84 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_01),    /* 85 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_02),    /* 86 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_03),    /* 87 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_04),    /* 88 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_05),    /* 89 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_06),    /* 90 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_07),    /* 91 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_08),    /* 92 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_09),    /* 93 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_10),    /* 94 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_11),    /* 95 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_12),    /* 96 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_13),    /* 97 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_14),    /* 98 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_15),    /* 99 */  \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_16),    /* 100 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_17),    /* 101 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_18),    /* 102 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_19),    /* 103 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_20),    /* 104 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_21),    /* 105 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_22),    /* 106 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF32_23),    /* 107 */ \
        VEXHOLT_SIMD_ENTRY(VectorF64_01),          /* 108 */ \
        VEXHOLT_SIMD_ENTRY(VectorF64_02),          /* 109 */ \
        VEXHOLT_SIMD_ENTRY(VectorF64_03),          /* 110 */ \
        VEXHOLT_SIMD_ENTRY(VectorF64_04),          /* 111 */ \
        VEXHOLT_SIMD_ENTRY(VectorF64_05),          /* 112 */ \
        VEXHOLT_SIMD_ENTRY(VectorF64_06),          /* 113 */ \
        VEXHOLT_SIMD_ENTRY(VectorF64_07),          /* 114 */ \
        VEXHOLT_SIMD_ENTRY(VectorF64_08),          /* 115 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_01),    /* 116 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_02),    /* 117 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_03),    /* 118 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_04),    /* 119 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_05),    /* 120 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_06),    /* 121 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_07),    /* 122 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_08),    /* 123 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_09),    /* 124 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_10),    /* 125 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_11),    /* 126 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_12),    /* 127 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_13),    /* 128 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_14),    /* 129 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_15),    /* 130 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_16),    /* 131 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_17),    /* 132 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_18),    /* 133 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_19),    /* 134 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_20),    /* 135 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_21),    /* 136 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_22),    /* 137 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_23),    /* 138 */ \
        VEXHOLT_SIMD_ENTRY(CurveSegmentF64_24),    /* 139 */ \
        VEXHOLT_SIMD_ENTRY(Misc01),                /* 140 */ \
        VEXHOLT_SIMD_ENTRY(VariableRateCubicRead), /* 141 */ \
        VEXHOLT_SIMD_ENTRY(DbGainRamp),            /* 142 */ \
        VEXHOLT_SIMD_ENTRY(ByteScrambler),         /* 143 */ \
        VEXHOLT_SIMD_ENTRY(WaveshaperSelect),      /* 144 */ \
        VEXHOLT_SIMD_ENTRY(IirSection01),          /* 145 */ \
        VEXHOLT_SIMD_ENTRY(IirSection02),          /* 146 */ \
        VEXHOLT_SIMD_ENTRY(IirSection03),          /* 147 */ \
        VEXHOLT_SIMD_ENTRY(IirSection04),          /* 148 */ \
        VEXHOLT_SIMD_ENTRY(IirSection05),          /* 149 */ \
        VEXHOLT_SIMD_ENTRY(IirSection06),          /* 150 */ \
        VEXHOLT_SIMD_ENTRY(IirSection07),          /* 151 */ \
        VEXHOLT_SIMD_ENTRY(IirSection08),          /* 152 */ \
        VEXHOLT_SIMD_ENTRY(IirSection09),          /* 153 */ \
        VEXHOLT_SIMD_ENTRY(IirSection10),          /* 154 */ \
        VEXHOLT_SIMD_ENTRY(IirSectionChannels),    /* 155 */ \
        VEXHOLT_SIMD_ENTRY(WaveshaperGlideSelect), /* 156 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_52),          /* 157 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_53),          /* 158 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_54),          /* 159 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_55),          /* 160 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_56),          /* 161 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_57),          /* 162 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_58),          /* 163 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_59),          /* 164 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_60),          /* 165 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_61),          /* 166 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_62),          /* 167 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_63),          /* 168 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_64),          /* 169 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_65),          /* 170 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_66),          /* 171 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_67),          /* 172 */ \
        VEXHOLT_SIMD_ENTRY(VectorF32_68),          /* 173 */ \
        VEXHOLT_SIMD_ENTRY(WaveshaperMultiSelect), /* 174 */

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
