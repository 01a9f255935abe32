#pragma once
// KModulatedBlock: the per-block state a module keeps for one continuous
// parameter that may carry a modulation object: the ramp of this block, the
// moving / active / idle / static flags, and the two ways the block code
// reads the parameter: one value for the block start, or a rendering of
// one value per sample.
//
// Prepare runs once per block before processing (the modules' PrepareBlock);
// the rest runs while processing. Nothing here allocates.
#include <cstdint>

#include "plugin/parameters/kinds/KParameterDouble.h"

class KBlockModulation;

class KModulatedBlock {
public:
    // For a parameter with a modulation object: the ramp runs from the
    // previous processed value to the processing value, which becomes the
    // previous one; then the object decides whether modulation is active and
    // idle. Without an object nothing changes and the block is static.
    // The parameter without an attachment (the usual one) is settled in
    // line: every module prepares each of its parameters in every block.
    void Prepare(KParameterDouble& parameter) {
        KParameterAttachment* attachment = parameter.GetAttachment();
        if (attachment == nullptr) {
            SetStatic();
            return;
        }
        PrepareAttached(parameter, *attachment);
    }

    // The object (null without one, or when it is of another kind).
    KBlockModulation* GetModulation() const { return modulation_; }
    bool IsMoving() const { return moving_; }
    bool IsModulationActive() const { return active_; }
    bool IsIdle() const { return idle_; }
    bool IsStatic() const { return static_; }
    // A modulation object that is not static this block: the block code
    // renders one value per sample.
    bool NeedsRendering() const { return modulation_ != nullptr && !static_; }
    double GetRampStart() const { return rampStart_; }
    double GetRampEnd() const { return rampEnd_; }

    // The processing value, or with active modulation the modulated value at
    // the ramp start.
    double GetBlockStartValue(const KParameterDouble& parameter) const;
    // count values in the parameter's units: the ramp between the block's
    // two positions (constant when it does not move), moved per sample by
    // the modulation when active (kept inside 0..1), mapped back through the
    // value curve.
    void RenderRamp(const KParameterDouble& parameter, int32_t count, float* values) const;

private:
    // No modulation object: nothing changes and the block is static.
    void SetStatic() {
        modulation_ = nullptr;
        moving_ = false;
        active_ = false;
        idle_ = true;
        static_ = true;
    }
    void PrepareAttached(KParameterDouble& parameter, KParameterAttachment& attachment);

    KBlockModulation* modulation_ = nullptr;
    double rampStart_ = 0.0;
    double rampEnd_ = 0.0;
    bool moving_ = false;
    bool active_ = false;
    bool idle_ = true;
    bool static_ = true;
};
