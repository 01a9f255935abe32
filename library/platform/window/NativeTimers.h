// What both window back-ends share of their message loops: which queued
// message a peek with a window and a range takes, the window timers, and the
// paint and timer messages that are made (never queued) only when nothing
// queued matches: paint first, then the timers that are due.
#pragma once

#include "platform/system/MillisecondClock.h"
#include "platform/window/NativeMessages.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

// A peek's filter: window 0 takes every window, range 0..0 every message.
inline bool MessageMatches(const NativeMessage& message, NativeWindow window, uint32_t first, uint32_t last) {
    if (window != 0 && message.window != window) return false;
    if (first == 0 && last == 0) return true;
    return message.message >= first && message.message <= last;
}

struct NativeTimer {
    NativeWindow window;
    uint64_t id;
    uint32_t period;
    uint32_t due;
};

class NativeTimerList {
public:
    // Setting a window's timer id again restarts it with the new period.
    void Set(NativeWindow window, uint64_t id, uint32_t periodMs) {
        const uint32_t due = TimeGetTime() + periodMs;
        for (NativeTimer& timer : timers_) {
            if (timer.window == window && timer.id == id) {
                timer.period = periodMs;
                timer.due = due;
                return;
            }
        }
        timers_.push_back(NativeTimer{window, id, periodMs, due});
    }
    void Kill(NativeWindow window, uint64_t id) {
        std::erase_if(timers_, [&](const NativeTimer& t) { return t.window == window && t.id == id; });
    }
    void KillAll(NativeWindow window) {
        std::erase_if(timers_, [&](const NativeTimer& t) { return t.window == window; });
    }
    // Milliseconds until the next timer is due (0 when one is), −1 without timers.
    int32_t MillisecondsToNext() const {
        const uint32_t now = TimeGetTime();
        int32_t best = -1;
        for (const NativeTimer& timer : timers_) {
            const int32_t left = std::max<int32_t>(static_cast<int32_t>(timer.due - now), 0);
            if (best < 0 || left < best) best = left;
        }
        return best;
    }
    std::vector<NativeTimer>& Timers() { return timers_; }

private:
    std::vector<NativeTimer> timers_;
};

// The made message for a peek that found nothing queued: WM_PAINT of the first
// visible window with a pending update, else WM_TIMER of the first due timer
// (taken, it is due again a period later). `windows` maps ids to records with
// `hasUpdate` and `visible`.
template <typename WindowMap>
bool MakeIdleMessage(NativeMessage& message, const WindowMap& windows, NativeTimerList& timers, NativePoint point,
                     NativeWindow window, uint32_t first, uint32_t last, bool remove) {
    NativeMessage m;
    m.time = TimeGetTime();
    m.point = point;
    for (const auto& [id, w] : windows) {
        m.window = id;
        m.message = native::WM_PAINT;
        if (w.hasUpdate && w.visible && MessageMatches(m, window, first, last)) {
            message = m;
            return true;
        }
    }
    const uint32_t now = TimeGetTime();
    for (NativeTimer& timer : timers.Timers()) {
        m.window = timer.window;
        m.message = native::WM_TIMER;
        m.wParam = timer.id;
        if (static_cast<int32_t>(now - timer.due) >= 0 && MessageMatches(m, window, first, last)) {
            if (remove) timer.due = now + timer.period;
            message = m;
            return true;
        }
    }
    return false;
}

}  // namespace platform
