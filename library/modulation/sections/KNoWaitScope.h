#pragma once
// KNoWaitScope: marks the calling thread as one that must not wait for a
// lock, for as long as the scope lives (scopes nest). Propagation from the
// audio thread opens one, so that the link value parameters it reaches only
// try their section's lock and answer neutrally when it is busy, instead of
// waiting for the GUI thread. Costs one thread-local counter; no heap, no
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
};
