#pragma once
// KRepeaterButton: a push button that keeps firing while it is held: its
// action (OnClick, run at once) fires on the press and then again and again,
// each period 0.9 of the one before (500 ms at first, never below 40 ms),
// until the release, which does not fire. Pressing again restarts at 500 ms.
#include "gui/controls/KControlTimer.h"
#include "gui/controls/standard/KButton.h"

#include <cstdint>

class KRepeaterButton : public KButton {
public:
    static constexpr uint32_t kInitialPeriodMs = 500;
    static constexpr uint32_t kMinimumPeriodMs = 40;

    KRepeaterButton(KControl* parent, const KString& name, const KTextLabel& label);
    ~KRepeaterButton() override;

    // The period after one of period ms.
    static uint32_t NextPeriod(uint32_t period);

    // Mouse down or Enter down: fire once and (re)start the schedule.
    void Press();
    // Mouse up or Enter up: stop.
    void Release();
    // A timer tick: fire again and shorten the period.
    void Tick();
    bool IsRepeating() const { return timer_.IsActive(); }
    uint32_t GetPeriod() const { return period_; }

    int32_t OnEvent(KInputEvent& event) override;

private:
    void OnTimer(const KControlTimerArgs&) { Tick(); }
    void Fire();

    KControlTimer timer_;
    uint32_t period_ = kInitialPeriodMs;
};
