#pragma once
// What the render host needs of a loaded plug-in, whatever its format: a
// module (the loaded library) that makes instances, and an instance that is
// set up, processes planar float blocks and saves and restores its state.
// The VST 2 and VST 3 hosts implement it; RenderOnce only sees this.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {

enum class PluginFormat { kVst2, kVst3 };

struct PluginInfo {
    PluginFormat format = PluginFormat::kVst2;
    std::string name;
    std::string vendor;
    int32_t inputChannels = 0;   // of the main input
    int32_t outputChannels = 0;  // of the main output
    int32_t parameterCount = 0;
    int32_t latencySamples = 0;
    std::string details;  // format-specific lines for the summary (ids, class, buses)
};

class PluginInstance {
public:
    virtual ~PluginInstance() = default;

    virtual PluginInfo Info() const = 0;
    // Sets rate, largest block and the tempo the transport reports (playing
    // from the start, 4/4), then starts processing (resume / activate).
    virtual bool Start(double sampleRate, int32_t maxBlock, double tempo, std::string& error) = 0;
    // Normalised 0..1 value of the parameter at index; applied before the next block.
    virtual bool SetParameter(int32_t index, double value, std::string& error) = 0;
    virtual double GetParameter(int32_t index) const = 0;
    // The parameter's name and its value as the plug-in shows it; empty when unknown.
    virtual std::string ParameterName(int32_t index) const = 0;
    virtual std::string ParameterDisplay(int32_t index) const = 0;
    // One block of at most maxBlock frames; inputs and outputs are `channels`
    // planar buffers each. Audio thread: no heap, no locks.
    virtual void Process(const float* const* inputs, float* const* outputs, int32_t channels, int32_t frames) = 0;
    // Stops processing (suspend / deactivate). Start may follow again.
    virtual void Stop() = 0;
    // The whole state as the host stores it; LoadState before Start.
    virtual bool SaveState(std::vector<uint8_t>& state, std::string& error) = 0;
    virtual bool LoadState(const std::vector<uint8_t>& state, std::string& error) = 0;
    // How often the plug-in has told the host that its latency changed
    // (VST 2 ioChanged, VST 3 restartComponent with the latency flag).
    virtual int32_t LatencyNotices() const { return 0; }
};

class PluginModule {
public:
    virtual ~PluginModule() = default;
    virtual PluginFormat Format() const = 0;
    virtual std::unique_ptr<PluginInstance> CreateInstance(std::string& error) = 0;
};

// Opens a VST 3 bundle (X.vst3 folder, or the .so inside it) or a VST 2 .so.
// nullptr with a message in error when it cannot be loaded.
std::unique_ptr<PluginModule> OpenPluginModule(const std::string& path, std::string& error);

}  // namespace render
