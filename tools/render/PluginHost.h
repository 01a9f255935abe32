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

class HostRunLoop;

// A parameter change the plug-in's editor sent to the host (VST 3
// performEdit to the component handler, VST 2 audioMasterAutomate).
struct HostEdit {
    int32_t index = -1;  // parameter index as the host lists them
    double value = 0.0;
    // Inside a begin and end edit of that parameter, where hosts take it
    // (VST 3 beginEdit/endEdit, VST 2 audioMasterBeginEdit/EndEdit).
    bool bracketed = false;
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
    // Of those, the ones that came from inside the host's process call
    // (VST 3 only, where they belong to the host's UI thread).
    virtual int32_t LatencyNoticesInProcess() const { return 0; }
    // How often the plug-in has told the host that parameter values changed
    // behind its back, so that a host reads them all again (VST 3
    // restartComponent with the values flag, VST 2 updateDisplay).
    virtual int32_t ValueChangeNotices() const { return 0; }

    // --- the editor, embedded as Linux hosts embed it: into an X11 window
    // of the host (by its id), driven by the host's GUI loop. All on the
    // host's GUI thread; Process may run meanwhile on the audio thread.
    virtual bool HasEditor() const { return false; }
    // Opens the editor into window; its size in width and height. The VST 3
    // view gets loop as the run loop of its plug frame; VST 2 is driven by
    // EditorIdle, which the caller schedules on loop.
    virtual bool OpenEditor(unsigned long window, HostRunLoop& loop, int32_t& width, int32_t& height,
                            std::string& error) {
        (void)window, (void)loop, (void)width, (void)height;
        error = "the plug-in has no editor";
        return false;
    }
    virtual void CloseEditor() {}
    virtual void EditorIdle() {}
    // The host gives the editor another size; false when the editor keeps
    // its own. width and height become the size the editor took.
    virtual bool ResizeEditor(int32_t& width, int32_t& height) {
        (void)width, (void)height;
        return false;
    }
    // The host gives the editor a size without asking what it would take
    // (a host window the user dragged to that size): false where the format
    // has no such call.
    virtual bool ForceEditorSize(int32_t width, int32_t height) {
        (void)width, (void)height;
        return false;
    }
    // The host tells the editor the scale of its display (VST 3
    // IPlugViewContentScaleSupport); false where the editor takes none.
    virtual bool SetEditorContentScale(float factor) {
        (void)factor;
        return false;
    }
    // The parameter whose control lies under a point of the editor
    // (VST 3 IParameterFinder); false where none is or the format has no finder.
    virtual bool FindParameterAt(int32_t x, int32_t y, int32_t& index) {
        (void)x, (void)y, (void)index;
        return false;
    }
    // The size the plug-in asked its host window for since the last call
    // (VST 3 resizeView, VST 2 audioMasterSizeWindow); false when none.
    virtual bool TakeEditorResizeRequest(int32_t& width, int32_t& height) {
        (void)width, (void)height;
        return false;
    }
    // The edits the editor sent to the host since the last call, oldest first.
    virtual std::vector<HostEdit> TakeHostEdits() { return {}; }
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
