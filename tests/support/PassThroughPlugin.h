#pragma once
// The smallest plug-in: copies every used input channel to its output at the
// processing rate, with an own latency and tail that tests set.
#include "platform/vector/KVec.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>

namespace testsupport {

class PassThroughPlugin : public KAudioPlugin {
public:
    PassThroughPlugin() : KAudioPlugin(Construction()) { SetClassName(KString("PassThrough"), KString("Tools")); }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        ++blocks;
        const int32_t stride = GetChannelStride();
        const int32_t pairs = inputs != nullptr ? std::min(GetInputBusCount(), GetOutputBusCount()) : 0;
        for (int32_t b = 0; b < GetOutputBusCount(); ++b) {
            for (int32_t c = 0; c < GetUsedHostChannelCount(); ++c) {
                float* out = outputs[b * stride + c];
                const float* in = b < pairs ? inputs[b * stride + c] : nullptr;
                if (out == nullptr) continue;
                if (in != nullptr) {
                    KVec::Move(in, out, count);
                } else {
                    KVec::Zero(out, count);
                }
            }
        }
    }
    int32_t GetLatency() override { return latency; }
    int32_t GetTailSize() override { return tail; }
    int32_t GetSleepTail() override { return sleepTail; }
    void UpdateParameters() override { ++updates; }
    // The base's block, at most blockLimit samples when that is set.
    void UpdateMaxBlockSize() override {
        KAudioPlugin::UpdateMaxBlockSize();
        if (blockLimit > 0 && GetProcessingBlockSize() > blockLimit) {
            const int32_t requested = GetRequestedBlockSize();
            SetRequestedBlockSize(blockLimit);
            KAudioPlugin::UpdateMaxBlockSize();
            SetRequestedBlockSize(requested);
        }
    }
    void ResetSleepState() override {
        ++sleepResets;
        KAudioPlugin::ResetSleepState();
    }

    int32_t latency = 0;
    int32_t tail = 0;
    int32_t sleepTail = 0;
    int32_t blockLimit = 0;
    int32_t sleepResets = 0;
    int32_t blocks = 0;
    int32_t updates = 0;

private:
    static KPluginConstruction Construction() {
        KPluginConstruction c;
        c.typeIdentifier = KString("PassThrough");
        c.category = KString("Tools");
        return c;
    }
};

}  // namespace testsupport
