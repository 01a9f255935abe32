#pragma once
// A host-facing interface that plays the host in tests: it records every
// BeginEdit, PerformEdit, UpdateHostValue and EndEdit, the latency reports,
// the editor-size requests and the outgoing MIDI, and drives a plug-in the
// way an adapter does (attach, set-up, blocks with channel arrays of its own).
#include "platform/system/MillisecondClock.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/host/KAudioPluginInterface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace testsupport {

class TestHostAdapter : public KAudioPluginInterface {
public:
    enum class EditKind { Begin, Perform, HostValue, End };
    struct Edit {
        EditKind kind;
        int32_t index;
        double value;
    };
    struct MidiEvent {
        int32_t offset;
        std::array<uint8_t, 4> bytes;
    };

    explicit TestHostAdapter(std::unique_ptr<KAudioPlugin> plugin, const char* format = "VST3") {
        AttachPlugin(std::move(plugin), KString::FromLatin1(format));
    }

    void BeginEdit(int32_t index) override { edits.push_back({EditKind::Begin, index, 0.0}); }
    void PerformEdit(int32_t index, double value) override { edits.push_back({EditKind::Perform, index, value}); }
    void UpdateHostValue(int32_t index, double value) override { edits.push_back({EditKind::HostValue, index, value}); }
    void EndEdit(int32_t index) override { edits.push_back({EditKind::End, index, 0.0}); }
    void GenerateMIDIEvent(int32_t offset, const uint8_t event[4]) override {
        midi.push_back({offset, {event[0], event[1], event[2], event[3]}});
    }
    void ReportLatency(int32_t samples) override {
        KAudioPluginInterface::ReportLatency(samples);
        latencyReports.push_back(samples);
    }
    int32_t ChangeEditorSize(uint32_t widthAndHeight) override {
        editorSizeRequests.push_back(widthAndHeight);
        return 1;
    }

    // The adapter's set-up call sequence.
    void Configure(double rate, int32_t inputs, int32_t outputs, bool offline = false) {
        SetSampleRate(rate);
        SetChannelCounts(inputs, outputs);
        SetOffline(offline);
        ApplySetup(false);
    }

    // One block through channel arrays of the adapter's own (one slot per
    // channel of the stride per bus); null entries stand for channels the host
    // does not give.
    void Process(const std::vector<float*>& inputs, const std::vector<float*>& outputs, int32_t count) {
        inputSlots_ = inputs;
        outputSlots_ = outputs;
        ProcessAudio(inputSlots_.empty() ? nullptr : inputSlots_.data(), outputSlots_.data(), count);
    }
    const std::vector<float*>& LastInputSlots() const { return inputSlots_; }
    const std::vector<float*>& LastOutputSlots() const { return outputSlots_; }

    std::vector<Edit> edits;
    std::vector<int32_t> latencyReports;
    std::vector<uint32_t> editorSizeRequests;
    std::vector<MidiEvent> midi;

private:
    std::vector<float*> inputSlots_;
    std::vector<float*> outputSlots_;
};

// A settable millisecond clock, installed for the fixture's lifetime.
class ManualClock : public platform::MillisecondClock {
public:
    ManualClock() { previous_ = platform::SetMillisecondClock(this); }
    ~ManualClock() override { platform::SetMillisecondClock(previous_); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    uint32_t Milliseconds() const override { return now; }
    uint32_t now = 1000;

private:
    const platform::MillisecondClock* previous_ = nullptr;
};

}  // namespace testsupport
