#pragma once
// KAudioSample: audio held in memory, one float buffer per channel, with its
// frame count, sample rate and bit depth. A sample either owns its buffers
// (Allocate) or refers to buffers of its caller (AttachBuffers), which must
// outlive it; Clear returns it to the empty state. A sample holds audio when
// it has channels and frames.
#include <cstdint>
#include <memory>
#include <vector>

class KAudioSample {
public:
    static constexpr double kDefaultSampleRate = 48000.0;
    static constexpr int32_t kDefaultBitsPerSample = 32;

    KAudioSample() = default;
    KAudioSample(const KAudioSample&) = delete;
    KAudioSample& operator=(const KAudioSample&) = delete;

    // Owned, zeroed buffers of that size; counts of 0 or less give an empty sample.
    void Allocate(int32_t channels, double sampleRate, int64_t frames);
    // Refers to count external buffers of length frames, starting offset
    // frames in; nothing is copied.
    void AttachBuffers(float* const* channels, int32_t count, int64_t frames, int64_t offset);
    // Frees owned buffers and resets to no channels, length 0.
    void Clear();

    bool HasAudio() const { return !channels_.empty() && frames_ > 0; }
    int32_t GetChannelCount() const { return static_cast<int32_t>(channels_.size()); }
    int64_t GetFrameCount() const { return frames_; }
    float* GetChannel(int32_t index) const { return channels_[static_cast<size_t>(index)]; }
    double GetSampleRate() const { return sampleRate_; }
    void SetSampleRate(double rate) { sampleRate_ = rate; }
    int32_t GetBitsPerSample() const { return bitsPerSample_; }
    void SetBitsPerSample(int32_t bits) { bitsPerSample_ = bits; }

private:
    std::vector<float*> channels_;
    std::vector<std::unique_ptr<float[]>> owned_;
    int64_t frames_ = 0;
    double sampleRate_ = kDefaultSampleRate;
    int32_t bitsPerSample_ = kDefaultBitsPerSample;
};
