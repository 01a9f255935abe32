#include "modulation/attachment/KModulatorList.h"

#include <algorithm>

#include "core/text/comparison/KStringCompare.h"
#include "modulation/attachment/KModulationContext.h"
#include "modulation/attachment/KModulator.h"

void KModulatorList::Add(const KString& name, KModulator* modulator) { entries_.push_back(Entry{name, modulator}); }

KModulator* KModulatorList::At(int32_t index) const {
    return index >= 0 && index < Count() ? entries_[static_cast<size_t>(index)].modulator : nullptr;
}

KString KModulatorList::GetName(int32_t index) const {
    return index >= 0 && index < Count() ? entries_[static_cast<size_t>(index)].name : KString();
}

int32_t KModulatorList::FindExact(const KString& name) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (CompareTextNoCase(entries_[i].name, name) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t KModulatorList::FindByName(const KString& name) const {
    const int32_t whole = FindExact(name);
    if (whole >= 0) return whole;
    if (name.Length() < 6) return -1;
    if (CompareTextNoCase(name.Mid(0, 5), KString("Note ")) != 0) return -1;
    return FindExact(name.Mid(5));
}

const float* KModulatorList::RenderBlock(KModulationContext& context, KParameter* target, int32_t index,
                                         int32_t n) const {
    KModulatorBlock& block = context.Block(index);
    const int16_t length = static_cast<int16_t>(std::min<int32_t>(n, 32767));
    if (!context.IsActive(index)) {
        block.renderedLength = length;
        KModulationContext::GrowBlock(block, n);
        std::fill(block.samples.get(), block.samples.get() + n, 0.0f);
        return block.samples.get();
    }
    KModulator* modulator = At(index);
    if (block.renderedLength != 0 && (modulator == nullptr || !modulator->NeedsRender())) return block.samples.get();
    block.renderedLength = length;
    KModulationContext::GrowBlock(block, n);
    if (modulator != nullptr) {
        modulator->Render(context, block.hasState ? block.state : nullptr, target, block.samples.get(), n);
    } else {
        std::fill(block.samples.get(), block.samples.get() + n, 0.0f);
    }
    return block.samples.get();
}
