#pragma once
// A plug-in whose DSP multiplies the channels it processes (its DSP width)
// by a gain, or writes a fixed value instead; it records every sub-block
// (start, length, notes delivered before it) without allocating, and counts
// the note-ons its MIDI processor received.
#include "NoteOnCounter.h"
#include "core/errors/KException.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace testsupport {

class GainTestPlugin : public KAudioPlugin {
public:
    struct SubBlock {
        int32_t start;
        int32_t length;
        int32_t notesBefore;
        double position;
    };

    GainTestPlugin() : KAudioPlugin(Construction()) {
        SetClassName(KString("GainTest"), KString("Tools"));
        MIDIProcessor().AddChild(notes_);
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        ++blocks;
        if (subBlockCount < static_cast<int32_t>(subBlocks.size())) {
            subBlocks[static_cast<std::size_t>(subBlockCount)] = {Frame().SubBlockStart(), count, notes,
                                                                  Frame().GetTransport().position};
        }
        ++subBlockCount;
        if (throwAt == subBlockCount - 1) throw KException(KString("DSP failure"), KException::InvalidData);
        const int32_t stride = GetChannelStride();
        const int32_t width = GetProcessedChannelCount();
        const int32_t pairs = inputs != nullptr ? std::min(GetInputBusCount(), GetOutputBusCount()) : 0;
        for (int32_t b = 0; b < GetOutputBusCount(); ++b) {
            for (int32_t c = 0; c < width; ++c) {
                float* out = outputs[b * stride + c];
                const float* in = b < pairs ? inputs[b * stride + c] : nullptr;
                if (out == nullptr) continue;
                for (int32_t i = 0; i < count; ++i) {
                    out[i] = fixedOutput ? fixedValue : (in != nullptr ? in[i] * gain : 0.0f);
                }
            }
        }
    }
    int32_t GetLatency() override { return latency; }
    void ClearLog() { subBlockCount = 0; }

    float gain = 1.0f;
    bool fixedOutput = false;
    float fixedValue = 0.0f;
    int32_t latency = 0;
    // The sub-block (index since ClearLog) whose DSP throws a KException; -1 none.
    int32_t throwAt = -1;
    int32_t blocks = 0;
    int32_t notes = 0;
    std::array<SubBlock, 64> subBlocks{};
    int32_t subBlockCount = 0;

private:
    static KPluginConstruction Construction() {
        KPluginConstruction c;
        c.typeIdentifier = KString("GainTest");
        c.category = KString("Tools");
        return c;
    }
    NoteOnCounter notes_{notes};
};

}  // namespace testsupport
