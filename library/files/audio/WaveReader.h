#pragma once
// RIFF/WAVE files into a KAudioSample: integer PCM of 8, 16, 24, 32 and 64
// bits and IEEE floats of 32 and 64 bits, any channel count, and a second,
// independent pass that keeps the file's other chunks (sampler "smpl",
// instrument "inst" and the rest up to 1 MiB each) as the sample's custom
// chunk list. The file is outside input: every length is checked against
// what the stream holds before anything is allocated, and failures throw
// KException ("Invalid file contents. ..." with code 256, see WaveReader.cpp).
#include <cstdint>
#include <vector>

#include "core/text/strings/KString.h"

class KAudioSample;
class KStream;
struct KAudioChunkList;

// The state of one read: ReadHeader leaves the stream at the first byte of
// the data chunk, ReadData converts the data into a sample of the file's shape.
class KWaveReader {
public:
    void ReadHeader(KStream& stream);
    void ReadData(KAudioSample& sample);

    bool IsFloat() const { return isFloat_; }
    int32_t GetChannels() const { return channels_; }
    int32_t GetBitsPerSample() const { return bitsPerSample_; }
    int32_t GetDataLength() const { return dataLength_; }
    int32_t GetSampleRate() const { return sampleRate_; }

private:
    bool isFloat_ = false;
    KStream* stream_ = nullptr;
    int32_t channels_ = 0;
    int32_t bitsPerSample_ = 0;
    int32_t dataLength_ = 0;
    int32_t remaining_ = 0;
    int32_t sampleRate_ = 0;
    std::vector<uint8_t> buffer_;
};

// Clears the sample and reads the WAV stream's audio into it; the sample's
// bit depth becomes the file's. A failure in the header leaves it empty.
void ReadWave(KAudioSample& sample, KStream& stream);
// Empties the list and collects the chunks of a WAV stream (from its start).
// Chunks collected before a failure stay in the list.
void LoadCustomChunks(KAudioChunkList& list, KStream& stream);
// ReadWave from the file, then the custom chunks; a failure of the chunk
// pass is dropped (the samples stay loaded).
void LoadWaveFile(KAudioSample& sample, const KString& path);
