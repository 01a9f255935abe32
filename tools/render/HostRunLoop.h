#pragma once
// The render host's GUI loop, as a Linux VST 3 host offers it to a plug-in
// view through its plug frame (vst3::IRunLoop): handlers on descriptors and
// timers, run on the thread that calls Run. The host adds its own work the
// same way (its window's events, the VST 2 editor idle call).
#include "Vst3HostObjects.h"
#include "platform/vst3/Vst3RunLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace render {

class HostRunLoop final : public HostObject<vst3::IRunLoop> {
public:
    using Clock = std::chrono::steady_clock;

    HostRunLoop() = default;

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    // Plug-ins' handlers are not reference-counted: a view unregisters them
    // before it goes.
    vst3::tresult registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override;
    vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
    vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override;
    vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

    // The host's own work: a callback when fd is readable, or every period.
    // Ids for RemoveHostWork; never 0.
    int32_t AddHostDescriptor(int fd, std::function<void()> callback);
    int32_t AddHostTimer(uint32_t periodMs, std::function<void()> callback);
    void RemoveHostWork(int32_t id);

    // Waits for the next readable descriptor or due timer (at most maxWaitMs)
    // and runs what is ready.
    void RunOnce(int32_t maxWaitMs);
    // Runs until `until` answers true or the time is up; true when it did.
    bool RunFor(std::chrono::milliseconds limit, const std::function<bool()>& until = {});

    int32_t EventHandlerCount() const { return static_cast<int32_t>(handlers_.size()); }
    int32_t TimerCount() const { return static_cast<int32_t>(timers_.size()); }

private:
    struct Handler {
        int32_t id;
        int fd;
        vst3::IEventHandler* plugin;  // or the host's callback
        std::function<void()> callback;
    };
    struct Timer {
        int32_t id;
        std::chrono::milliseconds period;
        Clock::time_point due;
        vst3::ITimerHandler* plugin;
        std::function<void()> callback;
    };
    bool HasTimer(int32_t id) const;

    std::vector<Handler> handlers_;
    std::vector<Timer> timers_;
    int32_t nextId_ = 1;
};

}  // namespace render
