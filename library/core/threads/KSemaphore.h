#pragma once
// A semaphore, and its counting variant that calls into the system only
// when a thread must sleep or be woken.
#include "platform/system/PlatformSemaphore.h"

#include <atomic>
#include <cstdint>

class KSemaphore {
public:
    explicit KSemaphore(int32_t initial = 0, int32_t maximum = 65535) : system_(initial, maximum) {}
    virtual ~KSemaphore() = default;
    KSemaphore(const KSemaphore&) = delete;
    KSemaphore& operator=(const KSemaphore&) = delete;

    // Takes a unit: without time-out when block is true, else only tests.
    virtual bool Wait(bool block);
    // Adds one unit.
    virtual void Release();

private:
    platform::PlatformSemaphore system_;
};

class KCountingSemaphore : public KSemaphore {
public:
    KCountingSemaphore() : KSemaphore(0, 65535) {}

    bool Wait(bool block) override { return CountingSemaphoreWait(block); }
    void Release() override { CountingSemaphoreSignal(); }

    // Decrements the counter; sleeps on the system semaphore only when no unit
    // was available.
    bool CountingSemaphoreWait(bool block);
    // Increments the counter; wakes a sleeper only when one waits.
    void CountingSemaphoreSignal();

    int32_t Counter() const { return counter_.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> counter_{0};
};
