#include "platform/cpu/KCpuId.h"

#include <atomic>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace KCpu {
namespace {

class Hardware final : public ProcessorIdentification {
public:
    CpuidRegisters Cpuid(uint32_t leaf, uint32_t subleaf) const override {
        CpuidRegisters r;
#if defined(__x86_64__) || defined(__i386__)
        __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
#else
        (void)leaf;
        (void)subleaf;
#endif
        return r;
    }

    uint64_t Xgetbv(uint32_t index) const override {
#if defined(__x86_64__) || defined(__i386__)
        uint32_t lo = 0, hi = 0;
        // Encoded as bytes so no -mxsave target flag is needed for this unit.
        __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(lo), "=d"(hi) : "c"(index));
        return (static_cast<uint64_t>(hi) << 32) | lo;
#else
        (void)index;
        return 0;
#endif
    }
};

const Hardware gHardware{};
std::atomic<const ProcessorIdentification*> gInjected{nullptr};

}  // namespace

const ProcessorIdentification& HardwareIdentification() { return gHardware; }

const ProcessorIdentification& CurrentIdentification() {
    const ProcessorIdentification* injected = gInjected.load(std::memory_order_acquire);
    return injected ? *injected : gHardware;
}

int ForcedFeatureLevel() {
    const char* text = std::getenv("VEXHOLT_CPU_LEVEL");
    if (text == nullptr || text[0] < '0' || text[0] > '9' || text[1] != 0) return -1;
    return text[0] - '0';
}

void SetIdentificationForTesting(const ProcessorIdentification* source) {
    gInjected.store(source, std::memory_order_release);
}

}  // namespace KCpu
