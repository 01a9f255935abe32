#pragma once
// A counting semaphore with a maximum count, the stand-in for the system's
// semaphore object; blocking waits have no time-out.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class PlatformSemaphore {
public:
    PlatformSemaphore(int32_t initial, int32_t maximum) : count_(initial), maximum_(maximum) {}
    PlatformSemaphore(const PlatformSemaphore&) = delete;
    PlatformSemaphore& operator=(const PlatformSemaphore&) = delete;

    // Takes one unit; with block false only tests. True when a unit was taken.
    bool Wait(bool block);
    // Adds one unit; false when the count is at its maximum already.
    bool Release();

private:
    std::mutex mutex_;
    std::condition_variable available_;
    int32_t count_;
    int32_t maximum_;
};

}  // namespace platform
