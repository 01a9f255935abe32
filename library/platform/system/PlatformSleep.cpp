#include "platform/system/PlatformSleep.h"

#include <chrono>
#include <thread>

namespace platform {

void SleepMilliseconds(int32_t milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
