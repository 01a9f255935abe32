#include "plugin/parameters/eq/KEqShapeParameters.h"

#include <algorithm>

#include "core/math/KLogFrequency.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "plugin/parameters/eq/KEqBandBinding.h"

using keqbinding::Finish;
using keqbinding::HostChange;
using keqbinding::Rebind;

const char* const KEqShapeParameters::kTypeItems[15] = {"Peak",       "PeakAnalog",  "BandShelfHO", "BandShelfOrderHO",
                                                        "LowShelfHO", "HighShelfHO", "LowShelf",    "HighShelf",
                                                        "LowSlope",   "HighSlope",   "BandPass",    "Notch",
                                                        "LowPass",    "HighPass",    "AllPass"};

KEqShapeParameters::~KEqShapeParameters() {
    if (eq_ != nullptr && eq_->binder == this) eq_->binder = nullptr;
}

void KEqShapeParameters::Members(KEqBandParameterSet& b, KParameter* (&out)[kMembers]) {
    KParameter* all[kMembers] = {&b.enable,        &b.frequency,          &b.gain,      &b.q,         &b.type,
                                 &b.harmonics,     &b.harmonicsSemitones, &b.dynamics,  &b.attack,    &b.release,
                                 &b.rmsLength,     &b.peakHold,           &b.threshold, &b.levelGain, &b.linkChannels,
                                 &b.detectorDelay, &b.transient};
    std::copy(std::begin(all), std::end(all), std::begin(out));
}

void KEqShapeParameters::DefineParameters(KEqShapeProcessor& eq, int32_t bandCount) {
    eq.SetBandCount(bandCount);
    CreateBandParameters(eq, KString());
    eq.binder = this;
    ResetEqBands(eq, false);
}

void KEqShapeParameters::CreateBandParameters(KEqShapeProcessor& eq, const KString& prefix) {
    if (eq_ != nullptr && eq_ != &eq && eq_->binder == this) eq_->binder = nullptr;
    eq_ = &eq;
    if (!prefix.IsEmpty()) groupPrefix_ = prefix;
    const uint32_t base = static_cast<uint32_t>(baseVersion_);
    const uint32_t v120 = static_cast<uint32_t>(std::max(baseVersion_, 120000));
    const uint32_t v150 = static_cast<uint32_t>(std::max(baseVersion_, 150000));
    const bool isPublic = (options_ & 1) != 0;
    const KString id("~");
    const KString noHelp;
    const int32_t count = eq.BandCount();
    if (count > 0) blocks_.push_back(std::make_unique<KEqBandParameterSet[]>(static_cast<size_t>(count)));
    for (int32_t n = 1; n <= count; ++n) {
        auto named = [n](const char* name) { return keqbinding::BandMemberName(name, n); };
        KEqBandParameterSet& b = blocks_.back()[static_cast<size_t>(n - 1)];
        bands_.push_back(&b);
        b.SetOwner(&eq);

        b.enable.Define(nullptr, named("Enable"), id, noHelp, true, 0, false);
        Finish(b.enable, "Enable", base, isPublic, HostChange::Immediate);

        b.frequency.Value().SetRangeAndDefault(std::min(kLog10Of20, kLog10Of20000), std::max(kLog10Of20, kLog10Of20000),
                                               kLog10Of20 + (kLog10Of20000 - kLog10Of20) * n / (count + 1));
        b.frequency.Define(nullptr, named("Frequency"), id, noHelp);
        Finish(b.frequency, "Frequency", base, isPublic, HostChange::Interpolated);

        b.gain.Value().SetRangeAndDefault(-24.0, 24.0, 0.0);
        b.gain.Define(nullptr, named("Gain"), id, noHelp);
        Finish(b.gain, "Gain", base, isPublic, HostChange::Interpolated);

        b.q.Define(nullptr, named("Q"), id, noHelp);
        Finish(b.q, "Q", base, isPublic, HostChange::Interpolated);

        b.type.Value().SetItems(kTypeItems, 15);
        b.type.Define(nullptr, named("Type"), id, noHelp, 0);
        Finish(b.type, "Type", base, isPublic, HostChange::Immediate);

        b.harmonics.Value().SetRangeAndDefault(-1.0, 1.0, 0.0);
        b.harmonics.Define(nullptr, named("Harmonics"), id, noHelp);
        Finish(b.harmonics, "Harmonics", base, isPublic, HostChange::Immediate);

        b.harmonicsSemitones.Value().SetRangeAndDefault(1.0, 48.0, 12.0);
        b.harmonicsSemitones.Define(nullptr, named("Harmonics semitones"), id, noHelp);
        Finish(b.harmonicsSemitones, "Semitones", base, isPublic, HostChange::Immediate);

        b.dynamics.Value().SetRangeAndDefault(-24.0, 24.0, 0.0);
        b.dynamics.Define(nullptr, named("Dynamics"), id, noHelp);
        Finish(b.dynamics, "Dynamics", base, isPublic, HostChange::Interpolated);

        b.attack.Value().SetRangeAndDefault(0.0, 1.0, 0.0);
        b.attack.Define(nullptr, named("Attack"), id, noHelp);
        Finish(b.attack, "Attack", base, isPublic, HostChange::Immediate);

        b.release.Value().SetRangeAndDefault(0.0, 10.0, 0.0);
        b.release.Define(nullptr, named("Release"), id, noHelp);
        Finish(b.release, "Release", base, isPublic, HostChange::Immediate);

        b.rmsLength.Value().SetRangeAndDefault(0.0, 1.0, 0.002);
        b.rmsLength.Define(nullptr, named("RMS Length"), id, noHelp);
        Finish(b.rmsLength, "RMS Length", v120, isPublic, HostChange::Immediate);

        b.peakHold.Value().SetRangeAndDefault(0.0, 1.0, 0.002);
        b.peakHold.Define(nullptr, named("Peak hold"), id, noHelp);
        Finish(b.peakHold, "Peak hold", v120, isPublic, HostChange::Immediate);

        b.threshold.Value().SetRangeAndDefault(0.0, 1.0, 0.0);
        b.threshold.Define(nullptr, named("Threshold"), id, noHelp);
        Finish(b.threshold, "Threshold", base, isPublic, HostChange::Immediate);

        b.levelGain.Value().SetRangeAndDefault(-24.0, 24.0, 0.0);
        b.levelGain.Define(nullptr, named("Level gain"), id, noHelp);
        Finish(b.levelGain, "Level gain", v120, isPublic, HostChange::Immediate);

        b.linkChannels.Value().SetDefault(1.0);
        if (b.linkChannels.Value().Get() != 1.0) b.linkChannels.Value().Set(1.0);
        b.linkChannels.Define(nullptr, named("Link channels"), id, noHelp);
        Finish(b.linkChannels, "Link channels", v120, isPublic, HostChange::Immediate);

        b.detectorDelay.Value().SetRangeAndDefault(0.0, 1.0, 0.0);
        b.detectorDelay.Define(nullptr, named("Detector delay"), id, noHelp);
        Finish(b.detectorDelay, "Detector delay", v120, isPublic, HostChange::Immediate);

        b.transient.Value().SetRangeAndDefault(0.0, 1.0, 0.0);
        b.transient.Define(nullptr, named("Transient"), id, noHelp);
        Finish(b.transient, "Transient", v150, isPublic, HostChange::Immediate);
    }
}

