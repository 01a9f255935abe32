#pragma once
// Re-entrant mutual exclusion: the thread that holds it may enter again and
// must leave as often as it entered. Blocks in the kernel while busy.
#include <mutex>

namespace platform {

class PlatformCriticalSection {
public:
    PlatformCriticalSection() = default;
    PlatformCriticalSection(const PlatformCriticalSection&) = delete;
    PlatformCriticalSection& operator=(const PlatformCriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    // True when the calling thread now holds it (it may already have held it).
    bool TryEnter() { return mutex_.try_lock(); }
    void Leave() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

}  // namespace platform
