// Value kinds that differ only in their texts: the logarithmic frequency,
// the tempo and the one-based integer; and typed texts that do not fit a
// value's format.
#include <gtest/gtest.h>

#include "core/text/formatting/KStringFormatter.h"

#include <cmath>

#include "plugin/containers/KAudioPluginWithFX.h"
#include "plugin/modular/KModularModuleSlot.h"
#include "plugin/parameters/kinds/KParameterOneBased.h"
#include "plugin/values/base/KValueEditorHost.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "plugin/values/numbers/KValueFloat.h"
#include "plugin/values/numbers/KValueInt.h"
#include "plugin/values/numbers/KValueOneBased.h"
#include "plugin/values/units/KValueFrequency.h"
#include "plugin/values/units/KValueLogFrequency.h"
#include "plugin/values/units/KValueTempo.h"

#include <type_traits>

TEST(ValueLogFrequency, TypedFrequenciesAndPeriods) {
    const double lo = std::log10(20.0), hi = std::log10(20000.0);
    KValueLogFrequency v(std::log10(440.0), lo, hi);
    EXPECT_EQ(v.GetText().ToUtf8(), "440.0 Hz");
    EXPECT_TRUE(v.SetText(KString("1 kHz")));
    EXPECT_DOUBLE_EQ(v.Get(), 3.0);
    // No logarithm for 0 Hz or less: refused, the value stays.
    for (const char* text : {"0", "-5 Hz", "none"}) {
        EXPECT_FALSE(v.SetText(KString::FromLatin1(text))) << text;
        EXPECT_DOUBLE_EQ(v.Get(), 3.0) << text;
        EXPECT_EQ(v.ParseToNormalized(KString::FromLatin1(text)), 0.0) << text;
    }
    EXPECT_NEAR(v.ParseToNormalized(KString("1 kHz")), (3.0 - lo) / (hi - lo), 1e-12);
    EXPECT_EQ(v.FormatValue(1.0).ToUtf8(), "20.0 kHz");
    EXPECT_TRUE(v.SetFromPeriod(0.02));
    EXPECT_NEAR(v.Get(), std::log10(50.0), 1e-12);
    EXPECT_FALSE(v.SetFromPeriod(0.0));
    EXPECT_FALSE(v.SetFromPeriod(-1.0));
    EXPECT_NEAR(v.Get(), std::log10(50.0), 1e-12);
    KValueLogFrequency wide(0.0, -2.0, 5.0);
    EXPECT_TRUE(wide.SetFromPeriod(0.5));
    EXPECT_NEAR(wide.Get(), std::log10(2.0), 1e-12);
}

TEST(ValueLogFrequency, OffersTheNoteEntryPanelForAudibleRanges) {
    struct Host final : KValueEditorHost {
        void AddNoteEntryPanel(double minimum, double maximum) override {
            ++panels;
            low = minimum;
            high = maximum;
        }
        void AddNotePicker() override {}
        int panels = 0;
        double low = 0.0, high = 0.0;
    };
    struct Case {
        double minimumHz, maximumHz;
        bool panel;
    };
    // Only a range that reaches into 20 Hz .. 20 kHz.
    const Case cases[] = {{0.01, 100.0, true}, {20.0, 20000.0, true}, {0.01, 19.0, false}, {21000.0, 40000.0, false}};
    // The crossover points' frequency value offers it by the same rule.
    for (const bool crossover : {false, true}) {
        for (const Case& c : cases) {
            const double lo = std::log10(c.minimumHz), hi = std::log10(c.maximumHz);
            KValueLogFrequency log(lo, lo, hi);
            KValueFrequency point(lo, lo, hi);
            Host host;
            if (crossover)
                static_cast<const KRangedValue&>(point).AddValueEditor(host);
            else
                log.AddValueEditor(host);
            EXPECT_EQ(host.panels, c.panel ? 1 : 0) << crossover << " " << c.minimumHz << " " << c.maximumHz;
            if (!c.panel) continue;
            EXPECT_NEAR(host.low, c.minimumHz, 1e-9 * c.minimumHz);
            EXPECT_NEAR(host.high, c.maximumHz, 1e-9 * c.maximumHz);
        }
    }
}

TEST(ValueOneBased, ShownAndTypedFromOne) {
    KValueOneBased v(0, -5, 10);
    EXPECT_EQ(v.GetText().ToUtf8(), "1");
    EXPECT_TRUE(v.SetText(KString("3")));
    EXPECT_EQ(v.Get(), 2);
    EXPECT_TRUE(v.SetText(KString("bank")));  // no digits: 0 shown, -1 stored
    EXPECT_EQ(v.Get(), -1);
    EXPECT_EQ(v.FormatValue(1.0).ToUtf8(), "11");
    EXPECT_DOUBLE_EQ(v.ParseToNormalized(KString("11")), 1.0);
    KValueOneBased bounded(0, 0, 10);
    bounded.SetText(KString("-3"));
    EXPECT_EQ(bounded.Get(), 0);
}

