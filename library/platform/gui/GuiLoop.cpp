#include "platform/gui/GuiLoop.h"

#include "platform/system/MillisecondClock.h"

#include <algorithm>
#include <utility>

namespace platform {

GuiLoop& GuiLoop::Instance() {
    static GuiLoop loop;
    return loop;
}

GuiLoop::TimerId GuiLoop::StartTimer(uint32_t periodMs, uint32_t now, Callback callback) {
    const uint32_t period = periodMs == 0 ? 1 : periodMs;
    const TimerId id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    timers_.push_back(Timer{id, period, now + period, std::move(callback)});
    return id;
}

void GuiLoop::StopTimer(TimerId id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                  timers_.end());
}

bool GuiLoop::IsRunning(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
}

int32_t GuiLoop::TimerCount() const { return static_cast<int32_t>(timers_.size()); }

void GuiLoop::SetPendingEventPump(Callback pump) { pump_ = std::move(pump); }

void GuiLoop::Tick(uint32_t now) {
    // Ids of the timers present now; callbacks may change the list.
    std::vector<TimerId> due;
    for (const Timer& t : timers_) {
        // Due when now has reached the due time (difference read as signed, so
        // the clock may wrap).
        if (static_cast<int32_t>(now - t.due) >= 0) due.push_back(t.id);
    }
    for (TimerId id : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
        if (it == timers_.end()) continue;
        it->due = now + it->period;
        // A copy: the callback may stop its own timer.
        Callback callback = it->callback;
        if (callback) callback();
    }
    if (pump_) {
        Callback pump = pump_;
        pump();
    }
}

void GuiTimer::Start(uint32_t periodMs, GuiLoop::Callback callback) {
    Stop();
    id_ = GuiLoop::Instance().StartTimer(periodMs, TimeGetTime(), std::move(callback));
}

void GuiTimer::Stop() {
    if (id_ != 0) GuiLoop::Instance().StopTimer(id_);
    id_ = 0;
}

int32_t GuiLoop::MillisecondsToNextTimer(uint32_t now) const {
    int32_t best = -1;
    for (const Timer& timer : timers_) {
        const int32_t left = static_cast<int32_t>(timer.due - now);
        const int32_t wait = left < 0 ? 0 : left;
        if (best < 0 || wait < best) best = wait;
    }
    return best;
}

}  // namespace platform
