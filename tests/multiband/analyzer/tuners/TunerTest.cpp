// The tuners: their settings record and its store, the monophonic tuner's
// frame sizes and note names, the polyphonic detector on prepared spectra,
// and both tuners on audio through their feed.
#include "multiband/analyzer/tuners/KTunerElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "support/AttributeSetters.h"
#include "support/XmlAttributeNames.h"

namespace {

void Write(KTunerSettings& s, KXmlNode& node) {
    KStoreContext writing;
    writing.flags = 1;
    s.Store(node, writing);
}

void Read(KXmlNode& node, KTunerSettings& s) {
    KStoreContext reading;
    s.Store(node, reading);
}

TEST(TunerSettings, DefaultsWriteOnlyHighAccuracyAndTheMode) {
    KTunerSettings s;
    KXmlNode node(KString("Tuner"));
    Write(s, node);
    EXPECT_EQ(AttributeNames(node), "HighAccuracy,PitchDetectionMode");
    ASSERT_TRUE(node.HasAttribute(KXmlName(KString("PitchDetectionMode"))));
    EXPECT_EQ(node.GetAttribute().GetString().ToUtf8(), "Robust");
    KTunerSettings back;
    back.HighAccuracy = false;
    Read(node, back);
    EXPECT_TRUE(back.HighAccuracy);
    EXPECT_EQ(back.Notes, KTunerSettings::kDefaultNotes);
    // Stored while off, the key is missing, and missing reads as off.
    KXmlNode empty(KString("Tuner"));
    Read(empty, back);
    EXPECT_FALSE(back.HighAccuracy);
}

TEST(TunerSettings, ReadingConvertsAndKeepsValuesUsable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* key;
        const char* text;  // stored as text when set, else as the number
        double number;
        double base;
        int32_t harmonics;
        int32_t mode;
    };
    const Case cases[] = {
        {"PitchDetectionMode", "spectrum", 0, 440, 4, 1}, {"PitchDetectionMode", "", 0, 440, 4, 0},
        {"PitchDetectionMode", "Fastest", 0, 440, 4, 0},  {"HarmonicCount", "6", 0, 440, 6, 0},
        {"HarmonicCount", nullptr, 99, 440, 12, 0},       {"HarmonicCount", nullptr, 0, 440, 1, 0},
        {"HarmonicCount", nullptr, -1, 440, 1, 0},        {"BaseFrequency", nullptr, 432, 432, 4, 0},
        {"BaseFrequency", nullptr, 0, 400, 4, 0},         {"BaseFrequency", nullptr, -5, 400, 4, 0},
        {"BaseFrequency", nullptr, nan, 440, 4, 0},       {"BaseFrequency", nullptr, 1000, 480, 4, 0},
    };
    for (const Case& c : cases) {
        KXmlNode node(KString("Tuner"));
        if (c.text != nullptr)
            testsupport::SetText(node, c.key, c.text);
        else
            testsupport::SetNumber(node, c.key, c.number);
        KTunerSettings s;
        Read(node, s);
        const std::string what = std::string(c.key) + " " + (c.text ? c.text : std::to_string(c.number));
        EXPECT_EQ(s.BaseFrequency, c.base) << what;
        EXPECT_EQ(s.HarmonicCount, c.harmonics) << what;
        EXPECT_EQ(s.PitchDetectionMode, c.mode) << what;
    }
}

TEST(TunerSettings, OneStoredNoteLeavesTheOthersAtTheirDefaults) {
    KXmlNode node(KString("Tuner"));
    testsupport::SetInt(node, "Note3", -1);
    KTunerSettings s;
    Read(node, s);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(s.Notes[static_cast<size_t>(i)], i == 3 ? -1 : KTunerSettings::kDefaultNotes[static_cast<size_t>(i)]);
    KTunerSettings changed;
    changed.Notes[1] = 38;
    changed.TunerEnabled = false;
    changed.MaxHarmonicDeviation = 0.1;
    KXmlNode out(KString("Tuner"));
    Write(changed, out);
    EXPECT_EQ(AttributeNames(out), "HighAccuracy,PitchDetectionMode,Note1,MaxHarmonicDeviation,TunerEnabled");
    KTunerSettings back;
    Read(out, back);
    EXPECT_EQ(back.Notes[1], 38);
    EXPECT_FALSE(back.TunerEnabled);
    EXPECT_EQ(back.MaxHarmonicDeviation, 0.1);
}

