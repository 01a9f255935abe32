#include "plugin/base/KGainSignalOutputs.h"

#include "platform/vector/KVec.h"

#include <algorithm>

void KGainSignalOutputs::Resize(int32_t channels, int32_t capacity) {
    if (channels < 1 || capacity < 1) {
        channels = 0;
        capacity = 0;
    }
    channels_ = channels;
    capacity_ = capacity;
    length_ = 0;
    storage_.assign(static_cast<std::size_t>(channels) * static_cast<std::size_t>(capacity), 1.0f);
}

void KGainSignalOutputs::WriteChannels(const float* const* signals, int32_t count, int32_t channels) {
    const int32_t n = std::clamp(count, 0, capacity_);
    for (int32_t c = 0; c < channels_; ++c) {
        float* out = storage_.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(capacity_);
        const float* in = signals != nullptr && c < channels ? signals[c] : nullptr;
        if (in != nullptr) {
            KVec::Copy(in, out, n);
        } else {
            KVec::Set(1.0f, out, n);
        }
    }
    length_ = n;
}
