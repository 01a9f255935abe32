#include "dsp/simd/dispatch/SimdLevel.h"

#include <atomic>

#include "platform/cpu/KCpuId.h"

namespace SimdKernels {
namespace {

constinit std::atomic<SimdLevel> gLevelCache{-1};

bool HasAll(uint32_t value, uint32_t mask) { return (value & mask) == mask; }

SimdLevel ComputeLevel(const KCpu::ProcessorIdentification& cpu) {
    const KCpu::CpuidRegisters leaf0 = cpu.Cpuid(0, 0);
    const uint32_t highestLeaf = leaf0.eax;
    if (highestLeaf == 0) return 0;
    const KCpu::CpuidRegisters leaf1 = cpu.Cpuid(1, 0);

    // FPU, CMOV, MMX, FXSR and SSE.
    if (!HasAll(leaf1.edx, 0x3808001u)) return 0;
    if (!HasAll(leaf1.edx, 1u << 26)) return 1;   // SSE2
    if (!HasAll(leaf1.ecx, 1u << 0)) return 2;    // SSE3
    if (!HasAll(leaf1.ecx, 1u << 9)) return 3;    // SSSE3
    if (!HasAll(leaf1.ecx, 1u << 19)) return 4;   // SSE4.1
    if (!HasAll(leaf1.ecx, 0x900000u)) return 5;  // SSE4.2 and POPCNT

    // AVX needs the OS to save the SSE and AVX register state (XCR0 bits 1, 2).
    if (!HasAll(leaf1.ecx, 1u << 27)) return 6;  // OSXSAVE
    const uint64_t xcr0 = cpu.Xgetbv(0);
    if ((xcr0 & 0x6u) != 0x6u) return 6;
    if (!HasAll(leaf1.ecx, 1u << 28)) return 6;  // AVX

    // The AVX2 build fuses multiply-adds, so AVX2 alone is not enough. A leaf
    // above the highest one reports another leaf's data, so it is not asked.
    if (highestLeaf < 7) return 7;
    const KCpu::CpuidRegisters leaf7 = cpu.Cpuid(7, 0);
    if (!HasAll(leaf7.ebx, 1u << 5)) return 7;   // AVX2
    if (!HasAll(leaf1.ecx, 1u << 12)) return 7;  // FMA

    // AVX-512: every instruction group the build uses, the processor's support
    // of the opmask and upper-ZMM state (leaf 0Dh EAX bits 5, 6) and the OS
    // enabling them (XCR0 bits 5, 6). XCR0 bit 7 cannot differ from bits 5 and
    // 6 (the processor refuses such an XCR0), so it needs no test of its own.
    if (!HasAll(leaf7.ebx, kAvx512BuildGroups)) return 8;
    if (highestLeaf < 0xD) return 8;
    const KCpu::CpuidRegisters leafD = cpu.Cpuid(0xD, 0);
    if (!HasAll(leafD.eax, 0x60u)) return 8;
    if ((xcr0 & 0x60u) != 0x60u) return 8;
    return 9;
}

}  // namespace

SimdLevel GetCPUFeatureLevel() {
    const SimdLevel cached = gLevelCache.load(std::memory_order_acquire);
    if (cached >= 0) return cached;
    // Published only once final: a racing first caller either computes the
    // same level itself or reads the final one, never a partial level that
    // would install a slower build for good.
    SimdLevel level = ComputeLevel(KCpu::CurrentIdentification());
    // A forced level (KCpu::ForcedFeatureLevel: to time or hear the builds of
    // a lower level) only ever lowers the processor's own.
    const int forced = KCpu::ForcedFeatureLevel();
    if (forced >= 0 && forced < level) level = forced;
    gLevelCache.store(level, std::memory_order_release);
    return level;
}

namespace detail {
void ForgetCPUFeatureLevel() { gLevelCache.store(-1, std::memory_order_release); }
}  // namespace detail

}  // namespace SimdKernels
