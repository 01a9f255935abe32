#include "platform/window/WindowPump.h"

#include "platform/gui/GuiLoop.h"
#include "platform/system/MillisecondClock.h"

namespace platform {

int32_t WindowPump::Pump() {
    int32_t count = 0;
    int32_t idleRun = 0;
    NativeMessage message;
    while (count < kMaxMessagesPerPump && backend_.PeekMessage(message, 0, 0, 0, native::PM_REMOVE)) {
        if (message.message == native::WM_QUIT) {
            quit_ = true;
            break;
        }
        backend_.DispatchMessage(message);
        ++count;
        // Paints and timers are made whenever they are due; a window that
        // keeps asking for them must not hold the host's loop.
        const bool idle = message.message == native::WM_TIMER || message.message == native::WM_PAINT;
        idleRun = idle ? idleRun + 1 : 0;
        if (idleRun > 10) break;
    }
    GuiLoop::Instance().Tick(TimeGetTime());
    return count;
}

int32_t WindowPump::NextDeadline() const {
    const int32_t native = backend_.MillisecondsToNextTimer();
    const int32_t loop = GuiLoop::Instance().MillisecondsToNextTimer(TimeGetTime());
    if (native < 0) return loop;
    if (loop < 0) return native;
    return native < loop ? native : loop;
}

void WindowPump::Run(int32_t maxMilliseconds) {
    const uint32_t start = TimeGetTime();
    while (!quit_) {
        Pump();
        if (quit_) break;
        int32_t wait = NextDeadline();
        if (maxMilliseconds >= 0) {
            const int32_t left = maxMilliseconds - static_cast<int32_t>(TimeGetTime() - start);
            if (left <= 0) break;
            if (wait < 0 || wait > left) wait = left;
        }
        backend_.WaitForMessages(wait);
    }
}

}  // namespace platform