// The step a menu shows as its i-th item is the one choosing it stores.
TEST(ValueOneBased, ChoosingAStepStoresTheStepItShows) {
    KValueOneBased v(2, 2, 9);
    for (int32_t i = 0; i < v.GetStepCount(); ++i) {
        v.SetStep(i);
        EXPECT_EQ(v.GetText(), v.GetStepText(i)) << i;
        EXPECT_EQ(v.Get(), 2 + i);
    }
    EXPECT_EQ(v.GetStepText(3).ToUtf8(), "6");
    v.SetStep(40);
    EXPECT_EQ(v.Get(), 9);
}

// The bank selector shows, lists and reads its banks from 1; the host
// automates the same stored number as before.
TEST(ParameterOneBased, TheBankSelectorCountsFromOne) {
    static_assert(
        std::is_base_of_v<KParameterOneBased,
                          std::remove_reference_t<decltype(std::declval<KModularModuleSlot&>().BankParameter())>>);
    KParameterOneBased bank(0, 0, 3);
    EXPECT_EQ(bank.GetText().ToUtf8(), "1");
    EXPECT_EQ(bank.FormatValue(1.0).ToUtf8(), "4");
    EXPECT_DOUBLE_EQ(bank.ParseText(KString("3")), 2.0 / 3.0);
    EXPECT_TRUE(bank.SetNormalizedValue(2.0 / 3.0));
    EXPECT_EQ(bank.Value().Get(), 2);
    EXPECT_EQ(bank.GetText().ToUtf8(), "3");
}

TEST(ValueTempo, TappedPeriods) {
    KValueTempo v(120.0, 1.0, 3200.0);
    EXPECT_EQ(v.GetText(), KStringFormatter::Format(KString("{0} bpm"), 120.0));
    struct Case {
        double period, bpm;
    };
    for (const Case& c : {Case{2.0, 30.0}, Case{0.5, 60.0}, Case{1.0, 60.0}, Case{120.0, 1.0}}) {
        EXPECT_TRUE(v.SetFromPeriod(c.period)) << c.period;
        EXPECT_DOUBLE_EQ(v.Get(), c.bpm) << c.period;
    }
    EXPECT_TRUE(v.SetText(KString("90 bpm")));
    EXPECT_DOUBLE_EQ(v.Get(), 90.0);
}

// A typed text whose number place holds a word does not fit the format: it
// is refused and the value stays (a format starting with its number place
// used to read such a word as 0).
TEST(FormattedTexts, AWordInTheNumberPlaceIsRefused) {
    const KString hz("{0} Hz");
    KValueDouble d(5.0, 0.0, 10.0);
    d.SetFormat(hz);
    KValueFloat f(5.0f, 0.0f, 10.0f);
    f.SetFormat(hz);
    KValueInt i(5, 0, 10);
    i.SetFormat(hz);
    for (const char* text : {"xyz", "xyz Hz", "Hz", "-"}) {
        const KString t = KString::FromLatin1(text);
        EXPECT_FALSE(d.SetText(t)) << text;
        EXPECT_EQ(d.Get(), 5.0) << text;
        EXPECT_EQ(d.ParseToNormalized(t), 0.0) << text;
        EXPECT_FALSE(f.SetText(t)) << text;
        EXPECT_EQ(f.Get(), 5.0f) << text;
        EXPECT_FALSE(i.SetText(t)) << text;
        EXPECT_EQ(i.Get(), 5) << text;
    }
    // Numbers still read, with or without the unit, signed or from a point.
    EXPECT_TRUE(d.SetText(KString("7 Hz")));
    EXPECT_EQ(d.Get(), 7.0);
    EXPECT_TRUE(d.SetText(KString(".5")));
    EXPECT_EQ(d.Get(), 0.5);
    EXPECT_TRUE(f.SetText(KString("2,5 Hz")));
    EXPECT_EQ(f.Get(), 2.5f);
    EXPECT_TRUE(i.SetText(KString("8")));
    EXPECT_EQ(i.Get(), 8);
    // A signed integer format reads the '+' it shows.
    KValueInt semitones(0, -24, 24);
    semitones.SetFormat(KString("{+0}"));
    EXPECT_TRUE(semitones.SetText(KString("+3")));
    EXPECT_EQ(semitones.Get(), 3);
    EXPECT_TRUE(semitones.SetText(KString("-2")));
    EXPECT_EQ(semitones.Get(), -2);
}
