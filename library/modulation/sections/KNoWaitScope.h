#pragma once
// KNoWaitScope: marks the calling thread as one that must not wait for a
// lock, for as long as the scope lives (scopes nest). Propagation from the
// audio thread opens one, so that the link value parameters it reaches only
// try their section's lock and answer neutrally when it is busy, instead of
// waiting for the GUI thread; they note the miss, and the propagation leaves
// its value for the next slice. Costs two thread-local counters; no heap, no
// system call.
#include <cstdint>

class KNoWaitScope {
public:
    KNoWaitScope();
    ~KNoWaitScope();
    KNoWaitScope(const KNoWaitScope&) = delete;
    KNoWaitScope& operator=(const KNoWaitScope&) = delete;

    // True while a scope is open on this thread.
    static bool Active();
    // An operation that gave up because it would have had to wait says so;
    // Missed tells whether one did since this scope opened.
    static void NoteMiss();
    bool Missed() const;

private:
    int32_t missesAtStart_;
};
