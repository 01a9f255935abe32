#pragma once
// The automation-in-progress counter of a plug-in seen from the adapters:
// while a value the plug-in sends is on its way to the host, the counter is
// above 0 and whatever the host sends back meanwhile is its echo of that
// value, not a change to apply. Only atomic operations touch the counter,
// and it never stays below 0, however unbalanced the lowering.
#include <atomic>
#include <cstdint>

class KEchoGuard {
public:
    // Raises the counter for the guard's scope (an exception leaving the
    // scope lowers it all the same).
    explicit KEchoGuard(std::atomic<int32_t>& counter) : counter_(counter) { Raise(counter_); }
    ~KEchoGuard() { Lower(counter_); }
    KEchoGuard(const KEchoGuard&) = delete;
    KEchoGuard& operator=(const KEchoGuard&) = delete;

    static void Raise(std::atomic<int32_t>& counter) { counter.fetch_add(1, std::memory_order_acq_rel); }
    // One less; a result below 0 becomes 0.
    static void Lower(std::atomic<int32_t>& counter) {
        if (counter.fetch_sub(1, std::memory_order_acq_rel) - 1 < 0) counter.store(0, std::memory_order_release);
    }
    // True while a value of the plug-in's own is on its way to the host.
    static bool IsHostEcho(const std::atomic<int32_t>& counter) { return counter.load(std::memory_order_acquire) > 0; }

private:
    std::atomic<int32_t>& counter_;
};
