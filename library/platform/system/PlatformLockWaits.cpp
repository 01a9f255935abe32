#include "platform/system/PlatformLockWaits.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> gLockWaits{0};
}  // namespace

void CountLockWait() { gLockWaits.fetch_add(1, std::memory_order_relaxed); }

uint64_t LockWaitCount() { return gLockWaits.load(std::memory_order_relaxed); }

}  // namespace platform
