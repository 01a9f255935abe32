#pragma once
// KModulatorBlockHook: the modulators' place in the plug-in's block frame.
// While registered (in the plug-in's Modulators hook slot, from
// construction to destruction) it starts a new modulation block in the
// context at every processing slice, so that every source renders afresh
// for the slice and the single-value reads of the modulated parameters
// evaluate at the slice's length. A plug-in whose context holds no sources
// leaves its blocks unsliced. The modulators added to it run their block
// first at every slice (enabled ones only), so their values are in place in
// the targets and in the context before the slice is processed.
//
// Audio thread: BeginBlock and ProcessSlice make no heap call and take no lock.
#include <atomic>
#include <cstdint>
#include <vector>

#include "plugin/base/KBlockSectionHook.h"

class KAudioPlugin;
class KLFO;
class KModulationContext;

class KModulatorBlockHook final : public KBlockSectionHook {
public:
    KModulatorBlockHook(KAudioPlugin& plugin, KModulationContext& context);
    ~KModulatorBlockHook();
    KModulatorBlockHook(const KModulatorBlockHook&) = delete;
    KModulatorBlockHook& operator=(const KModulatorBlockHook&) = delete;

    bool BeginBlock() override;
    void ProcessSlice(int32_t count) override { ProcessSliceInput(nullptr, 0, count); }
    // The modulators analyse the slice's main input channels.
    void ProcessSliceInput(const float* const* inputs, int32_t channels, int32_t count) override;

    // Settings side: the list grows here, never on the audio thread.
    void AddModulator(KLFO* modulator) { modulators_.push_back(modulator); }
    int32_t GetModulatorCount() const { return static_cast<int32_t>(modulators_.size()); }
    // While not running, the added modulators stay still (the plug-in's
    // switch of all its modulators).
    void SetRunning(bool on) { running_.store(on, std::memory_order_relaxed); }

    // Slices begun since construction (a plain counter for meters and tests).
    int64_t GetSliceCount() const { return slices_; }

private:
    KAudioPlugin& plugin_;
    KModulationContext& context_;
    std::vector<KLFO*> modulators_;
    int64_t slices_ = 0;
    std::atomic<bool> running_{true};
};
