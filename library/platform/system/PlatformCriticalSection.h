#pragma once
// Re-entrant mutual exclusion: the thread that holds it may enter again and
// must leave as often as it entered. Waits spin briefly and then sleep on
// the lock word.
//
// Re-entry is counted here instead of being passed to a recursive mutex:
// entering again never touches the lock word. The word is the slim lock's,
// taken exclusively: every audio block enters several of these without
// contention, and a compare-and-swap on one word costs a fraction of the
// library mutex calls it replaces, with the same exclusion. Under the race
// checker the word is a library mutex again: the checker follows the lock
// order of mutexes only, and that order is what keeps the plug-in's locks
// and its modules' from deadlocking.
#include "platform/system/PlatformSlimLock.h"
#include "platform/system/ThreadIdentity.h"

#include <atomic>

#if defined(__SANITIZE_THREAD__)
#define VEXHOLT_CRITICAL_SECTION_MUTEX 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEXHOLT_CRITICAL_SECTION_MUTEX 1
#endif
#endif
#if defined(VEXHOLT_CRITICAL_SECTION_MUTEX)
#include "platform/system/PlatformLockWaits.h"

#include <mutex>
#endif

namespace platform {

class PlatformCriticalSection {
public:
    PlatformCriticalSection() = default;
    PlatformCriticalSection(const PlatformCriticalSection&) = delete;
    PlatformCriticalSection& operator=(const PlatformCriticalSection&) = delete;

    void Enter() {
        const void* const self = Self();
        if (HeldBy(self)) {
            ++depth_;
            return;
        }
        lock_.AcquireExclusive();
        Own(self);
    }
    // True when the calling thread now holds it (it may already have held it).
    // In line (as Leave): the audio thread's block tries two of these in
    // every nested plug-in's block.
    [[gnu::always_inline]] bool TryEnter() {
        const void* const self = Self();
#if defined(VEXHOLT_CRITICAL_SECTION_MUTEX)
        // A library mutex must not be tried by its holder.
        if (HeldBy(self)) {
            ++depth_;
            return true;
        }
        if (!lock_.TryAcquireExclusive()) return false;
#else
        // The word first: a section tried is usually free, and the word's
        // try fails for the holder too (it is held), which is asked then.
        if (!lock_.TryAcquireExclusive()) {
            if (!HeldBy(self)) return false;
            ++depth_;
            return true;
        }
#endif
        Own(self);
        return true;
    }
    [[gnu::always_inline]] void Leave() {
        if (--depth_ > 0) return;
        owner_.store(nullptr, std::memory_order_relaxed);
        lock_.ReleaseExclusive();
    }

private:
    static const void* Self() { return CurrentThreadIdentity(); }
    // Only the holder ever stores its own id, so a thread that reads its id
    // here holds the section.
    bool HeldBy(const void* self) const { return owner_.load(std::memory_order_relaxed) == self; }
    void Own(const void* self) {
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
    }

#if defined(VEXHOLT_CRITICAL_SECTION_MUTEX)
    // The slim lock's exclusive calls over a library mutex.
    struct MutexWord {
        std::mutex mutex;
        void AcquireExclusive() {
            if (mutex.try_lock()) return;
            CountLockWait();
            mutex.lock();
        }
        bool TryAcquireExclusive() { return mutex.try_lock(); }
        void ReleaseExclusive() { mutex.unlock(); }
    };
    MutexWord lock_{};
#else
    PlatformSlimLock lock_{};
#endif
    std::atomic<const void*> owner_{nullptr};
    int depth_ = 0;  // touched only by the holder
};

}  // namespace platform
