#pragma once
// Level measurements of a render: peak and RMS of input and output, and the
// output-minus-input level over consecutive windows (the gain change over time).
#include <string>
#include <vector>

namespace render {

struct LevelWindow {
    double startSeconds = 0.0;
    double inputRmsDb = 0.0;
    double outputRmsDb = 0.0;
    double GainDb() const { return outputRmsDb - inputRmsDb; }
};

struct LevelSummary {
    double inputPeakDb = -200.0;
    double inputRmsDb = -200.0;
    double outputPeakDb = -200.0;
    double outputRmsDb = -200.0;
    std::vector<LevelWindow> windows;
};

// Levels in dBFS of planar buffers (all channels together); -200 for silence.
// windowSeconds > 0 splits the signal into windows of that length.
LevelSummary MeasureLevels(const std::vector<std::vector<float>>& input, const std::vector<std::vector<float>>& output,
                           double sampleRate, double windowSeconds);

// The summary as lines of text, numbers in the C locale's format regardless of the user's.
std::string FormatLevelSummary(const LevelSummary& summary);

}  // namespace render
