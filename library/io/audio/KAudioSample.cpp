#include "io/audio/KAudioSample.h"

void KAudioSample::Allocate(int32_t channels, double sampleRate, int64_t frames) {
    Clear();
    sampleRate_ = sampleRate;
    if (channels <= 0 || frames <= 0) return;
    for (int32_t c = 0; c < channels; ++c) {
        owned_.push_back(std::make_unique<float[]>(static_cast<size_t>(frames)));
        channels_.push_back(owned_.back().get());
    }
    frames_ = frames;
}

void KAudioSample::AttachBuffers(float* const* channels, int32_t count, int64_t frames, int64_t offset) {
    Clear();
    if (channels == nullptr || count <= 0 || frames <= 0 || offset < 0) return;
    for (int32_t c = 0; c < count; ++c) channels_.push_back(channels[c] + offset);
    frames_ = frames;
}

void KAudioSample::Clear() {
    channels_.clear();
    owned_.clear();
    frames_ = 0;
}
