#pragma once
// A count that moves whenever something may have begun to hear or read what
// it did not before: an event made for its first handler (KLazyEvent), a
// parameter that became a link's target, a parameter whose host row was made
// public or private. Audio code that keeps what it found out about its listeners (the
// module slots' level meters) asks it once a block and looks again only when
// it moved. A mover changes what it changes first, then moves the count
// (release); a reader loads it (acquire) before it looks. Any thread; no
// lock, no wait.
#include <atomic>
#include <cstdint>

class KListenerEpoch {
public:
    static uint32_t Current() { return count_.load(std::memory_order_acquire); }
    static void Move() { count_.fetch_add(1, std::memory_order_release); }

private:
    static inline std::atomic<uint32_t> count_{0};
};
