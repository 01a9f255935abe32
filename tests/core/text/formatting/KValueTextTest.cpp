#include "core/text/formatting/KValueText.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ValueTextCase {
    double value;
    const char* text;
};

void ExpectTexts(const char* what, KString (*format)(double), std::initializer_list<ValueTextCase> cases) {
    for (const ValueTextCase& c : cases) {
        KString t = format(c.value);
        EXPECT_TRUE(t == c.text) << what << "(" << c.value << ") gave '" << t << "' not '" << c.text << "'";
    }
}

TEST(KValueText, TimeMs) {
    ExpectTexts("FormatTimeMs", FormatTimeMs,
                {{0.25, "250 ms"},
                 {0.0025, "2.5 ms"},
                 {0.00025, "0.25 ms"},
                 {0.000025, "0.025 ms"},
                 {1.5, "1500 ms"},
                 {0.01, "10 ms"},
                 {0.0099999, "10.0 ms"},
                 {0.0, "0 ms"},
                 {5e-11, "0 ms"},
                 {-0.25, "-250 ms"}});
}

TEST(KValueText, Seconds) {
    struct {
        int32_t ms;
        bool preferMs;
        const char* text;
    } cases[] = {{0, false, "0 s"},     {2000, false, "2 s"},     {1500, false, "1,5"},
                 {1250, false, "1,25"}, {1005, false, "1,005"},   {1500, true, "1500ms"},
                 {2000, true, "2 s"},   {-1500, true, "-1500ms"}, {250, false, "0,25"}};
    for (auto& c : cases) EXPECT_TRUE(FormatSeconds(c.ms, c.preferMs) == c.text) << c.text;
}

TEST(KValueText, Percent) {
    ExpectTexts("FormatPercent", FormatPercent,
                {{0.5, "50.0%"}, {0.005, "0.50%"}, {-0.5, "-50.0%"}, {0.0, "0.00%"}, {-0.001, "-0.10%"}});
    ExpectTexts("FormatSignedPercent", FormatSignedPercent,
                {{0.5, "+50.0%"}, {0.0, "0.00%"}, {1e-12, "0.00%"}, {-0.5, "-50.0%"}});
}

TEST(KValueText, Decibels) {
    ExpectTexts("FormatAmplitudeDb", FormatAmplitudeDb,
                {{1.0, "0.00 dB"},
                 {0.5, "-6.02 dB"},
                 {0.01, "-40.0 dB"},
                 {10.0, "20.0 dB"},
                 {3.16, "9.99 dB"},
                 {3.17, "10.0 dB"},
                 {0.0, "silence"},
                 {-1.0, "silence"},
                 {kNaN, "silence"},
                 {5e-11, "silence"}});
    ExpectTexts("FormatAmplitudeDbValue", FormatAmplitudeDbValue, {{0.5, "-6.02"}, {0.0, "-inf"}, {kNaN, "-inf"}});
}

TEST(KValueText, Frequency) {
    ExpectTexts("FormatFrequency", FormatFrequency,
                {{12345.0, "12.3 kHz"},
                 {1000.0, "1000 Hz"},
                 {9999.0, "9999 Hz"},
                 {0.5, "0.5000 Hz"},
                 {5.0, "5.000 Hz"},
                 {50.0, "50.00 Hz"},
                 {440.0, "440.0 Hz"},
                 {0.0, "0 Hz"},
                 {9999.9999999999, "10.0 kHz"},
                 {999.9999999999, "1000 Hz"},
                 {5e-6, "0 Hz"}});
    EXPECT_DOUBLE_EQ(ParseFrequency("12.3 kHz"), 12300.0);
    EXPECT_DOUBLE_EQ(ParseFrequency("440 Hz"), 440.0);
    EXPECT_DOUBLE_EQ(ParseFrequency("1,5 KHZ"), 1500.0);
}

TEST(KValueText, Notes) {
    struct {
        int32_t note;
        const char* text;
    } names[] = {{60, "C4"}, {69, "A4"}, {0, "C-1"}, {127, "G9"}, {11, "B-1"}, {12, "C0"}};
    for (auto& c : names) EXPECT_TRUE(FormatNoteName(c.note) == c.text) << c.text;
    ExpectTexts("FormatFrequencyAsNote", FormatFrequencyAsNote,
                {{440.0, "A4"}, {261.6255653, "C4"}, {0.0, ""}, {-5.0, ""}, {kNaN, ""}});
    const double sevenFlat = 440.0 * std::pow(2.0, -7.0 / 1200.0);
    ExpectTexts("FormatFrequencyCents", FormatFrequencyCents,
                {{440.0, "0 cents"}, {445.0, "+20 cents"}, {sevenFlat, "-7 cents"}, {0.0, ""}});
    ExpectTexts("FormatFrequencyAsNoteCents", FormatFrequencyAsNoteCents,
                {{445.0, "A4 (+20 cents)"}, {440.0, "A4 (0 cents)"}, {0.0, ""}});
}

TEST(KValueText, PanAndPhase) {
    ExpectTexts("FormatPan", FormatPan,
                {{0.5, "50% right"},
                 {-1.0, "100% left"},
                 {0.004, "0% right"},
                 {0.0, "center"},
                 {kNaN, "center"},
                 {1.0, "100% right"}});
    ExpectTexts("FormatPhase", FormatPhase, {{0.25, "90\xB0 (25.0%)"}, {0.5, "180\xB0 (50.0%)"}, {0.0, "0\xB0 (0%)"}});
    EXPECT_EQ(FormatPhase(0.25).ToUtf8(), "90\xC2\xB0 (25.0%)");
}

TEST(KValueText, KindsByName) {
    EXPECT_EQ(ValueKindFromName("volume"), KValueKind::Volume);
    EXPECT_EQ(ValueKindFromName("NoteAndCents"), KValueKind::NoteAndCents);
    EXPECT_EQ(ValueKindFromName(""), KValueKind::Plain);
    EXPECT_EQ(ValueKindFromName("unknown"), KValueKind::Plain);
    EXPECT_TRUE(ValueKindName(KValueKind::Frequency) == "frequency");
    EXPECT_TRUE(FormatValueOfKind(KValueKind::Plain, 1.23456, 2) == "1.23");
    EXPECT_TRUE(FormatValueOfKind(KValueKind::Volume, 0.5, 0) == "-6.02 dB");
    EXPECT_TRUE(FormatValueOfKind(KValueKind::Note, 440.0, 0) == "A4");
}

TEST(KValueText, ShortTextsAllocateNothing) {
    std::size_t allocations;
    bool ok;
    {
        testsupport::AllocationCounter counter;
        ok = FormatAmplitudeDb(0.5) == "-6.02 dB" && FormatFrequency(12345.0) == "12.3 kHz" &&
             FormatTimeMs(0.0025) == "2.5 ms" && FormatFrequencyAsNoteCents(445.0) == "A4 (+20 cents)" &&
             FormatPhase(0.25) == "90\xB0 (25.0%)" && FormatPan(-1.0) == "100% left";
        allocations = counter.Allocations();
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
