#pragma once
// A timer of the GUI thread: WM_TIMER messages of a hidden background window,
// so its ticks come out of the same message queue as every window's messages
// (a modal loop or the host-driven pump keeps them going) and, like every
// timer, only when the queue has nothing else.
#include "platform/window/NativeMessages.h"

#include <cstdint>
#include <functional>

class KGuiTimer {
public:
    KGuiTimer() = default;
    ~KGuiTimer();
    KGuiTimer(const KGuiTimer&) = delete;
    KGuiTimer& operator=(const KGuiTimer&) = delete;

    // Starts or restarts the timer with the period on the process's back-end.
    void Start(uint32_t periodMs, std::function<void()> tick);
    void Stop();
    bool IsRunning() const { return window_ != 0; }
    uint32_t PeriodMs() const { return period_; }

private:
    static int64_t Procedure(platform::NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam);

    platform::NativeWindow window_ = 0;
    uint32_t period_ = 0;
    std::function<void()> tick_;
};
