#include "files/audio/WaveReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/errors/KGuard.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "files/audio/AudioFileErrors.h"
#include "files/audio/ChunkReading.h"
#include "files/audio/ConvertInterleavedSamples.h"
#include "io/audio/KAudioChunkList.h"
#include "io/audio/KAudioSample.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KStream.h"

namespace {

constexpr int32_t kFormatPcm = 1;
constexpr int32_t kFormatFloat = 3;
constexpr int32_t kFormatExtensible = 0xFFFE;
constexpr int32_t kFormatBytes = 16;
constexpr int32_t kExtensibleBytes = 40;         // with size, valid bits, channel mask and sub-format
constexpr int32_t kLargestKeptChunk = 0x100001;  // one byte over 1 MiB
constexpr int32_t kFloatBlockFrames = 512;
constexpr int64_t kConvertBlockBytes = 1 << 16;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t I32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(I32(p)); }

using audiofile::Is;

bool ReadFull(KStream& stream, void* buffer, int64_t count) { return stream.Read(buffer, count) == count; }

using audiofile::BytesLeft;

void ReadRiffHeader(KStream& stream) {
    uint8_t header[12];
    if (!ReadFull(stream, header, 12)) ThrowInvalidFileContents("No WAVe header found.");
    if (!Is(header, "RIFF")) ThrowInvalidFileContents("The stream is not a RIFF standard file.");
    if (!Is(header + 8, "WAVE")) ThrowInvalidFileContents("Note a WAVe file.");
}

}  // namespace

void KWaveReader::ReadHeader(KStream& stream) {
    ReadRiffHeader(stream);
    bool haveFormat = false;
    while (!stream.IsEndOfStream()) {
        uint8_t id[4];
        if (!ReadFull(stream, id, 4)) ThrowInvalidFileContents("No chunk identifier found.");
        int64_t distance = 0;
        if (Is(id, "fmt ")) {
            uint8_t f[20];
            if (!ReadFull(stream, f, 20)) ThrowInvalidFileContents("No format chunk found.");
            const int32_t length = I32(f);
            // Shorter chunks lack the bit depth.
            if (length < kFormatBytes) ThrowInvalidFileContents("No format chunk found.");
            const int32_t tag = U16(f + 4);
            if (tag != kFormatPcm && tag != kFormatFloat && tag != kFormatExtensible) {
                ThrowInvalidFileContents("Invalid WAVe file format tag contents.");
            }
            isFloat_ = tag == kFormatFloat;
            channels_ = static_cast<int16_t>(U16(f + 6));
            sampleRate_ = I32(f + 8);
            CheckFileSampleRate(sampleRate_);
            bitsPerSample_ = static_cast<int16_t>(U16(f + 18));
            haveFormat = true;
            distance = (static_cast<int64_t>(length) + 1) / 2 * 2 - kFormatBytes;
            // The extensible form names its data in a sub-format whose first
            // two bytes are the plain format tag: float data come so from
            // most writers of more than two channels or 16 bits.
            if (tag == kFormatExtensible && length >= kExtensibleBytes) {
                uint8_t x[kExtensibleBytes - kFormatBytes];
                if (!ReadFull(stream, x, sizeof(x))) ThrowInvalidFileContents("No format chunk found.");
                isFloat_ = U16(x + 8) == kFormatFloat;
                distance -= static_cast<int64_t>(sizeof(x));
            }
        } else if (Is(id, "data")) {
            uint8_t l[4];
            if (!ReadFull(stream, l, 4)) ThrowInvalidFileContents("No data chunk length found.");
            const int32_t length = I32(l);
            if (length <= 0) ThrowInvalidFileContents("Invalid data chunk length.");
            // The frame size comes from the format chunk, which must come first.
            if (!haveFormat) ThrowInvalidFileContents("No format chunk found.");
            dataLength_ = length;
            remaining_ = length;
            stream_ = &stream;
            return;
        } else {
            uint8_t l[4];
            if (!ReadFull(stream, l, 4)) ThrowInvalidFileContents("No unknown chunk length found.");
            distance = (static_cast<int64_t>(I32(l)) + 1) / 2 * 2;
            if (distance < 0) ThrowInvalidFileContents("Invalid unknown chunk length.");
        }
        stream.Seek(distance, 1);
    }
    ThrowInvalidFileContents(haveFormat ? "No data chunk found." : "No format chunk found.");
}

