#pragma once
// The parameters of one modulator, by group. Most are bound to the
// modulator's own working fields (value and processing value are the field),
// so that editing a parameter is editing the modulator; the others hold the
// settings of the analysis and the pitch detector themselves. Every one
// carries the identifier "~" (the modulator's settings store keeps them)
// except "Pitch detection mode". The follower, detector and pitch
// parameters are defined only in a plug-in with audio inputs.
#include "core/math/KLogFrequency.h"
#include "modulation/modulators/lfo/KLFOValues.h"
#include "plugin/parameters/kinds/KLinearGainParameter.h"
#include "plugin/parameters/kinds/KLogFrequencyParameter.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterInt.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/curves/KValueLogDouble.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/units/KValuePercent.h"

class KLFO;

inline constexpr const char* kPitchDetectionModes[] = {"Robust", "Spectrum", "Loudest frequency"};

using KLFOPercent = KParameterDoubleOf<KValuePercent>;
using KLFOTime = KParameterDoubleOf<KValueTime>;
using KLFOPhase = KParameterDoubleOf<KValuePhase>;
using KLFODecibel = KParameterDoubleOf<KValueDouble>;
using KLFOAmplitude = KParameterAmplitude;
using KLFOBandLow = KParameterDoubleOf<KValueLogDoubleOffAtMin>;
using KLFOBandHigh = KParameterDoubleOf<KValueLogDoubleOffAtMax>;
using KLFOPlain = KParameterDoubleOf<KValueQuarticPlain>;

// A signed continuous parameter: "0" at zero, else its signed format.
using KParameterSigned = KParameterDoubleOf<KValueSigned>;

// The pitch group: the shift in whole octaves and semitones (shown signed,
// "{+0}") and in cents.
struct KPitchParameters {
    KPitchParameters() {
        for (KParameterInt* p : {&octaves, &semitones}) p->Value().SetFormat(KString("{+0}"));
    }
    KParameterInt octaves{0, -10, 10};
    KParameterInt semitones{0, -24, 24};
    KParameterSigned cents{0.0, -100.0, 100.0};
};

// "Enabled": a change switches the modulator (with its restore of targets).
class KLFOEnabledParameter final : public KParameterBool {
public:
    explicit KLFOEnabledParameter(KLFO& owner) : owner_(owner) {}
    void NotifyChanged(double normalized) override;

private:
    KLFO& owner_;
};

// The band-pass of an analysis: low and high limits ("Off" at the ends) and Q.
struct KLFOBandPass {
    KLFOBandLow min{20.0, 20.0, 20000.0};
    KLFOBandHigh max{20000.0, 20.0, 20000.0};
    KLFOPlain q{0.7071067811865476, 0.05, 10.0};
};

struct KLFOParameters {
    explicit KLFOParameters(KLFO& owner) : enabled(owner) {}

    // General.
    KLFOEnabledParameter enabled;
    KParameterDoubleOf<KValueQuarticFrequency> frequency{1.0, 0.001, 100.0};
    KParameterBool sideChain;
    KParameterBool midiReset;

    // Follower.
    struct Follower {
        KLFOPercent lfoModulation{0.0, 0.0, 1.0};
        KLFODecibel levelMin{-50.0, -120.0, 0.0};
        KLFODecibel levelMax{0.0, -120.0, 0.0};
        KLFOTime attack{0.01, 0.0, 1.0};
        KLFOTime release{0.1, 0.0, 10.0};
        KLFOTime hold{0.0, 0.0, 10.0};
        KLFOTime rmsLength{0.01, 0.0, 1.0};
        KLFOTime delay{0.0, 0.0, 10.0};
        KLFOPhase phase{0.75, 0.0, 1.0};
        KLFOPhase intervalSize{0.5, 0.0, 2.0};
        KLFOAmplitude threshold{0.025, 0.0, 1.0};
        KLFOBandPass band;
        KLFOPercent pitchModulation{0.0, 0.0, 1.0};
        KLFOPercent transientModulation{0.0, 0.0, 1.0};
    } follower;

    // Envelope (the detector's parameters only with inputs).
    struct Envelope {
        KLFOPercent lfoModulation{0.0, 0.0, 1.0};
        KParameterBool trigger;
        KLFODecibel thresholdOn{-40.0, -80.0, 0.0};
        KLFODecibel thresholdOff{-60.0, -80.0, 0.0};
        KLFOTime attack{0.01, 0.0, 1.0};
        KLFOTime release{0.01, 0.0, 10.0};
        KLFOTime hold{0.02, 0.0, 10.0};
        KLFOTime rmsLength{0.02, 0.0, 1.0};
        KLFOBandPass band;
        KLFOPhase phase{0.75, 0.0, 1.0};
        KLFOPhase intervalSize{0.5, 0.0, 2.0};
    } envelope;

    // Randomizer.
    struct Randomizer {
        KLFOPercent lfoModulation{0.0, 0.0, 1.0};
        KLFOPercent speed{0.0, -10.0, 10.0};
        KLFOPercent smoothness{1.0, 0.0, 1.0};
        KLFOPhase phase{0.75, 0.0, 1.0};
        KLFOPhase intervalSize{0.5, 0.0, 2.0};
    } randomizer;

    // Pitch detector; the four frequencies are log10 of hertz.
    struct Pitch {
        static constexpr double kLow = kLog10Of20;
        static constexpr double kHigh = kLog10Of20000;
        KLFOPercent lfoModulation{0.0, 0.0, 1.0};
        KPitchParameters shift;
        KLogFrequencyParameter minFrequency{kLow, kLow, kHigh};
        KLogFrequencyParameter maxFrequency{kHigh, kLow, kHigh};
        KLogFrequencyParameter minRecognized{1.6989700043360187, kLow, kHigh};
        KLogFrequencyParameter maxRecognized{3.0, kLow, kHigh};
        KParameterList detectionMode{kPitchDetectionModes, 3};
        KParameterDoubleOf<KValueLinearTime> stabilization{0.01, 0.0, 1.0};
        KLFOPercent speed{0.75, 0.0, 1.0};
        KLFOAmplitude threshold{0.1, 0.0, 1.0};
        KLFOPercent accuracy{0.8, 0.0, 1.0};
        KParameterPowerOfTwo fftSize{12, 8, 14};
        KLFOPercent autoTuneSpeed{0.5, 0.0, 1.0};
        KLFOPercent autoTuneDepth{0.5, 0.0, 1.0};
    } pitch;
};
