// The definitions of a modulator's parameters: names, short names, ranges,
// defaults, displays and flags, and their binding to the modulator's fields.
#include "modulation/modulators/lfo/KLFO.h"
#include "modulation/modulators/lfo/KLFOHelpTexts.h"
#include "plugin/base/KAudioPlugin.h"

namespace {

// What a definition adds beside name and range.
enum Note : unsigned {
    kNone = 0,
    kOption = 1u << 0,     // the continuous kind's option bit
    kImmediate = 1u << 1,  // applied at once, not interpolated
    kBarAtEnd = 1u << 2,   // the filled bar starts at the right
    kBarCentre = 1u << 3,  // ... or in the middle
    kPrivate = 1u << 4,    // not public
};

void Finish(KParameter& p, unsigned notes, const char* shortName) {
    if (shortName != nullptr) p.SetShortName(KString::FromLatin1(shortName));
    if ((notes & kImmediate) != 0) p.SetFlagA(KParameterBase::kDiscrete, true);
    if ((notes & kPrivate) != 0) p.SetFlagA(KParameterBase::kPublic, false);
}

// A continuous parameter at its constructor's default, bound to field when
// one is given (the field then is its value and its processing value).
void Number(KParameterDouble& p, const char* name, double* field, unsigned notes = kNone,
            const char* shortName = nullptr, const char* group = nullptr) {
    KValueDouble& v = p.DoubleValue();
    if (field != nullptr) {
        v.BindValue(field);
        p.BindProcessing(field);
    }
    v.Set(v.GetDefault());
    if ((notes & kBarAtEnd) != 0) v.SetCentre(1.0);
    if ((notes & kBarCentre) != 0) v.SetCentre(0.5);
    p.Define(nullptr, KString::FromLatin1(name), KString("~"), KLFOHelpText(group, name));
    if ((notes & kOption) != 0) p.SetContinuousFlags(static_cast<uint8_t>(p.GetContinuousFlags() | 1u));
    Finish(p, notes, shortName);
}

void Switch(KParameterBool& p, const char* name, uint8_t* field, int32_t extra, unsigned notes = kNone,
            const char* group = nullptr) {
    p.BindValue(field);
    p.Define(nullptr, KString::FromLatin1(name), KString("~"), KLFOHelpText(group, name), false, extra, false);
    Finish(p, notes, nullptr);
}

void Whole(KParameterInt& p, const char* name, int32_t* field, int32_t defaultValue, const char* format) {
    if (field != nullptr) p.Value().BindValue(field);
    if (format != nullptr) p.Value().SetFormat(KString::FromLatin1(format));
    p.Define(nullptr, KString::FromLatin1(name), KString("~"), KLFOHelpText("Pitch", name), defaultValue);
}

void BandPass(KLFOBandPass& band, const char* group) {
    Number(band.min, "Bandpass min", nullptr, kOption, "Min", group);
    Number(band.max, "Bandpass max", nullptr, kOption | kBarAtEnd, "Max", group);
    Number(band.q, "Bandpass Q", nullptr, kOption, "Q", group);
}

}  // namespace

void KLFOEnabledParameter::NotifyChanged(double normalized) {
    KParameterBool::NotifyChanged(normalized);
    owner_.SetOn(Get());
}

void KLFO::BindParameters() {
    KLFOParameters& p = parameters_;
    auto bind = [](KParameterDouble& parameter, double* field) {
        parameter.DoubleValue().BindValue(field);
        parameter.BindProcessing(field);
    };
    p.enabled.BindValue(&enabled_);
    p.midiReset.BindValue(&midiReset_);
    p.envelope.trigger.BindValue(&triggerButton_);
    bind(p.frequency, &frequency_);
    bind(p.follower.lfoModulation, &follower_.lfoModulation);
    bind(p.follower.levelMin, &levelMin_);
    bind(p.follower.levelMax, &levelMax_);
    bind(p.follower.phase, &follower_.phase);
    bind(p.follower.intervalSize, &follower_.intervalSize);
    bind(p.envelope.lfoModulation, &envelope_.lfoModulation);
    bind(p.envelope.phase, &envelope_.phase);
    bind(p.envelope.intervalSize, &envelope_.intervalSize);
    bind(p.randomizer.lfoModulation, &random_.lfoModulation);
    bind(p.randomizer.speed, &randomSpeed_);
    bind(p.randomizer.smoothness, &smoothness_);
    bind(p.randomizer.phase, &random_.phase);
    bind(p.randomizer.intervalSize, &random_.intervalSize);
    p.pitch.fftSize.Value().BindValue(&fftSizeExponent_);
}

