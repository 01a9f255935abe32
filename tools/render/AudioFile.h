#pragma once
// WAV input and output of the render host through libsndfile: planar float
// channels in memory, 32-bit float WAV on disk (so nothing clips on the way).
#include <string>
#include <vector>

namespace render {

struct AudioBuffer {
    double sampleRate = 48000.0;
    std::vector<std::vector<float>> channels;  // planar, equal lengths

    std::size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

bool ReadAudioFile(const std::string& path, AudioBuffer& audio, std::string& error);
bool WriteAudioFile(const std::string& path, const AudioBuffer& audio, std::string& error);

}  // namespace render
