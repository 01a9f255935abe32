#include "platform/module/SystemServices.h"

#include "platform/cpu/KCpuId.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<int> gSocketFailure{0};
std::atomic<int64_t> gSocketStarts{0}, gSocketStops{0}, gComponentStarts{0}, gComponentStops{0}, gDispatchInits{0};
}  // namespace

int StartSocketLibrary(uint16_t version) {
    const int failure = gSocketFailure.load(std::memory_order_acquire);
    if (failure != 0) return failure;
    const int result = system_steps::StartSockets(version);
    if (result != 0) return result;
    gSocketStarts.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void StopSocketLibrary() {
    system_steps::StopSockets();
    gSocketStops.fetch_add(1, std::memory_order_relaxed);
}

void SetSocketStartFailureForTesting(int code) { gSocketFailure.store(code, std::memory_order_release); }

void InitializeComponentRuntime() {
    system_steps::StartComponents();
    gComponentStarts.fetch_add(1, std::memory_order_relaxed);
}

void UninitializeComponentRuntime() {
    system_steps::StopComponents();
    gComponentStops.fetch_add(1, std::memory_order_relaxed);
}

int InitializeProcessorDispatch() {
    (void)KCpu::HardwareIdentification().Cpuid(0, 0);
    gDispatchInits.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

SystemServiceCounts GetSystemServiceCounts() {
    SystemServiceCounts counts;
    counts.socketStarts = gSocketStarts.load();
    counts.socketStops = gSocketStops.load();
    counts.componentStarts = gComponentStarts.load();
    counts.componentStops = gComponentStops.load();
    counts.dispatchInits = gDispatchInits.load();
    return counts;
}

}  // namespace platform
