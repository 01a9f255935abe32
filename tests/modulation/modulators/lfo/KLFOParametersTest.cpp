// The modulator's parameters: their texts at the edges, which groups a
// plug-in without inputs gets, the reset that DefineParameters is, and the
// binding that makes a parameter edit a modulator edit.
#include <gtest/gtest.h>

#include <string>

#include "modulation/modulators/lfo/KLFO.h"
#include "support/LinkTestSupport.h"

namespace {

std::string Text(const KParameter& p) { return p.GetText().ToUtf8(); }

KLFO& WithInputs(KLFO& lfo) {
    lfo.SetHasInputs(true);
    lfo.DefineParameters();
    return lfo;
}

TEST(KLFOParameters, TextsAtTheEdges) {
    KLFO lfo;
    KLFOParameters& p = WithInputs(lfo).Parameters();
    struct Case {
        const char* what;
        double value;
        KParameterDouble* parameter;
        const char* text;
    };
    const Case doubles[] = {
        {"band low at its end", 20.0, &p.follower.band.min, "Off"},
        {"band low just above", 20.0 + 1e-10, &p.follower.band.min, "Off"},
        {"band high at its end", 20000.0, &p.envelope.band.max, "Off"},
        {"cents at zero", 1e-12, &p.pitch.shift.cents, "0"},
        {"cents", 12.5, &p.pitch.shift.cents, "+12.5"},
    };
    for (const Case& c : doubles) {
        c.parameter->DoubleValue().Set(c.value);
        EXPECT_EQ(Text(*c.parameter), c.text) << c.what;
    }
    p.follower.band.min.DoubleValue().Set(100.0);
    EXPECT_NE(Text(p.follower.band.min), "Off");

    EXPECT_EQ(Text(p.pitch.fftSize), "4096");
    p.pitch.fftSize.Value().Set(8);
    EXPECT_EQ(Text(p.pitch.fftSize), "256");
    EXPECT_EQ(p.pitch.fftSize.ParseText(KString("5000")), 4.0 / 6.0);  // 4096 fits, the exponent 12
    struct Shift {
        int32_t octaves;
        const char* text;
    };
    for (const Shift s : {Shift{-3, "-3"}, Shift{3, "+3"}}) {
        p.pitch.shift.octaves.Value().Set(s.octaves);
        EXPECT_EQ(Text(p.pitch.shift.octaves), s.text);
    }
}

TEST(KLFOParameters, APlugInWithoutInputsGetsNoFollowerDetectorOrPitch) {
    struct Case {
        bool inputs;
        KEnvelopeTrigger source;
    };
    for (const Case c : {Case{false, KEnvelopeTrigger::MIDI}, Case{true, KEnvelopeTrigger::Audio}}) {
        KLFO lfo;
        lfo.SetHasInputs(c.inputs);
        lfo.DefineParameters();
        KLFOParameters& p = lfo.Parameters();
        EXPECT_EQ(lfo.GetTriggerSource(), c.source) << c.inputs;
        for (KParameter* general :
             {static_cast<KParameter*>(&p.enabled), static_cast<KParameter*>(&p.frequency),
              static_cast<KParameter*>(&p.sideChain), static_cast<KParameter*>(&p.midiReset),
              static_cast<KParameter*>(&p.envelope.trigger), static_cast<KParameter*>(&p.randomizer.smoothness)})
            EXPECT_FALSE(general->GetNameText().IsEmpty());
        for (KParameter* withInputs :
             {static_cast<KParameter*>(&p.follower.levelMin), static_cast<KParameter*>(&p.envelope.thresholdOn),
              static_cast<KParameter*>(&p.pitch.fftSize)})
            EXPECT_EQ(withInputs->GetNameText().IsEmpty(), !c.inputs) << c.inputs;
        EXPECT_FALSE(p.midiReset.HasFlagA(KParameterBase::kPublic));
        EXPECT_TRUE(p.frequency.HasFlagA(KParameterBase::kPublic));
        // Kept out of the generic store, but for the detection mode.
        EXPECT_FALSE(p.frequency.HasFlagB(KParameterBase::kPersistent));
        if (c.inputs) { EXPECT_EQ(p.pitch.detectionMode.GetIdentifier().ToUtf8(), "PitchDetectionMode"); }
    }
}

TEST(KLFOParameters, DefineParametersResetsTheModulator) {
    FakeLinkHost host;
    KLFO lfo;
    WithInputs(lfo);
    lfo.AddLink(&host);
    lfo.SetMode(KLFOMode::Randomizer);
    lfo.Parameters().frequency.DoubleValue().Set(40.0);
    lfo.Parameters().follower.levelMax.DoubleValue().Set(-12.0);
    lfo.Parameters().pitch.threshold.DoubleValue().Set(0.9);
    lfo.SetActions(KEnvelopeAction::Ignore, KEnvelopeAction::Stop);
    lfo.SetOn(true);
    lfo.DefineParameters();
    EXPECT_EQ(lfo.GetLinkCount(), 0);
    EXPECT_EQ(lfo.GetMode(), KLFOMode::Shape);
    EXPECT_EQ(lfo.GetFrequency(), 1.0);
    EXPECT_EQ(lfo.GetLevelMax(), 0.0);
    EXPECT_EQ(lfo.Parameters().pitch.threshold.DoubleValue().Get(), 0.1);
    EXPECT_EQ(lfo.GetActionOn(), KEnvelopeAction::StartSingle);
    EXPECT_EQ(lfo.GetActionOff(), KEnvelopeAction::StopSingle);
    EXPECT_FALSE(lfo.IsOn());
    // The modulator's own envelope start.
    EXPECT_EQ(lfo.Envelope().Get(KADSRValue::Attack), 0.02);
    EXPECT_EQ(lfo.Envelope().Get(KADSRValue::Release), 0.2);
    EXPECT_EQ(lfo.Envelope().Get(KADSRValue::Sustain), 1.0);
    EXPECT_FALSE(lfo.Envelope().IsImmediateRelease());
}

TEST(KLFOParameters, EditingAParameterEditsTheModulator) {
    KLFO lfo;
    KLFOParameters& p = lfo.Parameters();
    p.frequency.SetNormalizedValue(1.0);
    EXPECT_EQ(lfo.GetFrequency(), 100.0);
    EXPECT_EQ(p.frequency.GetProcessingValue(), 100.0);
    lfo.SetFrequency(2.5);
    EXPECT_EQ(p.frequency.DoubleValue().Get(), 2.5);
    p.randomizer.smoothness.SetNormalizedValue(0.25);
    EXPECT_EQ(lfo.GetSmoothness(), 0.25);
    p.enabled.SetNormalizedValue(1.0);
    EXPECT_TRUE(lfo.IsOn());
    p.enabled.SetNormalizedValue(0.0);
    EXPECT_FALSE(lfo.IsOn());
}

}  // namespace
