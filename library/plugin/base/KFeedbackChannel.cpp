#include "plugin/base/KFeedbackChannel.h"

#include <algorithm>
#include <cstring>
#include <utility>

void KFeedbackChannel::Grow(int32_t count, int32_t channels) {
    if (count <= roomCount_ && channels <= roomChannels_) return;
    const int32_t newCount = std::max(count, roomCount_);
    const int32_t newChannels = std::max(channels, roomChannels_);
    KUntouchedBlock room = KUntouchedBlock::Pages(static_cast<std::size_t>(newCount) *
                                                  static_cast<std::size_t>(newChannels) * sizeof(float));
    // What the channels held stays; the new room reads as zeros.
    auto* to = reinterpret_cast<float*>(room.get());
    for (int32_t c = 0; c < roomChannels_; ++c)
        std::memcpy(to + static_cast<std::size_t>(c) * static_cast<std::size_t>(newCount), Channel(c),
                    RoomCount() * sizeof(float));
    room_ = std::move(room);
    roomCount_ = newCount;
    roomChannels_ = newChannels;
}

void KFeedbackChannel::Reserve(int32_t count, int32_t channels) { Grow(std::max(count, 0), std::max(channels, 0)); }

bool KFeedbackChannel::Prepare(int32_t count, int32_t channels) {
    if (sentMask_ != nullptr) *sentMask_ |= sentBit_;
    if (held_ > count && channels_ == channels) return false;
    held_ = count;
    channels_ = channels;
    Grow(count, channels);
    return true;
}
