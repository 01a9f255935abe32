#include "platform/system/PlatformSemaphore.h"

namespace platform {

bool PlatformSemaphore::Wait(bool block) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (block) {
        available_.wait(lock, [this] { return count_ > 0; });
    } else if (count_ <= 0) {
        return false;
    }
    --count_;
    return true;
}

bool PlatformSemaphore::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (count_ >= maximum_) return false;
        ++count_;
    }
    available_.notify_one();
    return true;
}

}  // namespace platform