TEST(Tuner, NotesAndDeviationsAgainstTheReference) {
    struct Case {
        double hz, base;
        const char* name;
        double deviation;
    };
    const Case cases[] = {{440, 440, "A4", 0.0},     {445, 440, "A4", 0.19567}, {432, 432, "A4", 0.0},
                          {138.59, 440, "C#3", 0.0}, {20.6, 440, "E0", 0.0},    {10.3, 440, "E-1", 0.0},
                          {466.16, 440, "A#4", 0.0}};
    for (const Case& c : cases) {
        double deviation = 9.0;
        KString name;
        ASSERT_TRUE(KTuner::NoteOf(c.hz, c.base, deviation, name)) << c.hz;
        EXPECT_EQ(name.ToUtf8(), c.name) << c.hz;
        EXPECT_NEAR(deviation, c.deviation, 0.01) << c.hz;
    }
    KTuner t;
    double f = 0.0, deviation = 7.0;
    KString name("x");
    EXPECT_FALSE(t.GetNote(f, deviation, name));  // no pitch accepted yet
    EXPECT_EQ(f, -1.0);
    EXPECT_EQ(deviation, 7.0);
    EXPECT_EQ(name.ToUtf8(), "x");
}

TEST(Tuner, FrameSizeFollowsRateAndAccuracy) {
    EXPECT_EQ(KTuner::FrameSizeFor(48000.0, true), 4096);
    EXPECT_EQ(KTuner::FrameSizeFor(48000.0, false), 16384);
    EXPECT_EQ(KTuner::FrameSizeFor(44100.0, true), 4096);
    EXPECT_EQ(KTuner::FrameSizeFor(44100.0, false), 16384);
    EXPECT_EQ(KPolyTuner::FrameSizeFor(48000.0), 16384);
    EXPECT_EQ(NearestPowerOfTwo(6), 4);  // a tie goes to the smaller size
    EXPECT_EQ(NearestPowerOfTwo(2), 2);
    KTuner t;
    t.SetSampleRate(48000.0);
    EXPECT_EQ(t.GetFrameSize(), 4096);
    t.SetSampleRate(0.5);
    EXPECT_EQ(t.GetFrameSize(), 4096);
    t.Settings().HighAccuracy = false;
    t.SetSampleRate(48000.0);
    EXPECT_EQ(t.GetFrameSize(), 16384);
    EXPECT_EQ(t.Analysis().GetSize(), 16384);
}

// Prepared spectra for the polyphonic detector: bins 1 Hz wide, a peak of
// the given magnitude at each listed frequency (its exact refined frequency).
struct TunerSpectrum {
    std::vector<float> m = std::vector<float>(8192, 0.0f);
    std::vector<double> f = std::vector<double>(8192, 0.0);
    void Peak(double hz, float magnitude) {
        const auto b = static_cast<size_t>(std::nearbyint(hz));
        m[b] = magnitude;
        f[b] = hz;
    }
    // Harmonics 1..count of a string, 1/k in level, detuned by cents.
    void Series(double hz, int count, double cents = 0.0) {
        const double g = hz * std::exp2(cents / 1200.0);
        for (int k = 1; k <= count; ++k) Peak(g * k, 1000.0f / static_cast<float>(k));
    }
};

