#include "modulation/modulators/adsr/KADSRParameters.h"

#include "plugin/base/KAudioPluginBase.h"
#include "plugin/parameters/kinds/KLinearGainParameter.h"
#include "plugin/parameters/kinds/KLogFrequencyParameter.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/units/KValueLinearAmplitude.h"
#include "plugin/values/units/KValuePercent.h"

namespace {

// A parameter kind that marks its envelope changed on every change.
template <class Base>
class Bound final : public Base, public KADSRParameters::EnvelopeLink {
public:
    Bound() : Base(0.0, 0.0, 1.0) {}
    void NotifyChanged(double normalized) override {
        Base::NotifyChanged(normalized);
        if (envelope != nullptr) envelope->NoteParameterChange();
    }
    // The envelope reads its working set as a whole, so the applied value
    // reaches it with the rest of the set, under the envelope's lock.
    void SyncProcessingValue() override {
        if (envelope == nullptr) {
            Base::SyncProcessingValue();
            return;
        }
        envelope->SyncWorking();
        this->SetRampStart(this->DoubleValue().Get());
    }
};

enum class Display { Time, Amplitude, Percent, LogFrequency };

struct Row {
    const char* name;
    const char* identifier;
    Display display;
};

// In the envelope's value order.
constexpr Row kRows[KADSR::kValueCount] = {
    {"Delay", "Delay", Display::Time},
    {"Attack", "Attack", Display::Time},
    {"Hold", "Hold", Display::Time},
    {"Decay", "Decay", Display::Time},
    {"Release", "Release", Display::Time},
    {"Tremolo fade-in", "TremoloFadeIn", Display::Time},
    {"Sustain", "Sustain", Display::Amplitude},
    {"Smoothing", "Smoothing", Display::Percent},
    {"Hold level", "HoldLevel", Display::Amplitude},
    {"Tremolo", "Tremolo", Display::Percent},
    {"Attack shape", "AttackShape", Display::Percent},
    {"Decay shape", "DecayShape", Display::Percent},
    {"Release shape", "ReleaseShape", Display::Percent},
    {"Tremolo rate", "TremoloRate", Display::LogFrequency},
};

template <class Base>
std::unique_ptr<KParameterDouble> Make(KADSRParameters::EnvelopeLink*& link) {
    auto p = std::make_unique<Bound<Base>>();
    link = p.get();
    return p;
}

std::unique_ptr<KParameterDouble> Make(Display display, KADSRParameters::EnvelopeLink*& link) {
    switch (display) {
    case Display::Time: return Make<KParameterDoubleOf<KValueTime>>(link);
    case Display::Amplitude: return Make<KLinearGainParameterOf<KValueLinearAmplitude>>(link);
    case Display::Percent: return Make<KParameterDoubleOf<KValuePercent>>(link);
    case Display::LogFrequency: break;
    }
    return Make<KLogFrequencyParameter>(link);
}

}  // namespace

constexpr const char* kReservedNames[KADSRParameters::kReservedCount] = {
    "Reserved 6", "Reserved 11", "Reserved 12", "Reserved 16", "Reserved 17", "Reserved 19", "Reserved 20"};

KADSRParameters::KADSRParameters() {
    for (size_t i = 0; i < parameters_.size(); ++i) parameters_[i] = Make(kRows[i].display, links_[i]);
    for (auto& r : reserved_) r = std::make_unique<KParameterDoubleOf<KValuePercent>>(0.0, 0.0, 1.0);
}

KADSRParameters::~KADSRParameters() = default;

void KADSRParameters::Define(KADSR& envelope) {
    envelope_ = &envelope;
    for (size_t i = 0; i < parameters_.size(); ++i) {
        const auto which = static_cast<KADSRValue>(i);
        KParameterDouble& p = *parameters_[i];
        links_[i]->envelope = &envelope;
        KValueDouble& v = p.DoubleValue();
        const double current = envelope.GetStored(which);
        v.SetRange(KADSR::kMinimum[i], KADSR::kMaximum[i]);
        v.BindValue(envelope.StoredField(which));
        p.BindProcessing(envelope.WorkingField(which));
        v.SetDefault(current);
        p.Define(nullptr, KString::FromLatin1(kRows[i].name), KString::FromLatin1(kRows[i].identifier), KString());
        p.SetFlagA(KParameterBase::kPublic, true);
        listeners_[i].parameter = &p;
        envelope.ValueEvent(which).AddHandlerOnce(&listeners_[i], &ValueListener::OnValue);
    }
    for (size_t i = 0; i < reserved_.size(); ++i) {
        const KString name = KString::FromLatin1(kReservedNames[i]);
        reserved_[i]->Define(nullptr, name, name, KString());
        reserved_[i]->SetFlagA(KParameterBase::kPublic, false);
    }
}

int32_t KADSRParameters::ValueListener::OnValue(const KEventPayload&) {
    parameter->Update(false, false, false);
    return 0;
}

void KADSRParameters::RegisterHostParameters(KAudioPluginBase& plugin) {
    if (envelope_ != nullptr) envelope_->SetHostRegistered(true);
    const bool full = (flags_ & kFull) != 0;
    auto add = [&](KADSRValue which) { plugin.AddHostParameter(At(which), groupName_); };
    for (KADSRValue v :
         {KADSRValue::Delay, KADSRValue::Attack, KADSRValue::Hold, KADSRValue::Decay, KADSRValue::Release}) {
        add(v);
    }
    if (full) add(KADSRValue::TremoloFadeIn);
    add(KADSRValue::Sustain);
    add(KADSRValue::Smoothing);
    if (full) {
        add(KADSRValue::HoldLevel);
        add(KADSRValue::Tremolo);
    }
    add(KADSRValue::AttackShape);
    add(KADSRValue::DecayShape);
    add(KADSRValue::ReleaseShape);
    if (full) add(KADSRValue::TremoloRate);
    // The placeholder rows (kPlaceholders) belong to sets other than a
    // modulator's; those sets are not built here.
}
