#pragma once
// The compressor EQ's six module-level parameters: the high-pass and
// low-pass frequencies ("High-pass", "Low-pass"; log10 Hz, "Off" at their
// ends) with their slope lists ("High-pass type", "Low-pass type"; twelve
// items, default "HP 12" / "LP 12", not stored as parameters because the
// EQ's "Eq" element stores them), "Dry/Wet" (0..1) and "Shift" (-24..24
// semitones). The frequencies and slopes live in the EQ's fields, so the
// EQ's store reads and writes them straight; every change of the six sets
// the EQ's settings-changed mark.
//
// Defining a pass pair again replaces it: the old pair is first taken out
// of the owner's list and then destroyed, so the owner never lists a
// destroyed parameter.
#include <memory>

#include "core/events/KEventReceiver.h"
#include "plugin/parameters/eq/KEqPassFrequencyParameter.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/units/KValuePercent.h"

class KEqShapeProcessor;
class KParameterOwner;
struct KParameterEvent;

class KEqModuleParameters : public KEventReceiver {
public:
    explicit KEqModuleParameters(KEqShapeProcessor& eq);
    ~KEqModuleParameters() override;
    KEqModuleParameters(const KEqModuleParameters&) = delete;
    KEqModuleParameters& operator=(const KEqModuleParameters&) = delete;

    // Identifiers: "High-pass" / "HPType" / "Low-pass" / "LPType" / "Depth" /
    // "Shift", each followed by suffix.
    void DefineHighPass(KParameterOwner* owner, const KString& suffix);
    void DefineLowPass(KParameterOwner* owner, const KString& suffix);
    void DefineDryWet(KParameterOwner* owner, const KString& suffix);
    void DefineShift(KParameterOwner* owner, const KString& suffix);

    KEqPassFrequencyParameter* HighPass() { return highPass_.get(); }
    KParameterList* HighPassType() { return highPassType_.get(); }
    KEqPassFrequencyParameter* LowPass() { return lowPass_.get(); }
    KParameterList* LowPassType() { return lowPassType_.get(); }
    KParameterDoubleOf<KValuePercent>& DryWet() { return dryWet_; }
    KParameterDoubleOf<KValueDouble>& Shift() { return shift_; }

private:
    void DefinePass(KParameterOwner* owner, const KString& suffix, bool high);
    void MarkParametersChanged(const KParameterEvent& event);

    KEqShapeProcessor& eq_;
    KParameterOwner* highOwner_ = nullptr;
    KParameterOwner* lowOwner_ = nullptr;
    std::unique_ptr<KEqPassFrequencyParameter> highPass_;
    std::unique_ptr<KParameterList> highPassType_;
    std::unique_ptr<KEqPassFrequencyParameter> lowPass_;
    std::unique_ptr<KParameterList> lowPassType_;
    KParameterDoubleOf<KValuePercent> dryWet_;
    KParameterDoubleOf<KValueDouble> shift_;
};