void KWaveReader::ReadData(KAudioSample& sample) {
    if (remaining_ == 0 || stream_ == nullptr) {
        sample.Clear();
        return;
    }
    const int64_t frameBytes = static_cast<int64_t>(channels_) * (bitsPerSample_ / 8);
    const int64_t bytes = std::min<int64_t>(frameBytes * sample.GetLength(), remaining_);
    const int32_t channels = sample.GetChannelArrayCount();
    if (bytes > 0 && bitsPerSample_ == 32 && isFloat_ && channels_ == 1 && channels == 1) {
        if (!ReadFull(*stream_, sample.GetChannel(0), bytes)) ThrowInvalidFileContents("Could not load WAV samples.");
    } else if (bytes > 0 && bitsPerSample_ == 32 && isFloat_ && channels_ == 2 && channels == 2) {
        float block[2 * kFloatBlockFrames];
        const int64_t frames = bytes / 8;
        for (int64_t done = 0; done < frames;) {
            const int64_t n = std::min<int64_t>(kFloatBlockFrames, frames - done);
            if (!ReadFull(*stream_, block, n * 8)) ThrowInvalidFileContents("Could not load WAV samples.");
            SimdKernels::Deinterleave(sample.GetChannel(0) + done, sample.GetChannel(1) + done, block,
                                      static_cast<int32_t>(2 * n));
            done += n;
        }
    } else if (bytes > 0) {
        // Block by block: the data chunk never sits in memory twice.
        const int64_t blockFrames = std::max<int64_t>(1, kConvertBlockBytes / frameBytes);
        const int64_t frames = bytes / frameBytes;
        buffer_.resize(static_cast<size_t>(std::min(frames, blockFrames) * frameBytes));
        for (int64_t done = 0; done < frames;) {
            const int64_t n = std::min(blockFrames, frames - done);
            if (!ReadFull(*stream_, buffer_.data(), n * frameBytes)) {
                ThrowInvalidFileContents("Could not load WAV samples.");
            }
            ConvertInterleavedInto(sample, buffer_.data(), n * frameBytes, bitsPerSample_, channels, isFloat_,
                                   channels_ - channels, static_cast<int32_t>(done));
            done += n;
        }
    }
    remaining_ -= static_cast<int32_t>(bytes);
}

void ReadWave(KAudioSample& sample, KStream& stream) {
    sample.Clear();
    KWaveReader reader;
    reader.ReadHeader(stream);
    const int32_t channels = reader.GetChannels();
    const int32_t bits = reader.GetBitsPerSample();
    if (channels <= 0) ThrowInvalidFileContents("Invalid WAVe file format tag contents.");
    if (!IsConvertibleSampleSize(bits)) throw KException(KString("Invalid source bitrate."));
    // The data must be there before their room is allocated.
    const int64_t left = BytesLeft(stream);
    if (left >= 0 && reader.GetDataLength() > left) ThrowInvalidFileContents("Could not load WAV samples.");
    sample.SetBitsPerSample(bits);
    const int64_t frames = reader.GetDataLength() / (static_cast<int64_t>(channels) * (bits / 8));
    if (frames * channels > kMaxAudioFileValues) ThrowInvalidFileContents("Could not load WAV samples.");
    const double rate = reader.GetSampleRate();
    if (channels != sample.GetChannelCount() || frames != sample.GetLength() ||
        !(std::fabs(rate - sample.GetSampleRate()) < 1e-10) || sample.GetChannelArrayCount() != channels) {
        sample.Clear();
        sample.SetSampleRate(rate);
        sample.Allocate(channels, static_cast<int32_t>(frames));
    }
    reader.ReadData(sample);
}

void LoadCustomChunks(KAudioChunkList& list, KStream& stream) {
    list.Clear();
    ReadRiffHeader(stream);
    bool sawData = false;
    int64_t dataPosition = 0;
    while (!stream.IsEndOfStream()) {
        uint8_t id[4];
        if (!ReadFull(stream, id, 4)) ThrowInvalidFileContents("No chunk identifier found.");
        const bool isData = Is(id, "data");
        if (isData) {
            sawData = true;
            dataPosition = stream.GetPosition();
        }
        uint8_t l[4];
        if (!ReadFull(stream, l, 4)) ThrowInvalidFileContents("No unknown chunk length found.");
        int64_t length = I32(l);
        if (length < 0) ThrowInvalidFileContents("The file format seems to be broken.");
        if (!isData) length = (length + 1) & ~int64_t{1};
        if (isData || Is(id, "fmt ")) {
            stream.Seek(length, 1);
            continue;
        }
        if (length > kLargestKeptChunk) break;
        std::vector<uint8_t> chunk(static_cast<size_t>(length) + 8);
        std::memcpy(chunk.data(), id, 4);
        const auto rounded = static_cast<uint32_t>(length);
        for (int b = 0; b < 4; ++b) chunk[4 + static_cast<size_t>(b)] = static_cast<uint8_t>(rounded >> (8 * b));
        // A chunk cut short would keep bytes the file never had.
        if (!ReadFull(stream, chunk.data() + 8, length))
            ThrowInvalidFileContents("The file format seems to be broken.");
        const uint8_t* body = chunk.data() + 8;
        if (Is(id, "smpl")) {
            std::memcpy(list.sampler.data(), body, static_cast<size_t>(std::min<int64_t>(length, 36)));
            list.hasSampler = true;
            if (length >= 32 && U32(body + 28) != 0) {
                if (length > 36)
                    std::memcpy(list.loop.data(), body + 36, static_cast<size_t>(std::min<int64_t>(length, 60) - 36));
                list.hasLoop = true;
            }
        } else if (Is(id, "inst")) {
            std::memcpy(list.instrument.data(), body, static_cast<size_t>(std::min<int64_t>(length, 7)));
            list.hasInstrument = true;
        }
        list.chunks.push_back(std::move(chunk));
    }
    if (sawData) stream.Seek(dataPosition, 0);
}

void LoadWaveFile(KAudioSample& sample, const KString& path) {
    KFileStream file(path, KFileStream::kRead);
    ReadWave(sample, file);
    try {
        file.Seek(0, 0);
        sample.SetCustomChunks(std::make_unique<KAudioChunkList>());
        LoadCustomChunks(*sample.GetCustomChunks(), file);
    } catch (const KException&) {
        // The samples are loaded; chunks the pass could not read are left out.
    } catch (...) { ReportUnexpectedException("Load custom chunks"); }
}
