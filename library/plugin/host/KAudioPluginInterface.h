#pragma once
// The host-facing interface: the base class of the host adapters and the only
// way in which a host reaches a plug-in. It owns the plug-in, turns the
// host's sample rate, channel counts and offline state into a set-up,
// delivers each audio block (making the host's channel arrays safe on the
// way), and carries the services only an adapter can perform as virtual
// operations. A 100 ms timer on the GUI loop closes forgotten automation
// gestures and reports latency changes, so the host never hears about
// latency from the audio thread.
#include "core/events/KEventReceiver.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/text/strings/KString.h"
#include "dsp/support/KFloatArray.h"
#include "platform/gui/GuiLoop.h"
#include "plugin/host/KHostLink.h"
#include "plugin/host/KTransportInfo.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class KAudioPlugin;
class KModule;

class KAudioPluginInterface : public KEventReceiver, public KHostLink {
public:
    // Touch kinds of TouchAutomation.
    static constexpr int32_t kTouchBegin = 0;
    static constexpr int32_t kTouchEnd = 3;
    static constexpr uint32_t kTimerPeriodMs = 100;
    // An open edit closes this long after its last touch.
    static constexpr uint32_t kEditTimeoutMs = 1000;
    static constexpr float kGarbageLimit = 100000.0f;

    // Starts the 100 ms timer; no plug-in yet.
    KAudioPluginInterface();
    // Uninitialises and deletes the plug-in, releases the module reference.
    // Never throws.
    ~KAudioPluginInterface() override;

    // --- host services, in table order ----------------------------------------
    // kind 0 opens an edit, kind 3 closes it, other kinds are ignored.
    void TouchAutomation(int32_t index, int32_t kind) override;
    virtual void BeginEdit(int32_t index) = 0;
    virtual void PerformEdit(int32_t index, double normalized) = 0;
    // A value without a gesture of the user's (a sweep after a load, a
    // preset, an A/B switch, undo): performed outside any edit bracket, so
    // that a host writing automation in touch or latch mode does not take
    // it for the user touching the control.
    void UpdateHostValue(int32_t index, double normalized) override;
    virtual void EndEdit(int32_t index) = 0;
    virtual void SendBypassAutomation() {}
    void GenerateMIDIEvent(int32_t offset, const uint8_t event[4]) override = 0;
    // Stores the value; adapters call this and then tell the host.
    void ReportLatency(int32_t samples) override { reportedLatency_ = samples; }
    void UpdateParameterNames() override {}
    virtual void NotifyPresetChanged() {}
    // Asks the host to resize the editor (width in the low, height in the high
    // 16 bits); the base does nothing and answers 0.
    virtual int32_t ChangeEditorSize(uint32_t widthAndHeight);

    // --- attach and set-up --------------------------------------------------------
    // Takes the plug-in, links both ways, runs its Initialize (a KException is
    // shown in a warning box and attaching goes on) and sets the channel
    // counts to its maximum. With a module, holds a reference on it.
    void AttachPlugin(std::unique_ptr<KAudioPlugin> plugin, const KString& formatName, KModule* module = nullptr);
    // The framework module the plug-in came from (null when none was given).
    KModule* GetKModule() const { return module_; }
    KAudioPlugin* GetPlugin() const { return plugin_.get(); }

    void SetHostName(const KString& name) { hostName_ = name; }
    const KString& GetHostName() const { return hostName_; }
    // Marks the host as Bitwig when its name starts with "Bitwig".
    void DetectHost();

    // True (and stored in the plug-in) when the rate differs by 1e-10 or more.
    bool SetSampleRate(double rate);
    // True when either count changed.
    bool SetChannelCounts(int32_t inputs, int32_t outputs);
    // True when the plug-in's offline flag changed; the second form then
    // applies the set-up.
    bool SetOffline(bool on);
    bool SetOfflineAndApply(bool on);
    // Sets the plug-in up for the host's channels and reports its latency.
    void ApplySetup(bool onlyIfChanged);

