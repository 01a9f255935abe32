#pragma once
// A pass-through plug-in with one parameter of every kind the store knows
// (continuous values on several curves, integer, lists by name and by index,
// on/off, a group head), for the state store, chunk, fuzz and benchmark
// programs. It counts its after-load hooks and can make its section store
// fail, the way a damaged section of a real document does.
#include "PassThroughPlugin.h"
#include "core/errors/KException.h"
#include "plugin/parameters/kinds/KGainParameterOf.h"
#include "plugin/parameters/kinds/KLogStoredParameterOf.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/parameters/kinds/KParameterInt.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/curves/KValueLogDouble.h"
#include "plugin/values/units/KValuePercent.h"

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

class StatePlugin : public PassThroughPlugin {
public:
    static constexpr const char* kItems[4] = {"Peak", "LowShelf", "HighShelf", "Notch"};

    // extraValues more continuous public parameters ("Value 0", ...).
    explicit StatePlugin(int32_t extraValues = 0) {
        Options().sleepSetting = false;
        group_.Define(this, KString("Panel"), KString("Panel"), KString(), false, true);
        group_.SetFlagE(KParameter::kSectionStart, true);
        mix_.Define(this, KString("Mix"), KString("Mix"), KString());
        gain_.Define(this, KString("Gain"), KString("Gain"), KString());
        frequency_.Define(this, KString("Frequency"), KString("Freq"), KString());
        count_.Define(this, KString("Count"), KString("Count"), KString(), 5);
        type_.Define(this, KString("Type"), KString("Type"), KString(), 0);
        slope_.Define(this, KString("Slope"), KString("Slope"), KString(), 1);
        slope_.Value().SetFlags(0);
        enable_.Define(this, KString("Enable"), KString("Enable"), KString(), true, 0, false);
        for (int32_t i = 0; i < extraValues; ++i) {
            auto p = std::make_unique<KParameterDoubleOf<KValueDouble>>(0.0, 0.0, 1.0);
            const std::string name = "Value " + std::to_string(i);
            p->Define(this, KString::FromLatin1(name), KString::FromLatin1("V" + std::to_string(i)), KString());
            extra_.push_back(std::move(p));
        }
        for (int32_t i = 1; i < GetParameterCount(); ++i) GetParameter(i)->SetFlagA(KParameterBase::kPublic, true);
    }

    // Every parameter at a random normalised position.
    void Randomize(uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> position(0.0, 1.0);
        for (int32_t i = 0; i < GetParameterCount(); ++i) {
            KParameter* p = GetParameter(i);
            if (p->SetNormalizedValue(position(random))) p->NotifyChanged(p->GetNormalizedValue());
        }
    }

    void AfterLoad() override {
        ++afterLoads;
        PassThroughPlugin::AfterLoad();
    }
    void StoreSections(KXmlNode&, const KStoreContext& context) override {
        if (!context.IsStoring() && foreignErrorOnRead) throw std::runtime_error("foreign");
        if (context.IsStoring() ? failSectionsOnWrite : failSectionsOnRead) {
            throw KException(KString("A section could not be read."), KException::InvalidData);
        }
    }

    int32_t afterLoads = 0;
    bool failSectionsOnRead = false;
    bool failSectionsOnWrite = false;
    bool foreignErrorOnRead = false;  // an exception that is no KException

private:
    KParameterGroup group_;
    KParameterDoubleOf<KValuePercent> mix_{0.2, 0.0, 1.0};
    KGainParameterOf<KValueDouble> gain_{0.0, -24.0, 24.0};
    KLogStoredParameterOf<KValueLogDoubleOffAtMin> frequency_{440.0, 20.0, 20000.0};
    KParameterInt count_{5, 0, 100};
    KParameterList type_{kItems, 4};
    KParameterList slope_{kItems, 4};
    KParameterBool enable_;
    std::vector<std::unique_ptr<KParameterDoubleOf<KValueDouble>>> extra_;
};

}  // namespace testsupport
