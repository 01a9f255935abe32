#pragma once
// The largest magnitude of each first-bus output channel a plug-in's last
// block ended with, found by the output clamp as it stored the samples. A
// container metering those same buffers over the same count right after the
// block takes the peak from here instead of reading the block again.
//
// Threads: written and read on the audio thread inside the block of the
// plug-in and of its container; allocates nothing.
#include <array>
#include <cstdint>

class KOutputPeaks {
public:
    // Channels beyond this are not kept: a meter over them reads its block.
    static constexpr int32_t kMaxChannels = 8;

    // Nothing kept: the block that starts may end without the clamp.
    void Clear() {
        count_ = 0;
        pairKey_ = 0;
    }
    // The clamp of a block of count samples begins: no channel kept yet.
    void Start(int32_t count) {
        count_ = count;
        channels_ = 0;
        pairKey_ = 0;
    }
    // The usual stereo pair, both written, kept at once with its folded
    // peak: each container's meter asks for exactly that pair right after
    // the block, and finds it with two buffer compares instead of the fold.
    void KeepPair(int32_t count, const float* left, float leftPeak, const float* right, float rightPeak) {
        count_ = count;
        channels_ = 2;
        buffers_[0] = left;
        buffers_[1] = right;
        peaks_[0] = leftPeak;
        peaks_[1] = rightPeak;
        pairKey_ = count > 0 ? PairKey(count) : 0;
        pairPeak_ = Fold(Fold(0.0f, leftPeak), rightPeak);
    }
    // Channel `channel` (stored in order from 0) held buffer with peak;
    // channels past kMaxChannels are dropped.
    void Keep(int32_t channel, const float* buffer, float peak) {
        if (channel != channels_ || channel >= kMaxChannels) return;
        buffers_[static_cast<std::size_t>(channel)] = buffer;
        peaks_[static_cast<std::size_t>(channel)] = peak;
        ++channels_;
    }
    // The largest of the kept peaks over the first bufferCount buffers, null
    // ones skipped and folded as a meter folds its channels (from +0, the
    // larger of the two, the kept one on a tie or NaN); false when the count
    // differs or a non-null buffer is not the one kept for its channel.
    bool Find(const float* const* buffers, int32_t count, int32_t bufferCount, float& peak) const {
        if (bufferCount == 2 && PairKey(count) == pairKey_ && buffers != nullptr && buffers[0] == buffers_[0] &&
            buffers[1] == buffers_[1]) {
            peak = pairPeak_;
            return true;
        }
        return FindFolding(buffers, count, bufferCount, peak);
    }
    // Find(...) folding the kept peaks, whatever the record: the road for
    // every request the kept pair does not answer.
    [[gnu::noinline]] bool FindFolding(const float* const* buffers, int32_t count, int32_t bufferCount,
                                       float& peak) const {
        if (count_ <= 0 || count != count_ || buffers == nullptr) return false;
        float largest = 0.0f;
        for (int32_t b = 0; b < bufferCount; ++b) {
            if (buffers[b] == nullptr) continue;
            if (b >= channels_ || buffers_[static_cast<std::size_t>(b)] != buffers[b]) return false;
            largest = Fold(largest, peaks_[static_cast<std::size_t>(b)]);
        }
        peak = largest;
        return true;
    }

    // True when the record kept exactly the first `channels` buffers of
    // `buffers` (null ones included) over count samples: a copy of it is
    // the record a clamp of those buffers would keep.
    bool KeptExactly(const float* const* buffers, int32_t count, int32_t channels) const {
        if (channels == 2 && PairKey(count) == pairKey_) return buffers[0] == buffers_[0] && buffers[1] == buffers_[1];
        if (count_ <= 0 || count != count_ || channels != channels_) return false;
        for (int32_t b = 0; b < channels; ++b)
            if (buffers_[static_cast<std::size_t>(b)] != buffers[b]) return false;
        return true;
    }

private:
    // A meter's fold of one more channel: the larger, the kept one on a tie
    // or NaN.
    static float Fold(float largest, float peak) { return largest < peak ? peak : largest; }
    // The count and the two channels of a kept pair in one word; never 0,
    // the word of a record that is no pair (no count of a real block makes it).
    static uint64_t PairKey(int32_t count) { return static_cast<uint32_t>(count) | (uint64_t{2} << 32); }

    int32_t count_ = 0;
    int32_t channels_ = 0;
    std::array<const float*, kMaxChannels> buffers_{};
    std::array<float, kMaxChannels> peaks_{};
    // PairKey(count_) when the record is a pair kept by KeepPair (count_ > 0),
    // else 0; pairPeak_ is then the fold of its two peaks.
    uint64_t pairKey_ = 0;
    float pairPeak_ = 0.0f;
};
