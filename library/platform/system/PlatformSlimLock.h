#pragma once
// A slim reader/writer lock that is valid when its memory is all zero, so a
// block holding one can be cleared with memset and used at once. Not
// re-entrant. Waiters spin briefly and then sleep on the lock word.
#include <atomic>
#include <cstdint>

namespace platform {

struct PlatformSlimLock {
    // 0 free; otherwise held by readers or one writer, as the platform's
    // source file encodes it.
    std::atomic<int32_t> state;

    void AcquireExclusive();
    bool TryAcquireExclusive();
    void ReleaseExclusive();
    void AcquireShared();
    bool TryAcquireShared();
    void ReleaseShared();
};

static_assert(sizeof(PlatformSlimLock) == sizeof(int32_t));

}  // namespace platform
