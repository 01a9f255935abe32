#include "core/threads/KTask.h"

#include "core/errors/KException.h"
#include "core/threads/KWorkerPool.h"
#include "platform/system/PlatformThread.h"

#include <cstdint>

KTask::~KTask() {
    if (pool_ && state_.load(std::memory_order_acquire) == kQueued) pool_->Unqueue(this);
}

KString KTask::GetDescription() {
    return KString::FromInteger(static_cast<int64_t>(reinterpret_cast<uintptr_t>(this)), 16);
}

void KTask::SetNextTask(KTask* task) {
    if (nextTask_ == task) return;
    if (nextTask_) throw KException(KString("Next task already set."), KException::General);
    nextTask_ = task;
    nextTaskPriority_ = 2;
}

void KTask::Wait(bool longSpin) {
    for (;;) {
        int32_t seen = state_.load(std::memory_order_acquire);
        if (seen == kIdle) return;
        SpinWaitForChange(&state_, &seen, longSpin);
    }
}

void SpinWaitForChange(const std::atomic<int32_t>* watched, const int32_t* expected, bool longSpin) {
    auto changed = [&] { return watched->load(std::memory_order_acquire) != *expected; };
    for (int i = 0; i < 64; ++i)
        if (changed()) return;
    for (int i = 0; i < 256; ++i) {
        platform::CpuPause();
        if (changed()) return;
    }
    for (int i = 0; i < 256; ++i) {
        for (int p = 0; p < 4; ++p) platform::CpuPause();
        if (changed()) return;
    }
    if (!longSpin) {
        platform::YieldThread();
        return;
    }
    for (int i = 0; i < 256; ++i) {
        for (int p = 0; p < 16; ++p) platform::CpuPause();
        if (changed()) return;
    }
}
