#include "HostRunLoop.h"

#include <algorithm>
#include <thread>

namespace render {

vst3::tresult HostRunLoop::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    *obj = nullptr;
    if (Offer<vst3::IRunLoop>(iid, this, obj) || Offer<vst3::FUnknown>(iid, static_cast<vst3::IRunLoop*>(this), obj))
        return vst3::kResultOk;
    NoteUnansweredRequest(iid);
    return vst3::kNoInterface;
}

vst3::tresult HostRunLoop::registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) {
    if (handler == nullptr || fd < 0) return vst3::kInvalidArgument;
    handlers_.push_back({nextId_++, fd, handler, {}});
    return vst3::kResultOk;
}

vst3::tresult HostRunLoop::unregisterEventHandler(vst3::IEventHandler* handler) {
    if (handler == nullptr) return vst3::kInvalidArgument;
    const auto before = handlers_.size();
    std::erase_if(handlers_, [&](const Handler& h) { return h.plugin == handler; });
    return handlers_.size() != before ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult HostRunLoop::registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) {
    if (handler == nullptr || milliseconds == 0) return vst3::kInvalidArgument;
    const auto period = std::chrono::milliseconds(std::min<vst3::TimerInterval>(milliseconds, 60000));
    timers_.push_back({nextId_++, period, Clock::now() + period, handler, {}});
    return vst3::kResultOk;
}

vst3::tresult HostRunLoop::unregisterTimer(vst3::ITimerHandler* handler) {
    if (handler == nullptr) return vst3::kInvalidArgument;
    const auto before = timers_.size();
    std::erase_if(timers_, [&](const Timer& t) { return t.plugin == handler; });
    return timers_.size() != before ? vst3::kResultOk : vst3::kResultFalse;
}

int32_t HostRunLoop::AddHostDescriptor(int fd, std::function<void()> callback) {
    handlers_.push_back({nextId_, fd, nullptr, std::move(callback)});
    return nextId_++;
}

int32_t HostRunLoop::AddHostTimer(uint32_t periodMs, std::function<void()> callback) {
    const auto period = std::chrono::milliseconds(std::max<uint32_t>(periodMs, 1));
    timers_.push_back({nextId_, period, Clock::now() + period, nullptr, std::move(callback)});
    return nextId_++;
}

void HostRunLoop::RemoveHostWork(int32_t id) {
    std::erase_if(handlers_, [&](const Handler& h) { return h.id == id; });
    std::erase_if(timers_, [&](const Timer& t) { return t.id == id; });
}

bool HostRunLoop::HasTimer(int32_t id) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
}

void HostRunLoop::RunOnce(int32_t maxWaitMs) {
    auto now = Clock::now();
    int32_t wait = std::max(maxWaitMs, 0);
    for (const Timer& t : timers_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(t.due - now).count();
        wait = std::min<int32_t>(wait, static_cast<int32_t>(std::max<int64_t>(left, 0)));
    }
    // No descriptors to wait on here (the host window's messages are polled
    // by a timer of the editor session): the loop only waits for its timers.
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    now = Clock::now();
    std::vector<int32_t> due;
    for (const Timer& t : timers_)
        if (t.due <= now) due.push_back(t.id);
    for (int32_t id : due) {
        if (!HasTimer(id)) continue;
        auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
        it->due = now + it->period;
        if (it->plugin != nullptr) {
            vst3::ITimerHandler* plugin = it->plugin;
            plugin->onTimer();
        } else {
            std::function<void()> callback = it->callback;
            callback();
        }
    }
}

bool HostRunLoop::RunFor(std::chrono::milliseconds limit, const std::function<bool()>& until) {
    const auto end = Clock::now() + limit;
    while (true) {
        if (until && until()) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return until ? until() : true;
        RunOnce(static_cast<int32_t>(std::min<int64_t>(left, 20)));
    }
}

}  // namespace render
