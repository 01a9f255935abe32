#pragma once
// The processor identification instructions (CPUID, XGETBV) behind an
// interface, so the feature-level logic can be driven by any register values
// in tests.
#include <cstdint>

namespace KCpu {

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

class ProcessorIdentification {
public:
    virtual ~ProcessorIdentification() = default;
    // CPUID with EAX = leaf and ECX = subleaf.
    virtual CpuidRegisters Cpuid(uint32_t leaf, uint32_t subleaf) const = 0;
    // XGETBV with ECX = index. Only meaningful when CPUID leaf 1 reports
    // OSXSAVE (ECX bit 27); callers must test that first.
    virtual uint64_t Xgetbv(uint32_t index) const = 0;
};

// The instructions of the processor this process runs on.
const ProcessorIdentification& HardwareIdentification();

// The source the feature-level logic reads: the hardware unless a test has
// installed its own.
const ProcessorIdentification& CurrentIdentification();

// The processor level a user or a test harness asks for through the
// environment variable "VEXHOLT_CPU_LEVEL" (a whole number 0 to 9), or -1
// when it is unset or not such a number. Read once per call; callers cache.
// It can only lower the level: a build the processor cannot run is never
// chosen, whatever the variable says.
int ForcedFeatureLevel();

// Test hook: installs a source of register values (nullptr restores the
// hardware). The object must outlive its use.
void SetIdentificationForTesting(const ProcessorIdentification* source);

}  // namespace KCpu
