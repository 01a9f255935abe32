#pragma once
// KControlTimer: a control's own timer (a caret's blink, a repeating
// button). All control timers share one hidden background window, made with
// the first timer and destroyed with the last; each ticks as WM_TIMER of
// that window with its own id, so ticks come out of the GUI thread's message
// queue like every window message, and only when it has nothing else. A tick
// runs the timer's event at once. GUI thread only.
#include "core/events/KEvent.h"

#include <cstdint>

class KControl;
class KControlTimer;

struct KControlTimerArgs {
    KEventQueue* queue;
    KControlTimer* timer;
    KControl* control;
};

class KControlTimer {
public:
    explicit KControlTimer(KControl* control = nullptr);
    // Kills the timer when it runs, releases its share of the hidden window,
    // then its event goes.
    ~KControlTimer();
    KControlTimer(const KControlTimer&) = delete;
    KControlTimer& operator=(const KControlTimer&) = delete;

    // Starts or restarts the timer with the period (at least 1 ms).
    void Start(uint32_t periodMs);
    void Stop();
    bool IsActive() const { return active_; }
    uint32_t PeriodMs() const { return period_; }
    KControl* GetControl() const { return control_; }

    KEvent<KControlTimerArgs> TickEvent;

private:
    friend struct KControlTimerWindow;
    void Tick();

    KControl* control_;
    uint32_t period_ = 0;
    bool active_ = false;
};
