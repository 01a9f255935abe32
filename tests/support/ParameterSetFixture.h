#pragma once
// One parameter of every kind with a modulation-like attachment on one
// continuous member: what the store tests and the store fuzz target drive.
#include <memory>
#include <vector>

#include "core/math/KLogFrequency.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/base/KParameterAttachment.h"
#include "plugin/parameters/kinds/KCurvedDisplayParameter.h"
#include "plugin/parameters/kinds/KGainParameterOf.h"
#include "plugin/parameters/kinds/KLogFrequencyParameter.h"
#include "plugin/parameters/kinds/KLogStoredParameterOf.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/parameters/kinds/KParameterInt.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/curves/KValueLogDouble.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/units/KValueAmplitude.h"
#include "plugin/values/units/KValuePercent.h"

// Stores one number, "Depth", written when it is not 0.
class DepthAttachment : public KParameterAttachment {
public:
    void Store(KXmlNode& node, const KStoreContext& context) override {
        if (context.IsStoring()) {
            if (depth != 0.0) {
                KVariant v;
                v.SetDouble(depth);
                node.SetAttribute("Depth", v);
            }
        } else {
            depth = node.HasAttribute("Depth") ? node.GetAttribute().GetDouble() : 0.0;
        }
    }
    double depth = 0.0;
};

struct ParameterSetFixture {
    static constexpr const char* kItems[4] = {"Peak", "LowShelf", "HighShelf", "Notch"};

    KParameterInt integer{5, 0, 100};
    KParameterList byName{kItems, 4};
    KParameterList byIndex{kItems, 4};
    KParameterBool onOff;
    KParameterGroup group;
    KParameterDoubleOf<KValuePercent> percent{0.2, 0.0, 1.0};
    KGainParameterOf<KValueDouble> gain{0.0, -24.0, 24.0};
    KLogStoredParameterOf<KValueLogDoubleOffAtMin> frequency{440.0, 20.0, 20000.0};
    KParameterDoubleOf<KValueTimeOffAtMin> attack{0.0, 0.0, 1.0};
    KGainParameterOf<KValueAmplitude> threshold{1.0, 0.0, 1.0};
    KCurvedDisplayParameter q{0.8746168546108438, 0.0, 1.0};
    KLogFrequencyParameter logFrequency{2.6434526764861874, kLog10Of20, kLog10Of20000};
    DepthAttachment* depth = nullptr;

    ParameterSetFixture() {
        integer.Define(nullptr, "Count", "Count", "", 5);
        byName.Define(nullptr, "Type", "Type", "", 0);
        byIndex.Define(nullptr, "Slope", "Slope", "", 1);
        byIndex.Value().SetFlags(0);
        onOff.Define(nullptr, "Enable", "Enable", "", true, 0, false);
        group.Define(nullptr, "Panel", "Panel", "", false, false);
        percent.Define(nullptr, "Mix", "Mix", "");
        gain.Define(nullptr, "Gain", "Gain", "");
        frequency.Define(nullptr, "Frequency", "Freq", "");
        attack.Define(nullptr, "Attack", "Attack", "");
        threshold.Define(nullptr, "Threshold", "Threshold", "");
        q.Define(nullptr, "Q", "Q", "");
        logFrequency.Define(nullptr, "Centre", "Centre", "");
        auto attachment = std::make_unique<DepthAttachment>();
        depth = attachment.get();
        gain.SetAttachment(std::move(attachment));
    }

    std::vector<KParameter*> All() {
        return {&integer, &byName,    &byIndex, &onOff,     &group, &percent,
                &gain,    &frequency, &attack,  &threshold, &q,     &logFrequency};
    }

    // Every member away from its default.
    void Change() {
        integer.SetNormalizedValue(0.37);
        byName.SetNormalizedValue(0.9);
        byIndex.SetNormalizedValue(0.0);
        onOff.SetNormalizedValue(0.0);
        group.SetNormalizedValue(1.0);
        for (KParameter* p :
             {static_cast<KParameter*>(&percent), static_cast<KParameter*>(&gain), static_cast<KParameter*>(&frequency),
              static_cast<KParameter*>(&attack), static_cast<KParameter*>(&threshold), static_cast<KParameter*>(&q),
              static_cast<KParameter*>(&logFrequency)})
            p->SetNormalizedValue(0.123456789);
        depth->depth = 0.5;
    }

    void Store(KXmlNode& node, const KStoreContext& context, bool force = false) {
        for (KParameter* p : All()) p->Store(node, context, force);
    }
};
