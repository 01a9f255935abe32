// The value kinds of modulator parameters, the waveform value's two
// decimals, the editor mode names and prefixed parameter names.
#include <gtest/gtest.h>

#include "core/text/formatting/KStringFormatter.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/text/formatting/KValueText.h"
#include "modulation/arpeggiator/KArp.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "modulation/modulators/lfo/KLFOValues.h"
#include "modulation/multiparameters/KMultiParameterKeywords.h"
#include "modulation/shape/KParameterGeneratorShape.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

TEST(ModulatorValueKinds, TypedTexts) {
    KValuePhase phase(0.0, 0.0, 1.0);
    EXPECT_TRUE(phase.SetText(KString("90")));
    EXPECT_DOUBLE_EQ(phase.Get(), 0.25);
    EXPECT_EQ(phase.GetText(), FormatPhase(0.25));
    EXPECT_DOUBLE_EQ(phase.ParseToNormalized(KString("180")), 0.5);

    KValueSigned pitch(0.0, -12.0, 12.0);
    pitch.SetFormat(KString("{0;+.02}"));
    EXPECT_EQ(pitch.GetText().ToUtf8(), "0");
    EXPECT_EQ(pitch.FormatValue(0.5 + 1e-14).ToUtf8(), "0");

    KArpTempoValue tempo(KArp::kTempoOff, KArp::kTempoOff, 3200.0);
    EXPECT_EQ(tempo.GetText().ToUtf8(), "Off");
    EXPECT_EQ(tempo.FormatValue(0.0).ToUtf8(), "Off");
    EXPECT_EQ(tempo.FormatValue(1e-11).ToUtf8(), "Off");
    // A tapped beat sets it; beats longer than a second are taken as a second.
    KArpTempoValue tapped(120.0, KArp::kTempoOff, 3200.0);
    EXPECT_TRUE(tapped.SetFromPeriod(2.0));
    EXPECT_DOUBLE_EQ(tapped.Get(), 30.0);
    EXPECT_TRUE(tapped.SetFromPeriod(0.5));
    EXPECT_DOUBLE_EQ(tapped.Get(), 60.0);
    EXPECT_EQ(tapped.GetText(), KStringFormatter::Format(KString("{0} bpm"), 60.0));
}

// A modulator's amplitude (the follower's and the pitch detector's
// thresholds) is a linear level: typed decibels are the level itself.
TEST(ModulatorValueKinds, AmplitudeIsALinearLevel) {
    KLFO lfo;
    for (KLFOAmplitude* a : {&lfo.Parameters().follower.threshold, &lfo.Parameters().pitch.threshold}) {
        EXPECT_TRUE(a->Value().SetText(KString("-6")));
        EXPECT_NEAR(a->Value().Get(), std::pow(10.0, -0.3), 1e-12);
        EXPECT_NEAR(a->ParseText(KString("-20")), 0.1, 1e-12);
        EXPECT_EQ(a->FormatValue(1.0).ToUtf8(), FormatAmplitudeDb(1.0).ToUtf8());
        // A gain multiplies the level.
        a->Value().Set(0.5);
        EXPECT_TRUE(a->ApplyGain(0.5));
        EXPECT_DOUBLE_EQ(a->Value().Get(), 0.25);
    }
}

TEST(ModulatorValueKinds, PowerOfTwoTextsReadTheirExponent) {
    KParameterPowerOfTwo size(0, 0, 10);
    struct Case {
        const char* text;
        int32_t exponent;
    };
    for (const Case& c : {Case{"1", 0}, Case{"3", 1}, Case{"8", 3}, Case{"1000", 9}, Case{"0", 0}, Case{"-4", 0}})
        EXPECT_DOUBLE_EQ(size.ParseText(KString::FromLatin1(c.text)), c.exponent / 10.0) << c.text;
    EXPECT_EQ(size.FormatValue(0.3).ToUtf8(), "8");
}

TEST(ModulatorValueKinds, WaveformValuesKeepTwoDecimals) {
    KParameterGeneratorShape shape;
    shape.Value().SetRange(0.0, 15.0);
    shape.SetNormalizedValue(7.126 / 15.0);
    EXPECT_NEAR(shape.Value().Get(), 7.13, 1e-12);
    shape.Value().Set(3.14159);
    shape.Validate();
    EXPECT_NEAR(shape.Value().Get(), 3.14, 1e-12);
    shape.Value().Set(15.004);
    shape.Validate();
    EXPECT_EQ(shape.Value().Get(), 15.0);
}

TEST(EditorModeKeywords, EveryNameInAnyCaseAndNothingElse) {
    const auto& table = EditorModeKeywords();
    for (int32_t i = 0; i < kEditorModeCount; ++i) {
        std::string name = table.Keyword(i);
        EXPECT_EQ(table.IndexOf(KString::FromLatin1(name)), i) << name;
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(table.IndexOf(KString::FromLatin1(name)), i) << name;
    }
    EXPECT_EQ(table.IndexOf(KString("slider")), 5);
    EXPECT_EQ(table.IndexOf(KString(u"SLIDER")), 5);
    EXPECT_EQ(table.IndexOf(KString("Slider ")), -1);
    EXPECT_EQ(table.IndexOf(KString("")), -1);
    EXPECT_EQ(table.IndexOf(KString("XY-pad 2")), 19);
}

TEST(ParameterNames, APrefixKeepsTheOldNameAsShortName) {
    KParameterDoubleOf<KValueDouble> p(0.0, 0.0, 1.0);
    p.Define(nullptr, KString("N"), KString("N"), KString());
    p.AddNamePrefix(KString("P"));
    EXPECT_EQ(p.GetName(false).ToUtf8(), "P - N");
    EXPECT_EQ(p.GetName(true).ToUtf8(), "N");
    // A prefix that ends in a dash is not given a second one; a short name
    // already set stays.
    p.AddNamePrefix(KString("Q mod - "));
    EXPECT_EQ(p.GetName(false).ToUtf8(), "Q mod - P - N");
    EXPECT_EQ(p.GetName(true).ToUtf8(), "N");
}
