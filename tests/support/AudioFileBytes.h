#pragma once
// Small sample files built byte by byte for the readers' tests and fuzz
// seeds: RIFF/WAVE, AIFF/AIFC, KAF and silent MPEG audio frames.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

inline void PutLE(Bytes& b, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutBE(Bytes& b, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutText(Bytes& b, const char* t) { b.insert(b.end(), t, t + std::strlen(t)); }
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A chunk: identifier, little-endian length (the data's size unless given),
// the data and, for an odd size, a pad byte.
inline constexpr int64_t kDataSize = INT64_MIN;
inline Bytes RiffChunk(const char* id, const Bytes& data, int64_t length = kDataSize) {
    Bytes b;
    PutText(b, id);
    PutLE(b, static_cast<uint64_t>(length == kDataSize ? static_cast<int64_t>(data.size()) : length), 4);
    Append(b, data);
    if (data.size() % 2 != 0) b.push_back(0);
    return b;
}

inline Bytes WaveFormat(int tag, int channels, int rate, int bits) {
    Bytes f;
    PutLE(f, static_cast<uint64_t>(tag), 2);
    PutLE(f, static_cast<uint64_t>(channels), 2);
    PutLE(f, static_cast<uint64_t>(rate), 4);
    PutLE(f, static_cast<uint64_t>(int64_t{rate} * channels * bits / 8), 4);  // any rate a hostile file states
    PutLE(f, static_cast<uint64_t>(channels * bits / 8), 2);
    PutLE(f, static_cast<uint64_t>(bits), 2);
    return f;
}

// "RIFF" size "WAVE" followed by the chunks.
inline Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    PutText(body, "WAVE");
    for (const Bytes& c : chunks) Append(body, c);
    Bytes b;
    PutText(b, "RIFF");
    PutLE(b, body.size(), 4);
    Append(b, body);
    return b;
}

inline Bytes Wave(int tag, int channels, int rate, int bits, const Bytes& data) {
    return Riff({RiffChunk("fmt ", WaveFormat(tag, channels, rate, bits)), RiffChunk("data", data)});
}

inline Bytes AiffChunk(const char* id, const Bytes& data) {
    Bytes b;
    PutText(b, id);
    PutBE(b, data.size(), 4);
    Append(b, data);
    if (data.size() % 2 != 0) b.push_back(0);
    return b;
}

// The 80-bit extended form of a positive integer rate.
inline Bytes Extended(uint32_t rate) {
    int e = 31;
    while ((rate & 0x80000000u) == 0) {
        rate <<= 1;
        --e;
    }
    Bytes b;
    PutBE(b, static_cast<uint64_t>(16383 + e), 2);
    PutBE(b, rate, 4);
    PutBE(b, 0, 4);
    return b;
}

inline Bytes AiffComm(int channels, uint32_t frames, int bits, uint32_t rate, const char* compression = nullptr) {
    Bytes c;
    PutBE(c, static_cast<uint64_t>(channels), 2);
    PutBE(c, frames, 4);
    PutBE(c, static_cast<uint64_t>(bits), 2);
    Append(c, Extended(rate));
    if (compression != nullptr) {
        PutText(c, compression);
        c.push_back(0);  // empty name (a Pascal string), padded to even
        c.push_back(0);
    }
    return c;
}

inline Bytes AiffSsnd(const Bytes& data) {
    Bytes s;
    PutBE(s, 0, 4);
    PutBE(s, 0, 4);
    Append(s, data);
    return s;
}

// "FORM" size form type followed by the chunks.
inline Bytes Form(const char* type, const std::vector<Bytes>& chunks) {
    Bytes body;
    PutText(body, type);
    for (const Bytes& c : chunks) Append(body, c);
    Bytes b;
    PutText(b, "FORM");
    PutBE(b, body.size(), 4);
    Append(b, body);
    return b;
}

// A KAF file: header, then the channels one after another.
inline Bytes Kaf(int32_t rate, int32_t channels, int32_t length, float scale, const std::vector<int32_t>& values) {
    Bytes b;
    PutText(b, "KAF1");
    b.resize(36, 0);
    PutLE(b, static_cast<uint32_t>(rate), 4);
    PutLE(b, static_cast<uint32_t>(channels), 4);
    PutLE(b, static_cast<uint32_t>(length), 4);
    uint32_t s = 0;
    std::memcpy(&s, &scale, 4);
    PutLE(b, s, 4);
    b.resize(60, 0);
    for (int32_t v : values) PutLE(b, static_cast<uint32_t>(v), 4);
    return b;
}

// count silent MPEG-1 layer III frames at 128 kbit/s and 44100 Hz (417
// bytes, 1152 samples each), mono or stereo.
inline Bytes SilentMpegFrames(int count, bool stereo) {
    Bytes b;
    for (int i = 0; i < count; ++i) {
        const size_t start = b.size();
        b.push_back(0xFF);
        b.push_back(0xFB);
        b.push_back(0x90);
        b.push_back(stereo ? 0x00 : 0xC0);
        b.resize(start + 417, 0);
    }
    return b;
}

inline std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace testsupport
