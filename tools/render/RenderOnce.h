#pragma once
// One complete render through a plug-in loaded like a host loads it: open the
// library, make an instance, set it up, set parameters, process the input in
// blocks, save its state and restore it into a second instance that renders
// the same input, then close everything and unload. Safe to call again in the
// same process; nothing is kept between calls.
#include "LevelSummary.h"
#include "PluginHost.h"
#include "TestProgram.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace render {

struct ParameterSetting {
    int32_t index = 0;
    double value = 0.0;  // normalised 0..1
};

// Parses "INDEX=VALUE" (value normalised, '.' as the decimal mark).
bool ParseParameterSetting(const std::string& text, ParameterSetting& setting);

struct RenderOptions {
    std::string pluginPath;
    std::string inputPath;   // a WAV file; empty: the generated test signal
    std::string outputPath;  // empty: no file written
    // Every parameter's value as the host reads it, every third block of the
    // first instance, one line a block (hexadecimal floats); empty: none.
    std::string readingsPath;
    TestSignal signal = TestSignal::kProgram;
    double seconds = 8.0;         // length of the generated signal
    double inputGainDb = 0.0;     // level shift of the generated signal
    double sampleRate = 48000.0;  // of the generated signal (a WAV brings its own)
    int32_t blockSize = 512;
    double tempo = 120.0;  // beats per minute the transport reports
    std::vector<ParameterSetting> parameters;
    // Parameters the host moves before every block, each along its own slow
    // triangle between 0 and 1 (host automation at block starts).
    std::vector<int32_t> automated;
    bool restoreIntoSecondInstance = true;
    // A state the host loads into every instance before it starts it, as a
    // saved session does (empty: the plug-in's defaults), and a file that
    // takes the first instance's state after the render (empty: none).
    std::string statePath;
    std::string saveStatePath;
    double windowSeconds = 0.5;            // of the gain-change table; 0: none
    std::function<void(double)> progress;  // fraction 0..1 done, from the rendering thread
};

struct RenderResult {
    bool ok = false;
    std::string error;
    PluginInfo info;
    std::vector<std::vector<float>> input;   // planar, as fed
    std::vector<std::vector<float>> output;  // planar, of the first instance
    LevelSummary levels;
    double sampleRate = 0.0;
    double audioSeconds = 0.0;
    double processSeconds = 0.0;  // wall time inside the plug-in's process calls
    std::size_t stateBytes = 0;
    bool stateRestored = false;           // a second instance took the state
    double restoredMaxDifference = -1.0;  // largest |first - second| sample difference; -1 when not run

    double RealTimeFactor() const { return processSeconds > 0 ? audioSeconds / processSeconds : 0.0; }
    double NanosecondsPerFrame() const {
        return audioSeconds > 0 ? processSeconds * 1e9 / (audioSeconds * sampleRate) : 0.0;
    }
};

RenderResult RenderOnce(const RenderOptions& options);

// Times the plug-in on the input at each block size (no state round trip):
// real-time factor and nanoseconds per frame for each.
struct BenchFigure {
    int32_t blockSize = 0;
    double realTimeFactor = 0.0;
    double nanosecondsPerFrame = 0.0;
};
bool BenchPlugin(const RenderOptions& options, const std::vector<int32_t>& blockSizes, int32_t repeats,
                 std::vector<BenchFigure>& figures, std::string& error);

struct ParameterListing {
    int32_t index = 0;
    std::string name;
    double value = 0.0;
    std::string display;
};
// Every parameter with its shown text, after the settings are made.
bool ListParameters(const std::string& pluginPath, const std::vector<ParameterSetting>& settings,
                    std::vector<ParameterListing>& list, std::string& error);

std::string FormatRenderSummary(const RenderResult& result);

}  // namespace render
