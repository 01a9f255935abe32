#pragma once
// KModulatorList: the plug-in's modulation sources, addressed by position
// from 0, each with a name. The list does not own its sources. FindByName
// looks a stored name up without regard to case, and also finds "Note X"
// under X. RenderBlock hands out a source's block for the current context,
// rendering it only when the source asks for it.
#include <cstdint>
#include <vector>

#include "core/text/strings/KString.h"

class KModulationContext;
class KModulator;
class KParameter;

class KModulatorList {
public:
    void Add(const KString& name, KModulator* modulator);
    void Clear() { entries_.clear(); }

    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // Null outside 0 .. Count() - 1.
    KModulator* At(int32_t index) const;
    // Empty outside 0 .. Count() - 1.
    KString GetName(int32_t index) const;
    // The position of the source of that name, or -1.
    int32_t FindByName(const KString& name) const;

    // The source's block of n samples in context (zeros when its active bit
    // is clear); grows the context's block when it is too short. index must
    // lie in the list.
    const float* RenderBlock(KModulationContext& context, KParameter* target, int32_t index, int32_t n) const;

private:
    struct Entry {
        KString name;
        KModulator* modulator;
    };
    int32_t FindExact(const KString& name) const;

    std::vector<Entry> entries_;
};
