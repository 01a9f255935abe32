#pragma once
// Re-entrant mutual exclusion: the thread that holds it may enter again and
// must leave as often as it entered. Blocks in the kernel while busy.
//
// Re-entry is counted here instead of being passed to a recursive mutex:
// entering again never touches the mutex, so a nested entry made while other
// locks are held adds no lock-order edge (the race checker would otherwise
// report an inversion that cannot deadlock).
#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

class PlatformCriticalSection {
public:
    PlatformCriticalSection() = default;
    PlatformCriticalSection(const PlatformCriticalSection&) = delete;
    PlatformCriticalSection& operator=(const PlatformCriticalSection&) = delete;

    void Enter() {
        if (HeldByCaller()) {
            ++depth_;
            return;
        }
        mutex_.lock();
        Own();
    }
    // True when the calling thread now holds it (it may already have held it).
    bool TryEnter() {
        if (HeldByCaller()) {
            ++depth_;
            return true;
        }
        if (!mutex_.try_lock()) return false;
        Own();
        return true;
    }
    void Leave() {
        if (--depth_ > 0) return;
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }

private:
    // Only the holder ever stores its own id, so a thread that reads its id
    // here holds the section.
    bool HeldByCaller() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    void Own() {
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        depth_ = 1;
    }

    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;  // touched only by the holder
};

}  // namespace platform