void KLFO::DefineParameterSet() {
    KLFOParameters& p = parameters_;
    Switch(p.enabled, "Enabled", &enabled_, 0);
    Number(p.frequency, "Frequency", &frequency_);
    Switch(p.sideChain, "Side-chain", nullptr, 1);
    Switch(p.midiReset, "MIDI reset parameter", &midiReset_, 0, kPrivate);

    if (hasInputs_) {
        auto& f = p.follower;
        const char* g = "Follower";
        Number(f.lfoModulation, "LFO modulation", &follower_.lfoModulation, kNone, nullptr, g);
        f.levelMin.DoubleValue().SetFormat(KString("{+0.2} dB"));
        f.levelMax.DoubleValue().SetFormat(KString("{+0.2} dB"));
        Number(f.levelMin, "Level min", &levelMin_, kNone, nullptr, g);
        Number(f.levelMax, "Level max", &levelMax_, kBarAtEnd, nullptr, g);
        Number(f.attack, "Attack", nullptr, kNone, nullptr, g);
        Number(f.release, "Release", nullptr, kNone, nullptr, g);
        Number(f.hold, "Hold", nullptr, kNone, nullptr, g);
        Number(f.rmsLength, "RMS length", nullptr, kOption, nullptr, g);
        Number(f.delay, "Delay", nullptr, kImmediate | kOption, nullptr, g);
        Number(f.phase, "Phase", &follower_.phase, kOption, nullptr, g);
        Number(f.intervalSize, "Interval size", &follower_.intervalSize, kOption, nullptr, g);
        Number(f.threshold, "Threshold", nullptr, kNone, nullptr, g);
        BandPass(f.band, g);
        Number(f.pitchModulation, "Pitch modulation", nullptr, kOption, nullptr, g);
        Number(f.transientModulation, "Transient modulation", nullptr, kOption, nullptr, g);
    }

    {
        auto& e = p.envelope;
        const char* g = "Envelope";
        Number(e.lfoModulation, "LFO modulation", &envelope_.lfoModulation, kOption, nullptr, g);
        Switch(e.trigger, "Trigger", &triggerButton_, 0, kNone, g);
        if (hasInputs_) {
            e.thresholdOn.DoubleValue().SetFormat(KString("{+0.2} dB"));
            e.thresholdOff.DoubleValue().SetFormat(KString("{+0.2} dB"));
            Number(e.thresholdOn, "Threshold on", nullptr, kNone, nullptr, g);
            Number(e.thresholdOff, "Threshold off", nullptr, kNone, nullptr, g);
            Number(e.attack, "Detector Attack", nullptr, kNone, "Attack", g);
            Number(e.release, "Detector Release", nullptr, kNone, "Release", g);
            Number(e.hold, "Detector Hold", nullptr, kNone, nullptr, g);
            Number(e.rmsLength, "RMS length", nullptr, kNone, nullptr, g);
            BandPass(e.band, g);
        }
        Number(e.phase, "Phase", &envelope_.phase, kOption, nullptr, g);
        Number(e.intervalSize, "Interval size", &envelope_.intervalSize, kOption, nullptr, g);
    }

    {
        auto& r = p.randomizer;
        const char* g = "Randomizer";
        Number(r.lfoModulation, "LFO modulation", &random_.lfoModulation, kNone, nullptr, g);
        Number(r.speed, "Speed", &randomSpeed_, kBarCentre, nullptr, g);
        Number(r.smoothness, "Smoothness", &smoothness_, kNone, nullptr, g);
        Number(r.phase, "Phase", &random_.phase, kOption, nullptr, g);
        Number(r.intervalSize, "Interval size", &random_.intervalSize, kOption, nullptr, g);
    }

    if (hasInputs_) {
        auto& q = p.pitch;
        const char* g = "Pitch";
        Number(q.lfoModulation, "LFO modulation", nullptr, kNone, nullptr, g);
        Whole(q.shift.octaves, "Shift octaves", nullptr, 0, "{+0}");
        Whole(q.shift.semitones, "Shift semitones", nullptr, 0, "{+0}");
        q.shift.cents.DoubleValue().SetFormat(KString("{+0.1}"));
        Number(q.shift.cents, "Shift cents", nullptr, kNone, nullptr, g);
        Number(q.minFrequency, "Min frequency", nullptr, kNone, nullptr, g);
        Number(q.maxFrequency, "Max frequency", nullptr, kBarAtEnd, nullptr, g);
        Number(q.minRecognized, "Min recognized frequency", nullptr, kOption, "Min recognized", g);
        Number(q.maxRecognized, "Max recognized frequency", nullptr, kOption | kBarAtEnd, "Max recognized", g);
        q.detectionMode.Define(nullptr, KString("Pitch detection mode"), KString("PitchDetectionMode"),
                               KLFOHelpText(g, "Pitch detection mode"), 0);
        Number(q.stabilization, "Stabilization", nullptr, kOption, nullptr, g);
        Number(q.speed, "Speed", nullptr, kOption, nullptr, g);
        Number(q.threshold, "Threshold", nullptr, kOption, nullptr, g);
        Number(q.accuracy, "Detection accuracy", nullptr, kOption, nullptr, g);
        Whole(q.fftSize, "FFT size", &fftSizeExponent_, 12, nullptr);
        Number(q.autoTuneSpeed, "Auto-tune speed", nullptr, kNone, nullptr, g);
        Number(q.autoTuneDepth, "Auto-tune depth", nullptr, kNone, nullptr, g);
    }
}

void KLFO::DefineShapeAndADSRParameters() {
    shapeGroup_.SetVersionBase(versionBase_ >= 6 ? versionBase_ : 5);
    shapeGroup_.SetOptions(shapeGroup_.GetOptions() & KLFOShapeGroup::kRegisterCurves);
    KShapeExposeOptions expose;
    expose.customShape = shapeCurvesExposed_;
    expose.shapeTransformations = shapeCurvesExposed_;
    shapeGroup_.DefineParameters(plugin_, &generator_, KString(), expose);
    adsrParameters_.SetFlags(KADSRParameters::kFull);
    adsrParameters_.SetPublic(true);
    adsrParameters_.Define(adsr_);
}
