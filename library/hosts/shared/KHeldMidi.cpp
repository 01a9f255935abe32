#include "hosts/shared/KHeldMidi.h"

#include "plugin/base/KAudioPlugin.h"

#include <algorithm>

KHeldMidi::KHeldMidi() { messages_.reserve(kCapacity); }

void KHeldMidi::Keep(const uint8_t message[4]) {
    if (messages_.size() >= static_cast<std::size_t>(kCapacity) && next_ > 0) {
        // Given out already: the room is made again at the front.
        messages_.erase(messages_.begin(), messages_.begin() + static_cast<std::ptrdiff_t>(next_));
        next_ = 0;
    }
    if (messages_.size() >= static_cast<std::size_t>(kCapacity)) {
        lost_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    messages_.push_back({message[0], message[1], message[2], message[3]});
}

void KHeldMidi::Release(KAudioPlugin& plugin) {
    const std::size_t end = std::min(messages_.size(), next_ + kPerBlock);
    for (; next_ < end; ++next_) plugin.ScheduleMIDIEvent(0, messages_[next_].data());
    if (next_ < messages_.size()) return;
    messages_.clear();
    next_ = 0;
}

void KHeldMidi::ScheduleOrKeep(KAudioPlugin& plugin, int32_t offset, const uint8_t message[4]) {
    if (Pending()) {
        Keep(message);
    } else {
        plugin.ScheduleMIDIEvent(offset, message);
    }
}
