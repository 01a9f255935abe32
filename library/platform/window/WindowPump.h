#pragma once
// The GUI loop as a non-blocking pump. In a host there is no loop of ours:
// the host's run loop watches FileDescriptor() and calls Pump() when it is
// readable or when NextDeadline() milliseconds have passed; Pump dispatches
// what is queued (input, posted messages, due timers and paints) and runs the
// GUI loop's timers (platform::GuiLoop), then returns. Programs with a loop
// of their own (the render host, tests) call Run, which waits between pumps.
#include "platform/window/WindowBackend.h"

#include <cstdint>

namespace platform {

class WindowPump {
public:
    // The most messages one Pump dispatches, so a flood cannot hold the host.
    static constexpr int32_t kMaxMessagesPerPump = 1024;

    explicit WindowPump(WindowBackend& backend) : backend_(backend) {}

    // Dispatches without waiting; returns the number of messages dispatched.
    // A WM_QUIT met here is kept for QuitReceived.
    int32_t Pump();
    // The descriptor to watch; -1 when there is none (poll by the deadline).
    int FileDescriptor() const { return backend_.FileDescriptor(); }
    // Milliseconds until Pump has timer work; -1 when nothing is scheduled.
    int32_t NextDeadline() const;
    // Pumps and waits until WM_QUIT or until maxMilliseconds (-1: no bound)
    // have passed on the millisecond clock.
    void Run(int32_t maxMilliseconds = -1);
    bool QuitReceived() const { return quit_; }

private:
    WindowBackend& backend_;
    bool quit_ = false;
};

}  // namespace platform
