#pragma once
// KModulator: what the modulation evaluation asks of a modulation source (an
// LFO, an envelope follower, a MIDI controller): whether its output is
// constant over a block, whether a block rendered earlier must be rendered
// again, its value for a block (0..1) and n samples of it. All four run on
// the audio thread and must not allocate. state is the source's
// per-context state (null when the context keeps none for it).
//
// A source may expose an enabled flag (one without counts as enabled) and a
// block-constant marker, which tell the evaluation that it needs no block.
#include <cstdint>

class KModulationContext;
class KParameter;

class KModulator {
public:
    virtual ~KModulator() = default;

    virtual bool IsConstant(KModulationContext& context, void* state, int32_t n) = 0;
    virtual bool NeedsRender() = 0;
    virtual double GetValue(KModulationContext& context, void* state, KParameter* target, int32_t n) = 0;
    virtual void Render(KModulationContext& context, void* state, KParameter* target, float* out, int32_t n) = 0;

    // The source's enabled flag, or null when it has none (then it counts as enabled).
    const bool* GetEnabledFlag() const { return enabled_; }
    void SetEnabledFlag(const bool* enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_ == nullptr || *enabled_; }
    bool IsBlockConstant() const { return blockConstant_; }
    void SetBlockConstant(bool constant) { blockConstant_ = constant; }

private:
    const bool* enabled_ = nullptr;
    bool blockConstant_ = false;
};
