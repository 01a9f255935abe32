#pragma once
// A plug-in's own copy of the gain signal it publishes: per channel one
// buffer of a fixed capacity (1 = no gain change), sized on the set-up side
// and rewritten on the audio thread by every published block, so that an
// owner can read the plug-in's last gain after its block ran.
#include <cstdint>
#include <vector>

class KGainSignalOutputs {
public:
    // Set-up side (allocates): channels buffers of capacity samples, each
    // holding 1; counts below 1 leave none.
    void Resize(int32_t channels, int32_t capacity);
    int32_t Channels() const { return channels_; }
    int32_t Capacity() const { return capacity_; }
    // Samples of the last written block each buffer holds (at most the capacity).
    int32_t Length() const { return length_; }
    const float* Data(int32_t channel) const {
        return storage_.data() + static_cast<std::size_t>(channel) * static_cast<std::size_t>(capacity_);
    }

    // Audio thread, no heap call: every buffer takes the first min(count,
    // capacity) samples of its channel's signal; a buffer whose channel has
    // no signal (signals null, the entry null or the channel at or past
    // channels) holds 1 instead.
    // Without buffers (the usual module: nobody sized them) nothing is kept,
    // in line.
    void Write(const float* const* signals, int32_t count, int32_t channels) {
        if (channels_ == 0) {
            length_ = 0;
            return;
        }
        WriteChannels(signals, count, channels);
    }

private:
    void WriteChannels(const float* const* signals, int32_t count, int32_t channels);

    std::vector<float> storage_;
    int32_t channels_ = 0;
    int32_t capacity_ = 0;
    int32_t length_ = 0;
};
