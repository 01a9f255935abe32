#include "modulation/modulators/KModulatorBlockHook.h"

#include <algorithm>

#include "modulation/attachment/KModulationContext.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "plugin/base/KAudioPlugin.h"

KModulatorBlockHook::KModulatorBlockHook(KAudioPlugin& plugin, KModulationContext& context)
    : plugin_(plugin), context_(context) {
    plugin_.SetBlockSectionHook(this, KBlockHookSlot::Modulators);
}

KModulatorBlockHook::~KModulatorBlockHook() { plugin_.SetBlockSectionHook(nullptr, KBlockHookSlot::Modulators); }

bool KModulatorBlockHook::BeginBlock() {
    return context_.GetBlockCount() > 0 || (!modulators_.empty() && running_.load(std::memory_order_relaxed));
}

void KModulatorBlockHook::ProcessSliceInput(const float* const* inputs, int32_t channels, int32_t count) {
    const KTransportInfo& transport = plugin_.Frame().GetTransport();
    if (running_.load(std::memory_order_relaxed)) {
        // The side-chain bus follows the main bus in the slice's channel
        // slots, one bus stride on.
        KLFOInput input;
        if (inputs != nullptr) {
            const int32_t stride = plugin_.GetChannelStride();
            input.main = inputs;
            input.mainChannels = std::clamp(channels, 0, stride);
            if (plugin_.GetInputBusCount() > 1) {
                input.sideChain = inputs + stride;
                input.sideChainChannels = input.mainChannels;
            }
        }
        for (KLFO* modulator : modulators_) {
            if (modulator->IsOn()) modulator->Process(input, count, transport);
        }
    }
    context_.BeginBlock(count);
    ++slices_;
}
