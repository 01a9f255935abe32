#include "hosts/vst2/KVst2MidiQueue.h"

#include <utility>

KVst2MidiQueue::KVst2MidiQueue(int32_t capacity)
    : room_(KUntouchedBlock::Pages(2 * static_cast<std::size_t>(capacity) * sizeof(vst2::VstMidiEvent))),
      pending_(reinterpret_cast<vst2::VstMidiEvent*>(room_.get())),
      taken_(pending_ + capacity),
      capacity_(capacity) {}

bool KVst2MidiQueue::Append(const vst2::VstMidiEvent& event, bool wait) {
    if (!lock_.Lock(wait)) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const int32_t n = count_.load(std::memory_order_relaxed);
    const bool room = n < capacity_;
    if (room) {
        pending_[static_cast<std::size_t>(n)] = event;
        count_.store(n + 1, std::memory_order_release);
    }
    lock_.Unlock();
    if (!room) dropped_.fetch_add(1, std::memory_order_relaxed);
    return room;
}

std::span<const vst2::VstMidiEvent> KVst2MidiQueue::TakePending(bool wait) {
    if (!lock_.Lock(wait)) return {};
    std::swap(pending_, taken_);
    const int32_t n = count_.load(std::memory_order_relaxed);
    count_.store(0, std::memory_order_relaxed);
    lock_.Unlock();
    return {taken_, static_cast<std::size_t>(n)};
}
