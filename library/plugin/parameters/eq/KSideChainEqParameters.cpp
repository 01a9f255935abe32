#include "plugin/parameters/eq/KSideChainEqParameters.h"

#include <algorithm>

#include "core/math/KLogFrequency.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "plugin/parameters/eq/KEqBandBinding.h"

namespace {

// The shared finishing touches, with the set's flag bit 0 as Public and the
// two-bit host-change mode.
void Finish(KParameter& p, const char* shortName, uint32_t tag, uint8_t flags, int32_t mode) {
    keqbinding::Finish(p, shortName, tag, (flags & 1) != 0, static_cast<keqbinding::HostChange>(mode & 3));
}

}  // namespace

const char* const KSideChainEqParameters::kTypeItems[10] = {
    "Peak", "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass", "LowPass6", "HighPass6", "BandPass", "Notch"};

KSideChainEqParameters::~KSideChainEqParameters() {
    if (eq_ != nullptr && eq_->binder == this) eq_->binder = nullptr;
}

void KSideChainEqParameters::Define(KParameterOwner* owner, KEqShapeProcessor& eq, const KString& prefix) {
    if (eq_ != nullptr && eq_->binder == this) eq_->binder = nullptr;
    eq_ = &eq;
    if (!prefix.IsEmpty()) namePrefix_ = prefix;
    const KString id("~");
    const KString noHelp;
    const int32_t count = eq.BandCount();
    if (count > 0) blocks_.push_back(std::make_unique<KEqBandCommonParameters[]>(static_cast<size_t>(count)));
    for (int32_t n = 1; n <= count; ++n) {
        auto named = [n](const char* name) { return keqbinding::BandMemberName(name, n); };
        KEqBandCommonParameters& b = blocks_.back()[static_cast<size_t>(n - 1)];
        bands_.push_back(&b);

        b.enable.Define(owner, named("Enable"), id, noHelp, true, 0, false);
        Finish(b.enable, "Enable", tag_, flags_, 0);

        KValueDouble& f = b.frequency.Value();
        f.SetRange(std::min(kLog10Of20, kLog10Of20000), std::max(kLog10Of20, kLog10Of20000));
        f.SetDefault(kLog10Of20 + n * (kLog10Of20000 - kLog10Of20) / (count + 1));
        f.Set(f.GetDefault());
        b.frequency.Define(owner, named("Frequency"), id, noHelp);
        Finish(b.frequency, "Frequency", tag_, flags_, 1);

        b.gain.Value().SetRange(-24.0, 24.0);
        b.gain.Value().SetDefault(0.0);
        b.gain.Value().Set(0.0);
        b.gain.Define(owner, named("Gain"), id, noHelp);
        Finish(b.gain, "Gain", tag_, flags_, 1);

        b.q.Define(owner, named("Q"), id, noHelp);
        Finish(b.q, "Q", tag_, flags_, 1);

        b.type.Value().SetItems(kTypeItems, 10);
        b.type.Define(owner, named("Type"), id, noHelp, 0);
        Finish(b.type, "Type", tag_, flags_, b.type.GetFlagsA() & 3);

        b.harmonics.Value().SetRange(-1.0, 1.0);
        b.harmonics.Value().SetDefault(0.0);
        b.harmonics.Value().Set(0.0);
        b.harmonics.Define(owner, named("Harmonics"), id, noHelp);
        Finish(b.harmonics, "Harmonics", tag_, flags_, 2);

        b.harmonicsSemitones.Value().SetRange(1.0, 48.0);
        b.harmonicsSemitones.Value().SetDefault(12.0);
        b.harmonicsSemitones.Value().Set(12.0);
        b.harmonicsSemitones.Define(owner, named("Harmonics semitones"), id, noHelp);
        Finish(b.harmonicsSemitones, "Semitones", tag_, flags_, 2);

        b.SetOwner(&eq);
    }
    eq.binder = this;
    BindBandParameters();
}

void KSideChainEqParameters::BindBands(KEqShapeProcessor& eq) {
    if (&eq == eq_) BindBandParameters();
}

void KSideChainEqParameters::BindBandParameters() {
    if (eq_ == nullptr) return;
    const int32_t n = std::min(BandCount(), eq_->BandPointCount());
    for (int32_t i = 0; i < n; ++i) {
        KEqBandCommonParameters& p = Band(i);
        KEqBand& band = eq_->Band(i);
        p.BindCommon(band);
    }
}

void KSideChainEqParameters::ReleaseEq(KEqShapeProcessor& eq) {
    if (&eq != eq_) return;
    for (auto& set : bands_) set->Unbind();
    eq_ = nullptr;
}

void KSideChainEqParameters::AddHostParameters(KEqHostParameterSink& sink) {
    for (int32_t i = 0; i < BandCount(); ++i) {
        const KString group = keqbinding::BandGroupName(namePrefix_, i);
        KEqBandCommonParameters& b = Band(i);
        KParameter* const defined[] = {&b.enable,    &b.frequency,         &b.gain, &b.q, &b.type,
                                       &b.harmonics, &b.harmonicsSemitones};
        for (KParameter* p : defined) sink.AddHostParameter(*p, group);
    }
}
