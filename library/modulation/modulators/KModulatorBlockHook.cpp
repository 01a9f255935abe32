#include "modulation/modulators/KModulatorBlockHook.h"

#include "modulation/attachment/KModulationContext.h"
#include "modulation/modulators/KLFO.h"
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
    const KTransportInfo& transport = plugin_.GetTransport();
    if (running_.load(std::memory_order_relaxed)) {
        for (KLFO* modulator : modulators_) {
            if (modulator->IsOn()) modulator->Process(inputs, count, inputs != nullptr ? channels : 0, transport);
        }
    }
    context_.BeginBlock(count);
    ++slices_;
}