    // --- blocks ---------------------------------------------------------------------
    // The block entry on the host's audio thread. Leaves flush-to-zero and
    // denormals-are-zero set on the calling thread. Rewrites null entries of
    // both arrays: pass arrays of the adapter's own, one slot per channel of
    // the plug-in's channel stride per bus.
    void ProcessAudio(float** inputs, float** outputs, int32_t count);
    // Replaces missing channels: null slots read silence (inputs) or write
    // into a discard buffer (outputs); a mono input feeds both channels of a
    // stereo plug-in. Nothing for a host channel count of 0.
    void ConformChannelBuffers(float** channels, int32_t hostChannels, int32_t buses, bool isInput, int32_t count);
    // True when the conform would leave both tables as they are: every
    // slot of the plug-in's channels set in each bus, and the host with at
    // least as many channels (or none). Such tables may go to
    // ProcessConformedAudio as they are.
    bool ConformKeeps(float* const* inputs, float* const* outputs) const;
    // What the conform reads of the plug-in: its channel stride, its host
    // channel count and its bus counts.
    struct ConformLayout {
        int32_t stride;
        int32_t channels;
        int32_t inputBuses;
        int32_t outputBuses;
    };
    // ConformKeeps for the plug-in's layout as the caller read it. In line:
    // an adapter that reads the layout for its own tables (the VST 2 block
    // does) asks in every block, and the call with the plug-in's reads again
    // cost more than the look itself.
    bool ConformKeeps(float* const* inputs, float* const* outputs, const ConformLayout& layout) const {
        const int32_t stride = layout.stride;
        const int32_t n = std::min(layout.channels, stride);
        // What ConformChannelBuffers rewrites: the slots of a bus without its
        // first channel, those the host has no channel for, and null slots.
        const auto keeps = [&](float* const* channels, int32_t hostChannels, int32_t buses) -> bool {
            if (hostChannels <= 0 || channels == nullptr) return true;
            if (hostChannels < n) return false;
            if (n == stride) {
                // Every slot counts (the usual layout): one run over the
                // table. One or two stereo buses are tested without a loop
                // (every block asks, and the loop's tests cost more than
                // the looks).
                const int32_t slots = buses * stride;
                if (slots == 2) return (channels[0] != nullptr) & (channels[1] != nullptr);
                if (slots == 4)
                    return (channels[0] != nullptr) & (channels[1] != nullptr) & (channels[2] != nullptr) &
                           (channels[3] != nullptr);
                for (int32_t i = 0; i < slots; ++i)
                    if (channels[i] == nullptr) return false;
                return true;
            }
            for (int32_t b = 0; b < buses; ++b) {
                float* const* slot = channels + static_cast<std::ptrdiff_t>(b) * stride;
                for (int32_t c = 0; c < n; ++c)
                    if (slot[c] == nullptr) return false;
            }
            return true;
        };
        return (layout.inputBuses <= 0 || keeps(inputs, hostInputs_, layout.inputBuses)) &&
               keeps(outputs, hostOutputs_, layout.outputBuses);
    }
    // ProcessAudio for tables that need no conforming (ConformKeeps said so).
    void ProcessConformedAudio(float** inputs, float** outputs, int32_t count);
    KTransportInfo& Transport() { return transport_; }

    // --- automation gestures ----------------------------------------------------------
    void OpenHostEdit(int32_t index);
    void CloseHostEdit(int32_t index);
    int32_t OpenEditCount();
    // A value to the host inside an edit bracket (rows at or beyond the
    // plug-in's public count are ignored); the plug-in's automation reports
    // are held back meanwhile, so a value the host echoes is dropped.
    void SendAutomation(int32_t index, double normalized) override;
    // Closes every open edit; the list keeps its storage.
    void FlushHostEdits() override;
    // Room for count open edits, so that opening one never allocates.
    void ReserveOpenEdits(int32_t count) override;

    // --- latency ------------------------------------------------------------------------
    int32_t GetReportedLatency() const { return reportedLatency_; }
    // SetLatencyCheck and GetLatencyCheck (KHostLink): 0 idle, 1 the timer
    // reports a changed latency, 2 it reports even an unchanged one.
    // The check's report to the host: takes the flag, then (with 2, or with
    // 1 when the latency differs from the one the host was told last, so a
    // set-up's own report is not repeated) the plug-in's latency goes to
    // ReportLatency; nothing while the plug-in's latency
    // re-check is still due. Runs from the timer (mayWait: it waits for the
    // plug-in's locks) and at the end of each block (it only tries them).
    void ReportPendingLatency(bool mayWait);

    int32_t GetHostInputChannels() const { return hostInputs_; }
    int32_t GetHostOutputChannels() const { return hostOutputs_; }
    std::atomic<int32_t>& EditorResizeGuard() { return editorResizeGuard_; }

    // The timer's work (run by the GUI loop every 100 ms).
    void OnTimer();

protected:
    // ProcessConformedAudio in line (plugin/host/KInterfaceBlock.h), for an
    // adapter's block that finds its tables need no conforming: the same
    // steps, in the same guard, without the call.
    [[gnu::always_inline]] inline void ProcessConformedAudioInLine(float** inputs, float** outputs, int32_t count);

private:
    struct OpenEdit {
        int32_t index;
        uint32_t lastTouch;
    };
    // ProcessAudio's two steps, inside its guard with a plug-in and samples:
    // the conform of both tables (left as they are when ConformKeeps), then
    // the block itself.
    void ConformTables(float** inputs, float** outputs, int32_t count);
    void RunBlock(float** inputs, float** outputs, int32_t count);
    // Both block entries: ProcessAudio conforms, ProcessConformedAudio not.
    void EnterBlock(float** inputs, float** outputs, int32_t count, bool conform);
    void ShiftTransport(KTransportInfo& transport) const;
    void GrowScratch(KFloatArray& buffer, int32_t count, bool clear);

    std::unique_ptr<KAudioPlugin> plugin_;
    KModule* module_ = nullptr;
    KString formatName_;
    KString hostName_;
    KString hostTexts_[3];
    int32_t hostInputs_ = 1;
    int32_t hostOutputs_ = 1;
    // What the host was told last, by any path (the block's end may tell it).
    std::atomic<int32_t> reportedLatency_{0};
    KTransportInfo transport_;
    KFloatArray inputZero_;
    KFloatArray outputDiscard_;
    std::vector<OpenEdit> openEdits_;
    KCriticalSectionLock interfaceLock_;
    std::atomic<int32_t> editorResizeGuard_{0};
    platform::GuiTimer timer_;
};
