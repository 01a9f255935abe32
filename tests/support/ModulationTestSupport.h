#pragma once
// A modulated test parameter with its attachment, a list of test sources and
// a context sized for them.
#include <memory>
#include <vector>

#include "modulation/attachment/KModulationContext.h"
#include "modulation/attachment/KModulatorList.h"
#include "modulation/attachment/KParameterModulation.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "support/TestModulators.h"

// One group of one slot reading source at the given slot amount, under the
// attachment's Depth.
inline void UseSingleSource(KParameterModulation& m, int32_t source, double amount, double depth) {
    m.SetGroupCount(1);
    m.SetSlotCount(0, 1);
    m.Slot(0, 0).source = source;
    m.Slot(0, 0).depth.DoubleValue().Set(amount);
    m.Slot(0, 0).depth.SyncProcessingValue();
    m.Parameters().amount.DoubleValue().Set(depth);
    m.Parameters().amount.SyncProcessingValue();
}

struct ModulationFixture {
    using Target = KParameterDoubleOf<KValueDouble>;

    std::vector<std::unique_ptr<KModulator>> sources;
    KModulatorList list;
    KModulationContext context;
    Target target{0.0, 0.0, 1.0};
    KParameterModulation* modulation = nullptr;

    explicit ModulationFixture(const char* name = "Cutoff") {
        target.Define(nullptr, KString::FromLatin1(name), KString(), KString());
        modulation = &CreateModulator(target, &list, nullptr, &context);
    }
    template <typename M>
    M& Add(const char* name, std::unique_ptr<M> source) {
        M& ref = *source;
        list.Add(KString::FromLatin1(name), source.get());
        sources.push_back(std::move(source));
        context.Setup(list.Count(), 8);
        return ref;
    }
    testsupport::ConstantModulator& Constant(const char* name, double value, bool constant = true) {
        return Add(name, std::make_unique<testsupport::ConstantModulator>(value, constant));
    }
    // Group g uses the given sources in its slots, with the given amounts.
    void Group(int32_t g, std::initializer_list<int32_t> slotSources, std::initializer_list<double> amounts = {}) {
        modulation->SetGroupCount(std::max(modulation->GetGroupCount(), g + 1));
        modulation->SetSlotCount(g, static_cast<int32_t>(slotSources.size()));
        int32_t j = 0;
        for (int32_t s : slotSources) modulation->Slot(g, j++).source = s;
        j = 0;
        for (double a : amounts) SetAmount(g, j++, a);
    }
    void SetAmount(int32_t g, int32_t j, double amount) {
        KModulationSlot& slot = modulation->Slot(g, j);
        slot.depth.DoubleValue().Set(amount);
        slot.depth.SyncProcessingValue();
    }
    void SetDepth(double depth) {
        modulation->Parameters().amount.DoubleValue().Set(depth);
        modulation->Parameters().amount.SyncProcessingValue();
    }
    void SetDrift(double drift) {
        modulation->Parameters().plain.DoubleValue().Set(drift);
        modulation->Parameters().plain.SyncProcessingValue();
    }
};
