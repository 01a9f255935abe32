#include "plugin/parameters/eq/KEqBandParameterSet.h"

#include "core/math/KLogFrequency.h"
#include "plugin/parameters/eq/KEqBandBinding.h"

namespace {

constexpr double kLog440 = 2.6434526764861874;
constexpr double kQ0707 = 0.8746168546108438;

}  // namespace

KEqBandCommonParameters::KEqBandCommonParameters()
    : frequency(kLog440, kLog10Of20, kLog10Of20000),
      gain(0.0, -24.0, 24.0),
      q(kQ0707, 0.0, 1.0),
      harmonics(0.0, 0.0, 1.0),
      harmonicsSemitones(0.0, 0.0, 1.0) {
    frequency.Value().SetIncrements(0.00075, 0.0075);
    q.Value().SetIncrements(0.00025, 0.0025);
    harmonicsSemitones.Value().SetFormat("{0.2}");
    gain.Value().SetCentre(0.5);
}

KEqBandParameterSet::KEqBandParameterSet()
    : dynamics(0.0, -24.0, 24.0),
      attack(0.0, 0.0, 1.0),
      release(0.0, 0.0, 1.0),
      rmsLength(0.0, 0.0, 1.0),
      peakHold(0.0, 0.0, 1.0),
      threshold(1.0, 0.0, 1.0),
      levelGain(0.0, -24.0, 24.0),
      linkChannels(0.0, 0.0, 1.0),
      detectorDelay(1.0, 0.0, 1.0),
      transient(0.0, 0.0, 1.0) {
    for (Decibels* d : {&dynamics, &levelGain}) d->Value().SetCentre(0.5);
    attack.Value().SetEndText("Auto");
    release.Value().SetEndText("Auto");
}

void KEqBandCommonParameters::SetOwner(KEqShapeProcessor* owner) {
    enable.SetEqOwner(owner);
    frequency.SetEqOwner(owner);
    gain.SetEqOwner(owner);
    q.SetEqOwner(owner);
    type.SetEqOwner(owner);
    harmonics.SetEqOwner(owner);
    harmonicsSemitones.SetEqOwner(owner);
}

void KEqBandParameterSet::SetOwner(KEqShapeProcessor* owner) {
    KEqBandCommonParameters::SetOwner(owner);
    dynamics.SetEqOwner(owner);
    attack.SetEqOwner(owner);
    release.SetEqOwner(owner);
    rmsLength.SetEqOwner(owner);
    peakHold.SetEqOwner(owner);
    threshold.SetEqOwner(owner);
    levelGain.SetEqOwner(owner);
    linkChannels.SetEqOwner(owner);
    detectorDelay.SetEqOwner(owner);
    transient.SetEqOwner(owner);
}

namespace {

template <class P>
void UnbindDouble(P& p) {
    KValueDouble& v = p.DoubleValue();
    const double value = v.Get();
    v.BindValue(nullptr);
    v.Set(value);
    p.BindProcessing(nullptr);
}

}  // namespace

void KEqBandCommonParameters::Unbind() {
    KEqBandCommonParameters::SetOwner(nullptr);
    const bool on = enable.Get();
    enable.BindValue(nullptr);
    enable.Set(on);
    const int32_t item = type.Value().Get();
    type.Value().BindValue(nullptr);
    type.Value().Set(item);
    q.SetBand(nullptr);
    UnbindDouble(frequency);
    UnbindDouble(gain);
    UnbindDouble(q);
    UnbindDouble(harmonics);
    UnbindDouble(harmonicsSemitones);
}

void KEqBandParameterSet::Unbind() {
    SetOwner(nullptr);
    KEqBandCommonParameters::Unbind();
    UnbindDouble(dynamics);
    UnbindDouble(attack);
    UnbindDouble(release);
    UnbindDouble(rmsLength);
    UnbindDouble(peakHold);
    UnbindDouble(threshold);
    UnbindDouble(levelGain);
    UnbindDouble(linkChannels);
    UnbindDouble(detectorDelay);
    UnbindDouble(transient);
}

void KEqBandCommonParameters::BindCommon(KEqBand& band) {
    using keqbinding::Rebind;
    if (enable.ValuePointer() != &band.on) enable.BindValue(&band.on);
    Rebind(frequency, &band.x, &band.smoothedX);
    Rebind(gain, &band.y, &band.smoothedGain);
    Rebind(q, &band.q, &band.smoothedQ);
    q.SetBand(&band);
    if (type.Value().ValuePointer() != &band.type) {
        type.Value().BindValue(&band.type);
        type.Value().Validate();
    }
    Rebind(harmonics, &band.harmonicsDepth, &band.harmonicsDepth);
    Rebind(harmonicsSemitones, &band.harmonicsSemitones, &band.harmonicsSemitones);
}
