#pragma once
// The parameter kinds of a signal generator's parameter set: standard kinds
// that keep a pointer to their generator (null until the generator defines
// them) and tell it about their changes:
//   KParameterGeneratorPercent  percent; NotifyChanged notifies (shape mark 0)
//   KGeneratorShapeParameter    percent; NotifyChanged notifies (shape mark 1),
//                               SetNormalizedValue recomputes the shape table
//   KGeneratorListParameter     list; SetNormalizedValue notifies (mark 0),
//                               whether or not the index changed
//   KGeneratorSwitchParameter   on/off; NotifyChanged notifies (mark 0)
//   KGeneratorFloatParameter    32-bit float; NotifyChanged notifies (mark 0)
// and SyncProcessingValue of each ends with the generator's SyncShapeCopies.
#include "plugin/parameters/generator/KGeneratorOwner.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterFloat.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/units/KValuePercent.h"

// The generator pointer every generator kind carries.
class KGeneratorLink {
public:
    KGeneratorOwner* GetGenerator() const { return generator_; }
    void SetGenerator(KGeneratorOwner* generator) { generator_ = generator; }

protected:
    void Notify(bool shapeMark) const { NotifyGenerator(generator_, shapeMark); }
    void SyncCopies() const {
        if (generator_ != nullptr) generator_->SyncShapeCopies();
    }

private:
    KGeneratorOwner* generator_ = nullptr;
};

class KParameterGeneratorPercent : public KParameterDoubleOf<KValuePercent>, public KGeneratorLink {
public:
    KParameterGeneratorPercent() : KParameterDoubleOf<KValuePercent>(0.0, 0.0, 1.0) {}
    void NotifyChanged(double normalized) override {
        KParameterDoubleOf<KValuePercent>::NotifyChanged(normalized);
        Notify(false);
    }
    void SyncProcessingValue() override {
        KParameterDoubleOf<KValuePercent>::SyncProcessingValue();
        SyncCopies();
    }
};

class KGeneratorShapeParameter : public KParameterDoubleOf<KValuePercent>, public KGeneratorLink {
public:
    KGeneratorShapeParameter() : KParameterDoubleOf<KValuePercent>(0.0, 0.0, 1.0) {}
    void NotifyChanged(double normalized) override {
        KParameterDoubleOf<KValuePercent>::NotifyChanged(normalized);
        Notify(true);
    }
    bool SetNormalizedValue(double normalized) override {
        const bool changed = KParameterDoubleOf<KValuePercent>::SetNormalizedValue(normalized);
        if (GetGenerator() != nullptr) GetGenerator()->UpdateShapeTable();
        return changed;
    }
    void SyncProcessingValue() override {
        KParameterDoubleOf<KValuePercent>::SyncProcessingValue();
        SyncCopies();
    }
};

class KGeneratorListParameter : public KParameterList, public KGeneratorLink {
public:
    bool SetNormalizedValue(double normalized) override {
        const bool changed = KParameterList::SetNormalizedValue(normalized);
        Notify(false);
        return changed;
    }
    void SyncProcessingValue() override { SyncCopies(); }
};

class KGeneratorSwitchParameter : public KParameterBool, public KGeneratorLink {
public:
    void NotifyChanged(double normalized) override {
        KParameterBool::NotifyChanged(normalized);
        Notify(false);
    }
    void SyncProcessingValue() override { SyncCopies(); }
};

class KGeneratorFloatParameter : public KParameterFloat, public KGeneratorLink {
public:
    KGeneratorFloatParameter() : KParameterFloat(0.0f, 0.0f, 1.0f) {}
    void NotifyChanged(double normalized) override {
        KParameterFloat::NotifyChanged(normalized);
        Notify(false);
    }
    void SyncProcessingValue() override {
        KParameterFloat::SyncProcessingValue();
        SyncCopies();
    }
};
