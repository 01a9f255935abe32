#pragma once
// Injected processor registers for the kernel-dispatch tests, a fixture that
// starts every test from a fresh kernel table, and an oscillator table with
// its guards.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "dsp/simd/curves/PhaseWarpKernels.h"
#include "dsp/simd/dispatch/SimdKernelTable.h"
#include "dsp/simd/dispatch/SimdLevel.h"
#include "platform/cpu/KCpuId.h"

// Defined only by the program that links the AVX-512 builds compiled over
// SIMDe (tests/dsp/simd/emulated): there level 9 runs on an AVX2 processor.
// That program is built on Linux only (Windows' images have no undefined
// weak references).
#if !defined(_WIN32)
extern "C" __attribute__((weak)) const bool vexholt_avx512_emulated;
#endif

namespace simdtest {

inline bool Avx512Emulated() {
#if defined(_WIN32)
    return false;
#else
    return &vexholt_avx512_emulated != nullptr;
#endif
}

// The highest level whose builds run here: the processor's, or 9 where the
// AVX-512 builds are the emulated ones (which need AVX2 and FMA underneath).
inline SimdKernels::SimdLevel MachineLevel() {
    const SimdKernels::SimdLevel level = SimdKernels::GetCPUFeatureLevel();
    if (Avx512Emulated() && level == SimdKernels::kSimdLevelAvx2) return SimdKernels::kSimdLevelAvx512;
    return level;
}

// Whether a test checks the builds of a level the machine runs: every one,
// except that the program with the emulated AVX-512 builds checks only level
// 9 (its lower levels run the very objects the kernel tests run already).
// It asks nothing of the processor: a fake one may be installed.
inline bool ChecksLevel(SimdKernels::SimdLevel level) {
    return !Avx512Emulated() || level == SimdKernels::kSimdLevelAvx512;
}

class FakeCpu final : public KCpu::ProcessorIdentification {
public:
    KCpu::CpuidRegisters Cpuid(uint32_t leaf, uint32_t subleaf) const override {
        ++queries;
        auto it = leaves.find({leaf, subleaf});
        return it == leaves.end() ? KCpu::CpuidRegisters{} : it->second;
    }
    uint64_t Xgetbv(uint32_t index) const override {
        ++queries;
        return index == 0 ? xcr0 : 0;
    }

    KCpu::CpuidRegisters& Leaf(uint32_t leaf) { return leaves[{leaf, 0}]; }

    std::map<std::pair<uint32_t, uint32_t>, KCpu::CpuidRegisters> leaves;
    uint64_t xcr0 = 0;
    mutable std::atomic<int> queries{0};
};

// Register values of a processor at the given level (0 to 9), as the level
// rules read them: each level adds the features its test needs.
inline void MakeLevel(FakeCpu& cpu, int level) {
    cpu.leaves.clear();
    cpu.xcr0 = 0;
    cpu.Leaf(0).eax = 0xD;
    auto& l1 = cpu.Leaf(1);
    if (level >= 1) l1.edx |= 0x3808001u;
    if (level >= 2) l1.edx |= 1u << 26;
    if (level >= 3) l1.ecx |= 1u << 0;
    if (level >= 4) l1.ecx |= 1u << 9;
    if (level >= 5) l1.ecx |= 1u << 19;
    if (level >= 6) l1.ecx |= 0x900000u;
    if (level >= 7) {
        l1.ecx |= (1u << 27) | (1u << 28);
        cpu.xcr0 |= 0x7;
    }
    if (level >= 8) {
        cpu.Leaf(7).ebx |= 1u << 5;
        l1.ecx |= 1u << 12;
    }
    if (level >= 9) {
        cpu.Leaf(7).ebx |= SimdKernels::kAvx512BuildGroups;
        cpu.Leaf(0xD).eax |= 0xE0u;
        cpu.xcr0 |= 0xE0u;
    }
}

// Every test starts with the dispatchers in place and the level unknown, and
// leaves the hardware installed again.
class FreshTable : public ::testing::Test {
protected:
    void SetUp() override { SimdKernels::SimdKernelTable::ResetForTesting(); }
    void TearDown() override {
        KCpu::SetIdentificationForTesting(nullptr);
        SimdKernels::SimdKernelTable::ResetForTesting();
    }
    void UseLevel(int level) {
        MakeLevel(cpu_, level);
        KCpu::SetIdentificationForTesting(&cpu_);
        SimdKernels::SimdKernelTable::ResetForTesting();
    }
    // Runs check at each level from 7 to 9 that the machine has, with a note
    // for each it lacks: a build above the hardware would fault.
    template <typename Check>
    void AtEveryLevel(Check&& check) {
        const SimdKernels::SimdLevel machine = MachineLevel();
        for (int level : {7, 8, 9}) {
            if (level > machine) {
                std::printf("level %d: this processor does not run its builds; not checked\n", level);
                continue;
            }
            if (!ChecksLevel(level)) continue;
            UseLevel(level);
            SCOPED_TRACE(testing::Message() << "at level " << level);
            check(level);
        }
        if (machine < SimdKernels::kSimdLevelAvx512)
            GTEST_SKIP() << "no AVX-512 (F, BW and the register state) here: level 9 not run";
    }
    FakeCpu cpu_;
};

// An oscillator table with its guards: element k at storage[k + 1].
class Wavetable {
public:
    template <typename F>
    explicit Wavetable(F shape) : storage_(SimdKernels::kWavetableAllocation) {
        for (int k = 0; k < SimdKernels::kWavetableSize; ++k) storage_[k + 1] = shape(k);
        storage_[0] = storage_[SimdKernels::kWavetableSize];
        storage_[SimdKernels::kWavetableSize + 1] = storage_[1];
        storage_[SimdKernels::kWavetableSize + 2] = storage_[2];
        ref_.samples = storage_.data() + 1;
    }
    const SimdKernels::WavetableReference* Ref() const { return &ref_; }
    float At(int k) const { return ref_.samples[k]; }

private:
    std::vector<float> storage_;
    SimdKernels::WavetableReference ref_{};
};

// Element k is k / 8192: a linear read at a phase in [0, 1) gives the phase
// itself, so a warp's reads show the bent phases.
inline const Wavetable& RampTable() {
    static const Wavetable table([](int k) { return static_cast<float>(k) / SimdKernels::kWavetableSize; });
    return table;
}

// Whether the processor runs the AVX2 + FMA builds.
inline bool HasAvx2() { return SimdKernels::GetCPUFeatureLevel() >= SimdKernels::kSimdLevelAvx2; }

}  // namespace simdtest
