#pragma once
// The GUI thread's loop, as the framework sees it: timers that run their
// callbacks when due, and the pending GUI events, both run by Tick(now).
// A window back-end calls Tick from its own loop; tests pump it by hand with
// the times they choose, so nothing here reads a clock or blocks.
//
// Everything is called on the GUI thread. A callback may add or remove timers
// (its own included); a timer added during a tick first runs on a later tick.
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class GuiLoop {
public:
    using TimerId = int32_t;
    using Callback = std::function<void()>;

    GuiLoop() = default;
    GuiLoop(const GuiLoop&) = delete;
    GuiLoop& operator=(const GuiLoop&) = delete;

    // The loop of the process's GUI thread.
    static GuiLoop& Instance();

    // Starts a timer that is due `periodMs` after `now` and again every period
    // after it ran (a period of 0 counts as 1). Returns its id (never 0).
    TimerId StartTimer(uint32_t periodMs, uint32_t now, Callback callback);
    // Stops a timer; unknown ids are ignored.
    void StopTimer(TimerId id);
    bool IsRunning(TimerId id) const;
    int32_t TimerCount() const;

    // What runs the pending GUI events after the timers (the framework's main
    // event queue); none by default.
    void SetPendingEventPump(Callback pump);
    bool HasPendingEventPump() const { return static_cast<bool>(pump_); }

    // Runs, in start order, every timer whose due time has come (once each,
    // re-armed a period after now), then the pending events. Times wrap at
    // 2^32 like the millisecond clock.
    void Tick(uint32_t now);
    // Milliseconds from now until the next timer is due (0: due now); -1
    // when no timer runs.
    int32_t MillisecondsToNextTimer(uint32_t now) const;

private:
    struct Timer {
        TimerId id;
        uint32_t period;
        uint32_t due;
        Callback callback;
    };
    std::vector<Timer> timers_;
    Callback pump_;
    TimerId nextId_ = 1;
};

// A timer on the process's GUI loop that lives as long as its owner: started
// with a period, stopped by Stop or the destructor.
class GuiTimer {
public:
    GuiTimer() = default;
    ~GuiTimer() { Stop(); }
    GuiTimer(const GuiTimer&) = delete;
    GuiTimer& operator=(const GuiTimer&) = delete;

    // Starts or restarts the timer on GuiLoop::Instance(), first due a period
    // after the millisecond clock's now.
    void Start(uint32_t periodMs, GuiLoop::Callback callback);
    void Stop();
    bool IsRunning() const { return id_ != 0; }

private:
    GuiLoop::TimerId id_ = 0;
};

}  // namespace platform
