#include "io/audio/KAudioSample.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/errors/KException.h"

namespace {

constexpr size_t kBlockAlignment = 32;

}  // namespace

void KAudioSample::BlockDeleter::operator()(void* allocation) const noexcept { std::free(allocation); }

KAudioSample::~KAudioSample() { Clear(); }

void KAudioSample::Allocate(int32_t channels, int32_t length) {
    if (channels < 0 || length < 0 || length > kMaxLength) {
        throw KException(KString("Invalid sample length."), KException::InvalidArgument);
    }
    if (channels == channelCount_ && length == length_ && static_cast<int32_t>(samples_.size()) == channels &&
        !externalBuffers_) {
        return;
    }
    Clear();
    length_ = length;
    samples_.assign(static_cast<size_t>(channels), nullptr);
    buffers_.assign(static_cast<size_t>(channels), nullptr);
    owned_.clear();
    owned_.reserve(static_cast<size_t>(channels));
    channelCount_ = channels;
    for (int32_t c = 0; c < channels; ++c) AllocateChannel(c, length);
}

void KAudioSample::AllocateChannel(int32_t channel, int32_t length) {
    // length + 4 floats in size_t: the float before sample 0 and the three after the last.
    const size_t bytes = (static_cast<size_t>(length) + 4u) * sizeof(float);
    void* allocation = std::malloc(bytes + kBlockAlignment);
    if (allocation == nullptr) throw KException(KString("Out of memory."), KException::General);
    owned_.emplace_back(allocation);
    const uintptr_t start =
        (reinterpret_cast<uintptr_t>(allocation) + kBlockAlignment - 1) & ~(uintptr_t{kBlockAlignment} - 1);
    auto* block = reinterpret_cast<float*>(start);
    const auto c = static_cast<size_t>(channel);
    buffers_[c] = block;
    samples_[c] = block + 1;
    const auto n = static_cast<size_t>(length);
    block[0] = 0.0f;
    block[n + 1] = 0.0f;
    block[n + 2] = 0.0f;
    block[n + 3] = 0.0f;
}

void KAudioSample::Setup(int32_t channels, double sampleRate, int32_t length, bool clear) {
    if (channels != channelCount_ || length != length_ || !(std::fabs(sampleRate - sampleRate_) < 1e-10) ||
        static_cast<int32_t>(samples_.size()) != channels) {
        Clear();
        sampleRate_ = sampleRate;
        Allocate(channels, length);
    }
    if (clear) {
        for (float* channel : samples_) {
            for (int32_t i = 0; i < length_; ++i) channel[i] = 0.0f;
        }
    }
}

void KAudioSample::AttachBuffers(float* const* channelData, int32_t channels, int32_t length, int32_t offset) {
    Clear();
    if (channels < 0) channels = 0;
    length_ = length;
    externalBuffers_ = true;
    channelCount_ = channels;
    for (int32_t c = 0; c < channels; ++c) {
        buffers_.push_back(channelData[c]);
        samples_.push_back(channelData[c] + offset);
    }
}

void KAudioSample::AttachSample(const KAudioSample& other, int32_t maxLength, int32_t offset) {
    Clear();
    channelCount_ = other.channelCount_;
    sampleRate_ = other.sampleRate_;
    length_ = std::min(other.length_, maxLength);
    name_ = other.name_;
    externalBuffers_ = true;
    for (size_t c = 0; c < other.samples_.size(); ++c) {
        buffers_.push_back(other.buffers_[c] == nullptr ? nullptr : other.buffers_[c] + offset);
        samples_.push_back(other.samples_[c] == nullptr ? nullptr : other.samples_[c] + offset);
    }
}

void KAudioSample::DetachBuffers() {
    samples_.clear();
    buffers_.clear();
    owned_.clear();
    length_ = 0;
    externalBuffers_ = false;
}

void KAudioSample::Clear() {
    owned_.clear();  // empty for attached memory, which is not ours to free
    samples_.clear();
    buffers_.clear();
    length_ = 0;
    externalBuffers_ = false;
    customChunks_.reset();
}

void KAudioSample::TakeChannels(KAudioSample& other) {
    if (&other == this) return;
    Clear();
    samples_ = std::move(other.samples_);
    buffers_ = std::move(other.buffers_);
    owned_ = std::move(other.owned_);
    externalBuffers_ = other.externalBuffers_;
    length_ = other.length_;
    channelCount_ = other.channelCount_;
    sampleRate_ = other.sampleRate_;
    other.samples_.clear();
    other.buffers_.clear();
    other.owned_.clear();
    other.externalBuffers_ = false;
    other.length_ = 0;
}