double NoteHz(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

TEST(PolyTuner, AnchorWindowsLieOneSemitoneAroundTheirHarmonic) {
    KPolyTuner p;
    EXPECT_NEAR(p.StringFrequency(1) * 0.943874313, 77.78, 0.01);
    EXPECT_NEAR(p.StringFrequency(1) * 1.059463094, 87.31, 0.01);
    EXPECT_NEAR(p.StringFrequency(3) * 4 * 0.943874313, 554.37, 0.01);
    EXPECT_NEAR(p.StringFrequency(3) * 4 * 1.059463094, 622.25, 0.01);
    EXPECT_EQ(p.StringFrequency(0), -1.0);
}

TEST(PolyTuner, SixStringsAtPitchShowNoDeviationOnceTwoFramesAgree) {
    KPolyTuner p;
    TunerSpectrum s;
    for (int note : {40, 45, 50, 55, 59, 64}) s.Series(NoteHz(note), 6);
    p.Detect(s.m.data(), s.f.data(), 8192);
    p.Detect(s.m.data(), s.f.data(), 8192);
    for (int32_t i = 1; i <= 6; ++i) {
        EXPECT_TRUE(p.Detected(i)) << i;
        EXPECT_NEAR(p.ShownDeviation(i), 0.0, 1e-9) << i;
    }
    EXPECT_FALSE(p.Detected(0));
    EXPECT_FALSE(p.Detected(7));
}

TEST(PolyTuner, NewDeviationIsShownOnlyWhenTwoFramesAgree) {
    KPolyTuner p;
    TunerSpectrum flat;
    flat.Series(NoteHz(45), 6, -30.0);  // string 2, 0.3 semitone flat
    TunerSpectrum sharp;
    sharp.Series(NoteHz(45), 6, 10.0);
    p.Detect(flat.m.data(), flat.f.data(), 8192);  // from 0: a jump, not shown
    EXPECT_TRUE(p.Detected(2));
    EXPECT_EQ(p.ShownDeviation(2), 0.0);
    EXPECT_NEAR(p.LastDeviation(2), -0.3, 1e-6);
    p.Detect(flat.m.data(), flat.f.data(), 8192);
    EXPECT_NEAR(p.ShownDeviation(2), -0.3, 1e-6);
    p.Detect(sharp.m.data(), sharp.f.data(), 8192);
    EXPECT_NEAR(p.ShownDeviation(2), -0.3, 1e-6);
    p.Detect(sharp.m.data(), sharp.f.data(), 8192);
    EXPECT_NEAR(p.ShownDeviation(2), 0.1, 1e-6);
}

TEST(PolyTuner, SilenceTooFewPeaksAndUnusedStrings) {
    KPolyTuner p;
    TunerSpectrum s;
    for (int note : {40, 45}) s.Series(NoteHz(note), 6);
    p.Detect(s.m.data(), s.f.data(), 8192);
    p.Detect(s.m.data(), s.f.data(), 8192);
    ASSERT_TRUE(p.Detected(1));
    const double shown = p.ShownDeviation(1);
    // Quiet: every flag clears, the shown values stay.
    TunerSpectrum quiet;
    quiet.Series(NoteHz(40), 6);
    for (float& v : quiet.m) v *= 0.001f;
    p.Detect(quiet.m.data(), quiet.f.data(), 8192);
    EXPECT_FALSE(p.Detected(1));
    EXPECT_EQ(p.ShownDeviation(1), shown);
    // Three peaks for four harmonics: nothing detected.
    p.Detect(s.m.data(), s.f.data(), 8192);
    TunerSpectrum few;
    few.Series(NoteHz(40), 3);
    p.Detect(few.m.data(), few.f.data(), 8192);
    EXPECT_FALSE(p.Detected(1));
    EXPECT_FALSE(p.Detected(2));
}

TEST(PolyTuner, HarmonicCountOutsideTheDetectorsRoomIsKeptWithinIt) {
    for (int32_t h : {-3, 0, 1, 12, 40}) {
        KPolyTuner p;
        p.Settings().HarmonicCount = h;
        TunerSpectrum s;
        s.Series(NoteHz(40), 14);
        p.Detect(s.m.data(), s.f.data(), 8192);
        p.Detect(s.m.data(), s.f.data(), 8192);
        EXPECT_TRUE(p.Detected(1)) << h;
        EXPECT_NEAR(p.ShownDeviation(1), 0.0, 1e-9) << h;
    }
}

// A plucked string's harmonic series, summed for six strings at their targets.
std::vector<float> SixStrings(double rate, int32_t n) {
    std::vector<float> x(static_cast<size_t>(n), 0.0f);
    for (int note : {40, 45, 50, 55, 59, 64}) {
        const double f = NoteHz(note);
        for (int k = 1; k <= 6; ++k) {
            const double w = 2.0 * std::numbers::pi * f * k / rate;
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] += static_cast<float>(0.02 / k * std::sin(w * i + note * k));
        }
    }
    return x;
}

TEST(TunerElement, SixStringSeriesIsDetectedAtPitchThroughTheFeed) {
    KTunerElement e;
    e.SetBackgroundAnalysis(false);
    e.SetSampleRate(48000.0);
    ASSERT_EQ(e.PolyTuner().GetFrameSize(), 16384);
    // Two frames: the first full frame, and the next one a hop later.
    const std::vector<float> x = SixStrings(48000.0, 16384 + 2048);
    for (size_t done = 0; done < x.size(); done += 512) {
        FeedAnalysisBuffer(e, x.data() + done, 512);
        e.ProcessPending();
    }
    for (int32_t i = 1; i <= 6; ++i) {
        EXPECT_TRUE(e.PolyTuner().Detected(i)) << i;
        EXPECT_NEAR(e.PolyTuner().ShownDeviation(i), 0.0, 1e-3) << i;
    }
}

TEST(TunerElement, MonophonicTunerNamesASineThroughTheFeed) {
    KTunerElement e;
    e.SetBackgroundAnalysis(false);
    e.Settings().PolyTunerEnabled = false;
    e.SetSampleRate(48000.0);
    std::vector<float> x(48000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 445.0 * i / 48000.0));
    for (size_t done = 0; done < x.size(); done += 512) {
        FeedAnalysisBuffer(e, x.data() + done, static_cast<int32_t>(std::min<size_t>(512, x.size() - done)));
        e.ProcessPending();
    }
    double f = 0.0, deviation = 0.0;
    KString name;
    ASSERT_TRUE(e.Tuner().GetNote(f, deviation, name));
    EXPECT_EQ(name.ToUtf8(), "A4");
    EXPECT_NEAR(deviation, 0.196, 0.02);
    EXPECT_EQ(e.PolyTuner().GetFillPosition(), 0);  // switched off: not fed
}

}  // namespace
