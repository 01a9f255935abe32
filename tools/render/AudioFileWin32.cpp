// WAV files without libsndfile, which has no Windows build here: the
// RIFF/WAVE reader takes 16-, 24- and 32-bit integer and 32- and 64-bit float
// samples (plain or extensible format chunk); the writer writes 32-bit float,
// as the Linux build does.
#include "AudioFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace render {
namespace {

uint32_t Read32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

float Sample(const unsigned char* p, uint16_t format, uint16_t bits) {
    if (format == 3) {
        if (bits == 32) {
            float value;
            std::memcpy(&value, p, 4);
            return value;
        }
        double value;
        std::memcpy(&value, p, 8);
        return static_cast<float>(value);
    }
    switch (bits) {
    case 16: return static_cast<float>(static_cast<int16_t>(Read16(p))) / 32768.0f;
    case 24: {
        const uint32_t bytes =
            static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 24;
        const int32_t value = static_cast<int32_t>(bytes) >> 8;
        return static_cast<float>(static_cast<double>(value) / 8388608.0);
    }
    default: return static_cast<float>(static_cast<double>(static_cast<int32_t>(Read32(p))) / 2147483648.0);
    }
}

// The path's UTF-8 as the system's wide path (not the ANSI code page).
std::filesystem::path FilePath(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

bool ReadAudioFile(const std::string& path, AudioBuffer& audio, std::string& error) {
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "cannot read " + path + ": not a WAV file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* samples = nullptr;
    std::size_t sampleBytes = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = Read32(data + at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
        if (std::memcmp(data + at, "fmt ", 4) == 0 && available >= 16) {
            format = Read16(data + body);
            channels = Read16(data + body + 2);
            rate = Read32(data + body + 4);
            bits = Read16(data + body + 14);
            if (format == 0xFFFE && available >= 26) format = Read16(data + body + 24);
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            samples = data + body;
            sampleBytes = available;
        }
        at = body + size + (size & 1);
    }
    const bool known =
        (format == 1 && (bits == 16 || bits == 24 || bits == 32)) || (format == 3 && (bits == 32 || bits == 64));
    if (!known || channels == 0 || rate == 0 || samples == nullptr) {
        error = path + ": no audio in it (or samples of a kind not read here)";
        return false;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
    const std::size_t frames = sampleBytes / frameBytes;
    audio.sampleRate = rate;
    audio.channels.assign(channels, std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels; ++c)
            audio.channels[c][i] = Sample(samples + i * frameBytes + c * (bits / 8), format, bits);
    return true;
}

bool WriteAudioFile(const std::string& path, const AudioBuffer& audio, std::string& error) {
    const std::size_t frames = audio.Frames();
    const auto channels = static_cast<uint16_t>(audio.channels.size());
    const auto rate = static_cast<uint32_t>(audio.sampleRate);
    const auto dataBytes = static_cast<uint32_t>(frames * channels * 4);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 3);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * 4);
    Put16(out, static_cast<uint16_t>(channels * 4));
    Put16(out, 32);
    out += "data";
    Put32(out, dataBytes);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels; ++c) {
            char bytes[4];
            std::memcpy(bytes, &audio.channels[c][i], 4);
            out.append(bytes, 4);
        }
    std::ofstream file(FilePath(path), std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        error = "writing " + path + " failed";
        return false;
    }
    return true;
}

}  // namespace render
