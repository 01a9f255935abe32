#pragma once
// KAudioSample: audio held in memory, one 32-bit float buffer per channel of
// one common length, with its sample rate, the bit depth of the file it came
// from, a name and, for WAV files, the file's extra chunks.
//
// A sample either owns its channel memory (Allocate, Setup) or refers to
// memory of its caller or of another sample (AttachBuffers, AttachSample),
// which must outlive it; only owned memory is ever freed. An owned channel
// block holds length + 4 floats, 32-byte aligned, with sample 0 one float in:
// the float before sample 0 and the three after the last sample are 0, so
// interpolating readers may read one sample before and two after any
// position and see silence there. Allocation does not clear the samples.
//
// Clear keeps the channel count, rate, bit depth and name; after it the
// channel arrays are empty and the length is 0. Nothing here is for the
// audio thread: the operations that give memory allocate.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/strings/KString.h"
#include "io/audio/KAudioChunkList.h"

class KAudioSample {
public:
    static constexpr double kDefaultSampleRate = 48000.0;
    static constexpr int32_t kDefaultBitsPerSample = 32;
    // The longest channel a sample allocates: every index and the block size
    // (length + 4 floats) stay within 32-bit arithmetic.
    static constexpr int32_t kMaxLength = 0x7FFFFFFF - 8;
    // The most values (channels x frames) a sample file reader gives one
    // sample: 2^28 floats, 1 GiB. Longer files are refused before their
    // room is allocated.
    static constexpr int64_t kMaxReadValues = int64_t{1} << 28;

    KAudioSample() = default;
    ~KAudioSample();
    KAudioSample(const KAudioSample&) = delete;
    KAudioSample& operator=(const KAudioSample&) = delete;

    // Owned, uninitialised channel memory of that shape; nothing happens when
    // the shape is already so. Throws "Out of memory." (code 0) when a block
    // cannot be had (the failed channel and those after it are then null),
    // and "Invalid sample length." (code 2) for a length outside 0..kMaxLength
    // or a negative channel count.
    void Allocate(int32_t channels, int32_t length);
    // Allocates the block of one channel and stores its addresses.
    void AllocateChannel(int32_t channel, int32_t length);
    // Clear, rate and Allocate when the shape differs or the rate differs by
    // 1e-10 or more; then, with clear set, every sample is set to 0.
    void Setup(int32_t channels, double sampleRate, int32_t length, bool clear);
    // Refers to the caller's channels (offset floats into each), owning nothing.
    void AttachBuffers(float* const* channelData, int32_t channels, int32_t length, int32_t offset);
    // A view of other's channels from offset on, min(other's length,
    // maxLength) long; the rate, channel count and name are copied. The
    // caller keeps offset + length within the other sample.
    void AttachSample(const KAudioSample& other, int32_t maxLength, int32_t offset);
    // Forgets attached memory without freeing it (length 0, arrays empty).
    void DetachBuffers();
    // Frees owned memory, empties the arrays, length 0, drops the chunks.
    void Clear();
    // Takes over other's channels, owned memory and shape; other is left
    // with empty arrays and length 0 and frees nothing when destroyed.
    void TakeChannels(KAudioSample& other);

    bool HasAudio() const { return !samples_.empty() && length_ > 0; }
    // The channel count as last set (a cleared sample keeps it).
    int32_t GetChannelCount() const { return channelCount_; }
    // The number of channel pointers held (0 after Clear).
    int32_t GetChannelArrayCount() const { return static_cast<int32_t>(samples_.size()); }
    int32_t GetLength() const { return length_; }
    int64_t GetFrameCount() const { return length_; }
    float* GetChannel(int32_t index) const { return samples_[static_cast<size_t>(index)]; }
    float* const* GetChannels() const { return samples_.data(); }
    double GetSampleRate() const { return sampleRate_; }
    void SetSampleRate(double rate) { sampleRate_ = rate; }
    int32_t GetBitsPerSample() const { return bitsPerSample_; }
    void SetBitsPerSample(int32_t bits) { bitsPerSample_ = bits; }
    void SetChannelCount(int32_t channels) { channelCount_ = channels; }
    bool HasExternalBuffers() const { return externalBuffers_; }
    const KString& GetName() const { return name_; }
    void SetName(const KString& name) { name_ = name; }

    // The extra chunks of the WAV file the sample was read from; null when none.
    KAudioChunkList* GetCustomChunks() const { return customChunks_.get(); }
    void SetCustomChunks(std::unique_ptr<KAudioChunkList> chunks) { customChunks_ = std::move(chunks); }

private:
    // The allocation behind a block (the block starts at its first 32-byte
    // boundary). From malloc on purpose: the C library reuses freed large
    // blocks only for its plain allocations, and a sample read again and
    // again would otherwise fault in fresh pages every time.
    struct BlockDeleter {
        void operator()(void* allocation) const noexcept;
    };
    using Block = std::unique_ptr<void, BlockDeleter>;

    std::vector<float*> samples_;  // per channel, sample 0
    std::vector<float*> buffers_;  // per channel, the start of its block
    std::vector<Block> owned_;     // the owned blocks (empty when external)
    int32_t length_ = 0;
    double sampleRate_ = kDefaultSampleRate;
    int32_t channelCount_ = 0;
    std::unique_ptr<KAudioChunkList> customChunks_;
    int32_t bitsPerSample_ = kDefaultBitsPerSample;
    bool externalBuffers_ = false;
    KString name_;
};
