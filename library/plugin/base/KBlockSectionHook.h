#pragma once
// What block processing asks of the plug-in's feature sections (the
// multiparameters' glides, switch ramps and meters; the modulators' per-block
// reset and processing): whether this host block needs them, and one step
// per processing slice. The sections live in a
// higher layer and implement it; everything here runs on the audio thread
// and must neither allocate nor wait.
#include <cstdint>

// The places a plug-in has for hooks; in a slice they run in this order.
enum class KBlockHookSlot : int32_t { Sections = 0, Modulators = 1 };
constexpr int32_t kBlockHookSlotCount = 2;

class KBlockSectionHook {
public:
    // At the start of a host block; true when ramps or meters run in it,
    // which cuts the block into slices of at most the modulation block size.
    virtual bool BeginBlock() = 0;
    // Before BeginBlock of the first block after a set-up or a load: values
    // set since then take effect at once, so glides and switch ramps toward
    // them end where they are going.
    virtual void SettleAtOnce() {}
    // One processing slice of count samples, before its audio is processed.
    virtual void ProcessSlice(int32_t count) = 0;
    // The same with the slice's main input channels (null without input),
    // for hooks that analyse the input; the others take the plain step.
    virtual void ProcessSliceInput(const float* const* /*inputs*/, int32_t /*channels*/, int32_t count) {
        ProcessSlice(count);
    }

protected:
    ~KBlockSectionHook() = default;
};
