// Value kinds that differ only in their texts: the logarithmic frequency and
// the one-based integer.
#include <gtest/gtest.h>

#include <cmath>

#include "plugin/values/base/KValueEditorHost.h"
#include "plugin/values/numbers/KValueOneBased.h"
#include "plugin/values/units/KValueLogFrequency.h"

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
        int panels = 0;
        double low = 0.0, high = 0.0;
    };
    struct Case {
        double minimumHz, maximumHz;
        bool panel;
    };
    // Only a range that reaches into 20 Hz .. 20 kHz.
    const Case cases[] = {{0.01, 100.0, true}, {20.0, 20000.0, true}, {0.01, 19.0, false}, {21000.0, 40000.0, false}};
    for (const Case& c : cases) {
        const double lo = std::log10(c.minimumHz), hi = std::log10(c.maximumHz);
        KValueLogFrequency v(lo, lo, hi);
        Host host;
        v.AddValueEditor(host);
        EXPECT_EQ(host.panels, c.panel ? 1 : 0) << c.minimumHz << " " << c.maximumHz;
        if (!c.panel) continue;
        EXPECT_NEAR(host.low, c.minimumHz, 1e-9 * c.minimumHz);
        EXPECT_NEAR(host.high, c.maximumHz, 1e-9 * c.maximumHz);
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
