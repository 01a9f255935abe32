#include "plugin/base/KFeedbackChannel.h"

#include <algorithm>

void KFeedbackChannel::Grow(int32_t count, int32_t channels) {
    while (static_cast<int32_t>(buffers_.size()) < channels)
        buffers_.push_back(std::make_unique<KAlignedBuffer<float>>());
    for (int32_t c = 0; c < channels; ++c) {
        KAlignedBuffer<float>& buffer = *buffers_[static_cast<std::size_t>(c)];
        if (buffer.Count() < count) buffer.SetCount(count);
    }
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
