#include "files/audio/AiffReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "files/audio/AudioFileErrors.h"
#include "files/audio/ChunkReading.h"
#include "files/audio/ConvertInterleavedSamples.h"
#include "io/audio/KAudioSample.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KStream.h"

namespace {

constexpr int32_t kKafHeaderBytes = 60;
constexpr int32_t kCommFieldBytes = 22;  // channels .. rate, and the compression type

uint32_t BE32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
int16_t BE16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
int32_t LE32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

using audiofile::Is;

using audiofile::BytesLeft;

bool IsFloatCompression(const uint8_t* type) {
    return Is(type, "fl32") || Is(type, "FL32") || Is(type, "fl64") || Is(type, "FL64");
}

// Reverses the bytes of every value of the given size in place.
void SwapBytes(uint8_t* data, int64_t count, int32_t size) {
    for (int64_t i = 0; i + size <= count; i += size) std::reverse(data + i, data + i + size);
}

}  // namespace

double ExtendedToSampleRate(const uint8_t* b) {
    const int32_t e = ((b[0] & 0x7F) << 8) | b[1];
    const uint32_t hi = BE32(b + 2);
    const uint32_t lo = BE32(b + 6);
    if (e == 0 && hi == 0 && lo == 0) return 0.0;
    double value = 0.0;
    if (e == 0x7FFF) {
        value = std::numeric_limits<double>::infinity();
    } else {
        value =
            std::ldexp(static_cast<double>(hi), e - 16383 - 31) + std::ldexp(static_cast<double>(lo), e - 16383 - 63);
    }
    if ((b[0] & 0x80) != 0) value = -value;
    return std::nearbyint(value);
}

void ReadKaf(KAudioSample& sample, KStream& stream) {
    sample.Clear();
    uint8_t h[kKafHeaderBytes];
    if (stream.Read(h, kKafHeaderBytes) != kKafHeaderBytes) ThrowInvalidFileContents("No KAF header found.");
    const int32_t rate = LE32(h + 36);
    const int32_t channels = LE32(h + 40);
    const int32_t length = LE32(h + 44);
    float scale = 0.0f;
    std::memcpy(&scale, h + 48, 4);
    if (!Is(h, "KAF1") || rate <= 0 || rate > kMaxAudioFileSampleRate || channels <= 0 || length <= 0)
        ThrowInvalidFileContents("Invalid KAF header.");
    // Lengths the file cannot hold are refused before the room is allocated.
    const int64_t values = static_cast<int64_t>(channels) * length;
    const int64_t left = BytesLeft(stream);
    if (values > kMaxAudioFileValues || (left >= 0 && values * 4 > left)) {
        ThrowInvalidFileContents("Could not load samples.");
    }
    sample.SetSampleRate(rate);
    sample.SetBitsPerSample(32);
    sample.Allocate(channels, length);
    const double factor = static_cast<double>(scale) * (1.0 / 2147483647.0);
    for (int32_t c = 0; c < channels; ++c) {
        float* out = sample.GetChannel(c);
        for (int32_t i = 0; i < length; ++i) {
            uint8_t v[4];
            if (stream.Read(v, 4) != 4) ThrowInvalidFileContents("Could not load samples.");
            out[i] = static_cast<float>(static_cast<double>(LE32(v)) * factor);
        }
    }
}

void ReadAiff(KAudioSample& sample, KStream& stream) {
    sample.Clear();
    uint8_t form[12];
    ReadExact(stream, form, 4);
    if (!Is(form, "FORM")) ThrowInvalidFileContents("The stream is not an AIFF standard file.");
    ReadExact(stream, form + 4, 8);
    const bool aifc = Is(form + 8, "AIFC");
    if (!aifc && !Is(form + 8, "AIFF")) ThrowInvalidFileContents("The stream is not an AIFF standard file.");
    bool byteSwap = true;
    bool haveComm = false;
    bool isFloat = false;
    int32_t channels = 0;
    int32_t bits = 0;
    uint32_t length = 0;
    for (;;) {
        uint8_t chunk[8];
        ReadExact(stream, chunk, 8);
        length = BE32(chunk + 4);
        if (Is(chunk, "SSND")) break;
        if (Is(chunk, "COMM")) {
            uint8_t c[kCommFieldBytes];
            ReadExact(stream, c, kCommFieldBytes);
            channels = BE16(c);
            bits = BE16(c + 6);
            const double rate = ExtendedToSampleRate(c + 8);
            CheckFileSampleRate(rate);
            sample.SetSampleRate(rate);
            // A plain AIFF chunk has no compression type: those 4 bytes
            // belong to what follows.
            const bool typed = aifc && length >= kCommFieldBytes;
            isFloat = typed && IsFloatCompression(c + 18);
            byteSwap = !(typed && Is(c + 18, "sowt"));
            haveComm = true;
            stream.Seek(static_cast<int64_t>(length) - kCommFieldBytes + (length & 1u), 1);
        } else {
            stream.Seek((static_cast<int64_t>(length) + 1) & ~int64_t{1}, 1);
        }
        if (stream.IsEndOfStream()) ThrowStreamReadError();
    }
    // The data can only be read with the frame layout of a "COMM" before them.
    if (!haveComm || channels <= 0) ThrowInvalidFileContents("The stream is not an AIFF standard file.");
    if (!IsConvertibleSampleSize(bits)) throw KException(KString("Invalid source bitrate."));
    sample.SetChannelCount(channels);
    sample.SetBitsPerSample(bits);
    uint8_t ssnd[8];
    ReadExact(stream, ssnd, 8);
    const uint32_t offset = BE32(ssnd);
    stream.Seek(offset, 1);
    const int64_t dataBytes = static_cast<int64_t>(length) - offset - 8;
    std::vector<uint8_t> data;
    if (dataBytes > 0) {
        const int64_t left = BytesLeft(stream);
        if ((left >= 0 && dataBytes > left) || dataBytes / (bits / 8) > kMaxAudioFileValues) {
            ThrowInvalidFileContents("Could not load AIFF samples.");
        }
        data.resize(static_cast<size_t>(dataBytes));
        if (stream.Read(data.data(), dataBytes) != dataBytes) ThrowInvalidFileContents("Could not load AIFF samples.");
        if (byteSwap && bits > 8) SwapBytes(data.data(), dataBytes, bits / 8);
        // AIFF stores 8-bit points signed; the converter reads them with 128 as zero.
        if (bits == 8) {
            for (uint8_t& b : data) b ^= 0x80u;
        }
    }
    ConvertInterleavedSamples(sample, data.data(), std::max<int64_t>(dataBytes, 0), bits, channels, isFloat, 0, 0);
}

void LoadKafFile(KAudioSample& sample, const KString& path) {
    KFileStream file(path, KFileStream::kRead);
    ReadKaf(sample, file);
}

void LoadAiffFile(KAudioSample& sample, const KString& path) {
    KFileStream file(path, KFileStream::kRead);
    ReadAiff(sample, file);
}
