// The tuner display's texts, colours and clicks, and the tuner settings'
// values bound to the display's record.
#include "gui/controls/KInputEvent.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/graphs/analyzer/KTunerDisplay.h"
#include "gui/graphs/analyzer/KTunerSettingsValues.h"
#include "multiband/analyzer/tuners/KPolyTuner.h"
#include "multiband/analyzer/tuners/KTuner.h"

#include <gtest/gtest.h>

TEST(KTunerDisplay, StringColoursStepTheHueBy47) {
    const std::array<uint8_t, 8> hues = {255, 208, 161, 114, 67, 20, 229, 182};
    for (int32_t n = 0; n < 8; ++n) {
        KColor expected;
        HSVToColor(expected, hues[static_cast<size_t>(n)], 200, 180);
        expected.SetAlpha(255);
        EXPECT_EQ(MakeIndexColor(n, 200, 180).argb, expected.argb) << n;
    }
    EXPECT_EQ(MakeIndexColor(-3, 200, 180).argb, MakeIndexColor(0, 200, 180).argb);
}

TEST(KTunerDisplay, TextsOfTheDisabledStateAndOfTheDeviation) {
    EXPECT_STREQ(KTunerDisplay::DisabledText(true, false), "PolyTuner Disabled");
    EXPECT_STREQ(KTunerDisplay::DisabledText(true, true), "Disabled");
    EXPECT_STREQ(KTunerDisplay::DisabledText(false, true), "Tuner Disabled");
    struct Case {
        double deviation;
        const char* text;
    };
    for (const Case& c : {Case{0.004, "ok"}, Case{-0.3, "-30"}, Case{0.126, "+13"}, Case{-0.004, "ok"}})
        EXPECT_EQ(KTunerDisplay::CentsText(c.deviation).ToUtf8(), c.text) << c.deviation;
    // Nearly in tune: close to the green; an eighth of a semitone off: the full colour.
    const KColor near = KTunerDisplay::NoteColour(0.004);
    EXPECT_NEAR(near.Red(), 63, 2);
    EXPECT_NEAR(near.Green(), 127, 4);
    EXPECT_NEAR(near.Blue(), 75, 2);
    EXPECT_EQ(KTunerDisplay::NoteColour(-0.3).argb, KColor::FromArgb(255, 127, 64, 64).argb);
    EXPECT_EQ(KTunerDisplay::NoteColour(0.0).argb, KColor::FromArgb(255, 63, 127, 75).argb);
}

TEST(KTunerDisplay, ALeftClickSwitchesTheShownTunerAndTheViewFollowsTheTuners) {
    KTuner tuner;
    KPolyTuner poly;
    KTunerDisplay both(nullptr, KString("tuner"), &poly, &tuner);
    KInputEvent click{};
    click.code = kInputLeftDown;
    EXPECT_EQ(both.OnEvent(click), 1);
    EXPECT_FALSE(both.Settings().TunerEnabled);
    EXPECT_TRUE(both.Settings().PolyTunerEnabled);
    // Automatic choice without five detected strings: the monophonic view.
    EXPECT_FALSE(both.ShowsPolyView());
    both.flags &= static_cast<uint8_t>(~KTunerDisplay::kAutomaticView);
    EXPECT_TRUE(both.ShowsPolyView());

    KTunerDisplay polyOnly(nullptr, KString("tuner"), &poly, nullptr);
    click.code = kInputLeftDoubleClick;
    polyOnly.OnEvent(click);
    EXPECT_FALSE(polyOnly.Settings().PolyTunerEnabled);
    EXPECT_TRUE(polyOnly.ShowsPolyView());
    // Both tuners read the display's record.
    EXPECT_EQ(&poly.Settings(), &polyOnly.Settings());
}

TEST(KTunerSettingsValues, NotesReadAsNumberAndNameAndTheBaseFrequencyIsClampedWhenBound) {
    KTunerSettings record;
    record.BaseFrequency = 500.0;
    record.Notes = {40, -1, 69, 127, -5, 45, 50, 55};
    KTunerSettingsValues values(record, nullptr, nullptr);
    EXPECT_EQ(record.BaseFrequency, 480.0);
    EXPECT_NEAR(values.baseFrequency.GetInc(), 0.02, 1e-12);
    EXPECT_EQ(values.notes[0].GetText().ToUtf8(), "40 (E2)");
    EXPECT_EQ(values.notes[1].GetText().ToUtf8(), "Off");
    EXPECT_EQ(values.notes[2].GetText().ToUtf8(), "69 (A4)");
    EXPECT_EQ(record.Notes[4], -1);  // below the range
    EXPECT_FALSE(values.notes[1].Step(-1, 0) && record.Notes[1] < -1);
    EXPECT_EQ(record.Notes[1], -1);
}