void KEqShapeParameters::AddHostParameters(KEqHostParameterSink& sink) {
    for (int32_t i = 0; i < BandCount(); ++i) {
        const KString group = keqbinding::BandGroupName(groupPrefix_, i);
        KParameter* members[kMembers];
        Members(Band(i), members);
        for (KParameter* p : members) sink.AddHostParameter(*p, group);
    }
}

void KEqShapeParameters::BindBands(KEqShapeProcessor& eq) {
    if (&eq == eq_) BindBandParameters();
}

void KEqShapeParameters::BindBandParameters() {
    if (eq_ == nullptr) return;
    const int32_t n = std::min(BandCount(), eq_->BandPointCount());
    for (int32_t i = 0; i < n; ++i) {
        KEqBandParameterSet& p = Band(i);
        KEqBand& band = eq_->Band(i);
        p.BindCommon(band);
        if (!band.dynamics) continue;
        KEqBandDynamics& d = *band.dynamics;
        Rebind(p.dynamics, &d.depth, &band.appliedDynamicsDepth);
        Rebind(p.attack, &d.attack, &d.attack);
        Rebind(p.release, &d.release, &d.release);
        Rebind(p.rmsLength, &d.rmsLength, &d.rmsLength);
        Rebind(p.peakHold, &d.peakHold, &d.peakHold);
        Rebind(p.threshold, &d.threshold, &d.threshold);
        Rebind(p.levelGain, &d.levelGain, &d.levelGain);
        Rebind(p.linkChannels, &d.linkChannels, &d.linkChannels);
        Rebind(p.detectorDelay, &d.detectorDelay, &d.detectorDelay);
        Rebind(p.transient, &d.transient, &d.transient);
    }
}

void KEqShapeParameters::ReleaseEq(KEqShapeProcessor& eq) {
    if (&eq != eq_) return;
    for (auto& set : bands_) set->Unbind();
    eq_ = nullptr;
}
