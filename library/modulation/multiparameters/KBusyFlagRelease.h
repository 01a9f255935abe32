#pragma once
// Frees a busy flag (0 free, 1 taken) when the scope that took it ends, so
// every return path of a guarded call gives the flag back.
#include <atomic>
#include <cstdint>

class KBusyFlagRelease {
public:
    explicit KBusyFlagRelease(std::atomic<int32_t>& busy) : busy_(busy) {}
    ~KBusyFlagRelease() { busy_.store(0, std::memory_order_release); }
    KBusyFlagRelease(const KBusyFlagRelease&) = delete;
    KBusyFlagRelease& operator=(const KBusyFlagRelease&) = delete;

private:
    std::atomic<int32_t>& busy_;
};
