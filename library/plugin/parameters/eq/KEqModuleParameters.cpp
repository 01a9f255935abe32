#include "plugin/parameters/eq/KEqModuleParameters.h"

#include "core/math/KLogFrequency.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "plugin/parameters/base/KParameterOwner.h"

namespace {

const char* const kHighPassItems[12] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                        "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const kLowPassItems[12] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                       "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

KString Joined(const char* word, const KString& suffix) {
    KString s = KString::FromLatin1(word);
    s.Append(suffix);
    return s;
}

// Takes a parameter out of its owner's list before it is destroyed.
template <class P>
void Unlink(KParameterOwner* owner, std::unique_ptr<P>& p) {
    if (p && owner != nullptr) owner->RemoveParameter(*p);
    p.reset();
}

}  // namespace

KEqModuleParameters::KEqModuleParameters(KEqShapeProcessor& eq)
    : eq_(eq), dryWet_(1.0, 0.0, 1.0), shift_(0.0, -12.0, 12.0) {
    shift_.Value().SetFormat("{0;+.02}");
}

KEqModuleParameters::~KEqModuleParameters() = default;

void KEqModuleParameters::MarkParametersChanged(const KParameterEvent&) { eq_.MarkSettingsChanged(); }

void KEqModuleParameters::DefinePass(KParameterOwner* owner, const KString& suffix, bool high) {
    KParameterOwner*& listedBy = high ? highOwner_ : lowOwner_;
    std::unique_ptr<KEqPassFrequencyParameter>& frequency = high ? highPass_ : lowPass_;
    std::unique_ptr<KParameterList>& type = high ? highPassType_ : lowPassType_;
    Unlink(listedBy, frequency);
    Unlink(listedBy, type);
    listedBy = owner;

    frequency = std::make_unique<KEqPassFrequencyParameter>(high ? KEqPassEnd::Low : KEqPassEnd::High);
    KEqPassFrequencyValue& value = frequency->Value();
    double& field = high ? eq_.highPassFrequency : eq_.lowPassFrequency;
    value.BindValue(&field);
    const double defaultValue = high ? kLog10Of20 : kLog10Of20000;
    value.SetDefault(defaultValue);
    if (value.Get() != defaultValue) value.Set(defaultValue);
    frequency->Define(
        owner, KString::FromLatin1(high ? "High-pass" : "Low-pass"), Joined(high ? "High-pass" : "Low-pass", suffix),
        KString::FromLatin1(high ? "<name>High-pass</name> controls the high-pass filter frequency. Specify 20Hz "
                                   "to disable it."
                                 : "<name>Low-pass</name> controls the low-pass filter frequency. Specify 20kHz "
                                   "to disable it."));
    frequency->SetFlagA(KParameterBase::kMarksOwnerChanged, false);
    frequency->SetFlagA(KParameterBase::kSplitsBlock, true);
    frequency->OnChange().AddHandler(this, &KEqModuleParameters::MarkParametersChanged);

    type = std::make_unique<KParameterList>();
    type->Value().BindValue(high ? &eq_.highPassType : &eq_.lowPassType);
    type->Value().SetItems(high ? kHighPassItems : kLowPassItems, 12);
    type->Define(owner, KString::FromLatin1(high ? "High-pass type" : "Low-pass type"),
                 Joined(high ? "HPType" : "LPType", suffix),
                 KString::FromLatin1(high ? "<name>High-pass type</name> controls the slope of the high-pass filter."
                                          : "<name>Low-pass type</name> controls the slope of the low-pass filter."),
                 2);
    type->SetFlagA(KParameterBase::kMarksOwnerChanged, false);
    type->SetFlagB(KParameterBase::kPersistent, false);
    type->SetStamp(140200);
    type->OnChange().AddHandler(this, &KEqModuleParameters::MarkParametersChanged);
}

void KEqModuleParameters::DefineHighPass(KParameterOwner* owner, const KString& suffix) {
    DefinePass(owner, suffix, true);
}

void KEqModuleParameters::DefineLowPass(KParameterOwner* owner, const KString& suffix) {
    DefinePass(owner, suffix, false);
}

void KEqModuleParameters::DefineDryWet(KParameterOwner* owner, const KString& suffix) {
    dryWet_.Value().SetRange(0.0, 1.0);
    dryWet_.Value().SetDefault(1.0);
    if (dryWet_.Value().Get() != 1.0) dryWet_.Value().Set(1.0);
    dryWet_.Define(owner, KString("Dry/Wet"), Joined("Depth", suffix),
                   KString("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully "
                           "processed, 0% means no processing at all. In normal mode only peak and shelf filters "
                           "are affected correctly, other filters are left at 100% unless the ratio is set to 0%, "
                           "in which case the equalizer is bypassed."));
    dryWet_.SetFlagA(KParameterBase::kSplitsBlock, true);
    dryWet_.OnChange().AddHandlerOnce(this, &KEqModuleParameters::MarkParametersChanged);
}

void KEqModuleParameters::DefineShift(KParameterOwner* owner, const KString& suffix) {
    shift_.Value().SetRange(-24.0, 24.0);
    shift_.Value().SetDefault(0.0);
    if (shift_.Value().Get() != 0.0) shift_.Value().Set(0.0);
    shift_.Define(owner, KString("Shift"), Joined("Shift", suffix),
                  KString("<name>Shift</name> lets you pitch shift all bands by specified number of semitones. It "
                          "doesn't change the actual band points, but changes the resulting EQ shape "
                          "appropriately."));
    shift_.SetStamp(150200);
    shift_.OnChange().AddHandlerOnce(this, &KEqModuleParameters::MarkParametersChanged);
}
