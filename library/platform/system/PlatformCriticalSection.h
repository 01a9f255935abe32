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
#include <cstdint>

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

#if defined(VEXHOLT_CRITICAL_SECTION_MUTEX)
// The slim lock's exclusive calls over a library mutex.
struct CriticalSectionMutexWord {
    std::mutex mutex;
    void AcquireExclusive() {
        if (mutex.try_lock()) return;
        CountLockWait();
        mutex.lock();
    }
    bool TryAcquireExclusive() { return mutex.try_lock(); }
    void ReleaseExclusive() { mutex.unlock(); }
};
using CriticalSectionWord = CriticalSectionMutexWord;
#else
using CriticalSectionWord = PlatformSlimLock;
#endif

// Who holds a section and how often: the word's part of a section is the
// lock, this part the re-entry count.
struct CriticalSectionOwner {
    std::atomic<const void*> owner{nullptr};
    int depth = 0;  // touched only by the holder

    static const void* Self() { return CurrentThreadIdentity(); }
    // Only the holder ever stores its own id, so a thread that reads its id
    // here holds the section.
    bool HeldBy(const void* self) const { return owner.load(std::memory_order_relaxed) == self; }
    void Own(const void* self) {
        owner.store(self, std::memory_order_relaxed);
        depth = 1;
    }

    void Enter(CriticalSectionWord& word) {
        const void* const self = Self();
        if (HeldBy(self)) {
            ++depth;
            return;
        }
        word.AcquireExclusive();
        Own(self);
    }
    [[gnu::always_inline]] bool TryEnter(CriticalSectionWord& word) {
        const void* const self = Self();
#if defined(VEXHOLT_CRITICAL_SECTION_MUTEX)
        // A library mutex must not be tried by its holder.
        if (HeldBy(self)) {
            ++depth;
            return true;
        }
        if (!word.TryAcquireExclusive()) return false;
#else
        // The word first: a section tried is usually free, and the word's
        // try fails for the holder too (it is held), which is asked then.
        if (!word.TryAcquireExclusive()) {
            if (!HeldBy(self)) return false;
            ++depth;
            return true;
        }
#endif
        Own(self);
        return true;
    }
    [[gnu::always_inline]] void Leave(CriticalSectionWord& word) {
        if (--depth > 0) return;
        owner.store(nullptr, std::memory_order_relaxed);
        word.ReleaseExclusive();
    }
};

class PlatformCriticalSection {
public:
    PlatformCriticalSection() = default;
    PlatformCriticalSection(const PlatformCriticalSection&) = delete;
    PlatformCriticalSection& operator=(const PlatformCriticalSection&) = delete;

    void Enter() { owner_.Enter(lock_); }
    // True when the calling thread now holds it (it may already have held it).
    // In line (as Leave): the audio thread's block tries two of these in
    // every nested plug-in's block.
    [[gnu::always_inline]] bool TryEnter() { return owner_.TryEnter(lock_); }
    [[gnu::always_inline]] void Leave() { owner_.Leave(lock_); }

private:
    CriticalSectionWord lock_{};
    CriticalSectionOwner owner_;
};

// Two sections that are often tried and left together (a plug-in's two
// block locks): each is a section of its own, and TryEnterBoth and LeaveBoth
// take and release the two as one where neither is held yet, with one
// atomic step each on the two words side by side, where taking them one
// after the other costs two. (Each step waits for the processor's pending
// stores, and an audio block's are many.)
class PlatformCriticalSectionPair {
public:
    PlatformCriticalSectionPair() = default;
    PlatformCriticalSectionPair(const PlatformCriticalSectionPair&) = delete;
    PlatformCriticalSectionPair& operator=(const PlatformCriticalSectionPair&) = delete;

    void Enter(int half) { owners_[half].Enter(words_[half]); }
    [[gnu::always_inline]] bool TryEnter(int half) { return owners_[half].TryEnter(words_[half]); }
    [[gnu::always_inline]] void Leave(int half) { owners_[half].Leave(words_[half]); }
    // Whether the calling thread holds the half (only the holder stores its
    // own identity there).
    [[gnu::always_inline]] bool HeldHere(int half) const { return owners_[half].HeldBy(CriticalSectionOwner::Self()); }

    // Both, or neither (TryEnter(0) then TryEnter(1)).
    [[gnu::always_inline]] bool TryEnterBoth() {
#if !defined(VEXHOLT_CRITICAL_SECTION_MUTEX) && !defined(_WIN32)
        // Both words free and clear, as they almost always are: one
        // exchange takes both. Anything else (a holder, this thread among
        // them, or a sleeper bit a moment after a release) takes the
        // sections' own roads.
        uint64_t seen = 0;
        if (__atomic_compare_exchange_n(Words(), &seen, kBothExclusive, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
            const void* const self = CriticalSectionOwner::Self();
            owners_[0].Own(self);
            owners_[1].Own(self);
            return true;
        }
#endif
        if (!TryEnter(0)) return false;
        if (TryEnter(1)) return true;
        Leave(0);
        return false;
    }
    // Leave(1) then Leave(0).
    [[gnu::always_inline]] void LeaveBoth() {
#if !defined(VEXHOLT_CRITICAL_SECTION_MUTEX) && !defined(_WIN32)
        if (owners_[0].depth == 1 && owners_[1].depth == 1) {
            owners_[0].depth = 0;
            owners_[1].depth = 0;
            owners_[0].owner.store(nullptr, std::memory_order_relaxed);
            owners_[1].owner.store(nullptr, std::memory_order_relaxed);
            // A sleeper sets its bit only while a word is held, and wakes
            // when told, as after the sections' own releases.
            const uint64_t held = __atomic_exchange_n(Words(), uint64_t{0}, __ATOMIC_RELEASE);
            if ((held & kSleepersLow) != 0) [[unlikely]]
                words_[0].WakeSleepers();
            if ((held & kSleepersHigh) != 0) [[unlikely]]
                words_[1].WakeSleepers();
            return;
        }
#endif
        Leave(1);
        Leave(0);
    }

private:
#if !defined(VEXHOLT_CRITICAL_SECTION_MUTEX) && !defined(_WIN32)
    // The two words as one: the processor keeps an aligned eight-byte
    // exchange atomic with the four-byte steps on either half.
    using PairWord [[gnu::may_alias]] = uint64_t;
    PairWord* Words() { return reinterpret_cast<PairWord*>(&words_[0]); }
    static_assert(sizeof(PlatformSlimLock) == 4, "the two words fill eight bytes");
    static constexpr uint64_t kLow = static_cast<uint32_t>(PlatformSlimLock::kExclusive);
    static constexpr uint64_t kBothExclusive = kLow | (kLow << 32);
    static constexpr uint64_t kSleepersLow = static_cast<uint32_t>(PlatformSlimLock::kSleepers);
    static constexpr uint64_t kSleepersHigh = kSleepersLow << 32;
#endif
    // Little-endian: word 0 is the low half.
    alignas(8) CriticalSectionWord words_[2]{};
    CriticalSectionOwner owners_[2];
};

}  // namespace platform
