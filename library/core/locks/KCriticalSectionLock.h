#pragma once
// Recursive mutual exclusion: the holder may take it again and must release it
// as often. Readers and writers are not told apart. The operations are
// written here so that a caller holding the final type takes the lock in line.
#include "core/locks/KLock.h"
#include "platform/system/PlatformCriticalSection.h"

class KCriticalSectionLock : public KLock {
public:
    KCriticalSectionLock() = default;
    ~KCriticalSectionLock() = default;  // must not be held when destroyed
    KCriticalSectionLock(const KCriticalSectionLock&) = delete;
    KCriticalSectionLock& operator=(const KCriticalSectionLock&) = delete;

    // Exclusive and spin are ignored. With wait true this always succeeds.
    [[gnu::always_inline]] bool Lock(bool wait = true, bool /*exclusive*/ = true, bool /*spin*/ = false) override {
        if (wait) {
            section_.Enter();
            return true;
        }
        return section_.TryEnter();
    }
    [[gnu::always_inline]] void Unlock(bool /*exclusive*/ = true) override { section_.Leave(); }
    // The same under their own names, for a hold that outlives one scope
    // (a lock taken by one call and released by another): waits, only
    // tries, and releases one hold.
    [[gnu::always_inline]] void Enter() { section_.Enter(); }
    [[gnu::always_inline]] bool TryEnter() { return section_.TryEnter(); }
    [[gnu::always_inline]] void Leave() { section_.Leave(); }

private:
    platform::PlatformCriticalSection section_;
};

// The lock tried for a scope without waiting, through its final operations:
// the try and the release are in line, where KTryLockHold goes through the
// lock interface and releases out of line. For the audio thread's holds that
// every block tries.
class KCriticalSectionTryHold {
public:
    explicit KCriticalSectionTryHold(KCriticalSectionLock& lock)
        : lock_(lock), held_(lock.KCriticalSectionLock::Lock(false)) {}
    ~KCriticalSectionTryHold() {
        if (held_) lock_.KCriticalSectionLock::Unlock();
    }
    KCriticalSectionTryHold(const KCriticalSectionTryHold&) = delete;
    KCriticalSectionTryHold& operator=(const KCriticalSectionTryHold&) = delete;
    bool Held() const { return held_; }

private:
    KCriticalSectionLock& lock_;
    const bool held_;
};

// Two critical sections, each a KLock of its own (First, Second), that are
// also tried and left together: TryEnterBoth takes both or neither, and
// LeaveBoth releases both, each in one atomic step where neither section is
// held yet (see PlatformCriticalSectionPair). A plug-in's two block locks.
class KCriticalSectionPair {
public:
    KCriticalSectionPair() = default;
    ~KCriticalSectionPair() = default;  // must not be held when destroyed
    KCriticalSectionPair(const KCriticalSectionPair&) = delete;
    KCriticalSectionPair& operator=(const KCriticalSectionPair&) = delete;

    KLock& First() { return first_; }
    KLock& Second() { return second_; }
    [[gnu::always_inline]] bool TryEnterBoth() { return pair_.TryEnterBoth(); }
    [[gnu::always_inline]] void LeaveBoth() { pair_.LeaveBoth(); }
    // Whether the calling thread holds First() (once or more).
    [[gnu::always_inline]] bool FirstHeldHere() const { return pair_.HeldHere(0); }

private:
    // One section of the pair, as KCriticalSectionLock is one alone.
    class Half final : public KLock {
    public:
        Half(platform::PlatformCriticalSectionPair& pair, int half) : pair_(pair), half_(half) {}
        bool Lock(bool wait = true, bool /*exclusive*/ = true, bool /*spin*/ = false) override {
            if (wait) {
                pair_.Enter(half_);
                return true;
            }
            return pair_.TryEnter(half_);
        }
        void Unlock(bool /*exclusive*/ = true) override { pair_.Leave(half_); }

    private:
        platform::PlatformCriticalSectionPair& pair_;
        const int half_;
    };

    platform::PlatformCriticalSectionPair pair_;
    Half first_{pair_, 0};
    Half second_{pair_, 1};
};
