#pragma once
// Marks the current thread as being inside a window-system call that may
// send or dispatch window messages. A counting counter opens such a section;
// a check-only counter (the window procedure opens one for every message)
// throws "MessageLoopCounter not available." when another thread is inside
// a counted section, so that message gets default processing.
#include <cstdint>

class KWin32WindowSystem;

class KMessageLoopCounter {
public:
    KMessageLoopCounter(KWin32WindowSystem& system, bool checkOnly = false);
    ~KMessageLoopCounter();
    KMessageLoopCounter(const KMessageLoopCounter&) = delete;
    KMessageLoopCounter& operator=(const KMessageLoopCounter&) = delete;

private:
    KWin32WindowSystem& system_;
    bool checkOnly_;
};
