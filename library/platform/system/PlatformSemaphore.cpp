#include "platform/system/PlatformSemaphore.h"

#include "platform/system/PlatformLockWaits.h"

namespace platform {

bool PlatformSemaphore::Wait(bool block) {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        CountLockWait();
        lock.lock();
    }
    if (block) {
        if (count_ <= 0) CountLockWait();
        available_.wait(lock, [this] { return count_ > 0; });
    } else if (count_ <= 0) {
        return false;
    }
    --count_;
    return true;
}

bool PlatformSemaphore::Release() {
    {
        std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) {
            CountLockWait();
            lock.lock();
        }
        if (count_ >= maximum_) return false;
        ++count_;
    }
    available_.notify_one();
    return true;
}

}  // namespace platform
