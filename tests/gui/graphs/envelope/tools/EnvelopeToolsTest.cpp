// The envelope tools: CSV text, formulas, sample levels and step sequences
// turned into points.
#include "core/errors/KException.h"
#include "dsp/envelopes/KEnvelope.h"
#include "gui/graphs/envelope/tools/KEnvelopeCsv.h"
#include "gui/graphs/envelope/tools/KEnvelopeGenerators.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

Points PointsOf(const KEnvelope& envelope) {
    Points out;
    for (const KEnvelopePoint* p : envelope.GetPoints()) out.emplace_back(p->x, p->y);
    return out;
}

void SetPoints(KEnvelope& envelope, const Points& points) {
    envelope.FreePoints();
    for (const auto& [x, y] : points) envelope.AddPoint(KEnvelopePoint(x, y, 0.0));
}

std::string Written(KMemoryStream& stream) {
    std::string text(static_cast<size_t>(stream.GetSize()), '\0');
    stream.Seek(0, 0);
    stream.Read(text.data(), stream.GetSize());
    return text;
}

int32_t Import(KEnvelope& envelope, const std::string& text, bool replace = true) {
    KMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    return ReadEnvelopeCsv(envelope, stream, replace);
}

}  // namespace

TEST(EnvelopeCsv, ExportWritesSixDecimalsAndPrintsTinyValuesAsZero) {
    KEnvelope envelope;
    envelope.minY = -1.0;
    SetPoints(envelope, {{0.0, 0.5}, {1.0, -0.000000001}, {0.275, 0.2}});
    envelope.SortPoints();
    KMemoryStream stream;
    WriteEnvelopeCsv(envelope, stream);
    EXPECT_EQ(Written(stream), "0.000000;0.500000\r\n0.275000;0.200000\r\n1.000000;0.000000\r\n");
}

TEST(EnvelopeCsv, ImportReadsEachSeparatorAndDecimalComma) {
    struct Case {
        const char* line;
        bool parsed;
        double x, y;
    };
    for (const Case& c : {Case{"0,25;0,75", true, 0.25, 0.75}, Case{"0.25,0.75", true, 0.25, 0.75},
                          Case{"1,5,2", true, 1.0, 5.2}, Case{"0.5\t0.125", true, 0.5, 0.125},
                          Case{"x;y", true, 0.0, 0.0}, Case{"", false, -7.0, -7.0}, Case{"12 34", false, -7.0, -7.0}}) {
        double x = -7.0;
        double y = -7.0;
        EXPECT_EQ(ParseCsvPoint(KString::FromLatin1(c.line), x, y), c.parsed) << c.line;
        EXPECT_DOUBLE_EQ(x, c.x) << c.line;
        EXPECT_DOUBLE_EQ(y, c.y) << c.line;
    }
}

TEST(EnvelopeCsv, ImportClampsSortsAndAddsOrReplaces) {
    KEnvelope envelope;
    SetPoints(envelope, {{0.1, 0.1}, {0.9, 0.9}});
    // Unsorted lines, a header, an empty line, CR LF endings, a value out of range.
    const std::string file = "x;y\r\n0.5;7\r\n\r\n0.3;0.25\r\n-2;nan\r\n";
    EXPECT_EQ(Import(envelope, file, false), 4);
    EXPECT_EQ(PointsOf(envelope), (Points{{0.0, 0.0}, {0.0, 0.0}, {0.1, 0.1}, {0.3, 0.25}, {0.5, 1.0}, {0.9, 0.9}}));
    EXPECT_EQ(Import(envelope, "0.75;0.5\n0.25;0.5\n", true), 2);
    EXPECT_EQ(PointsOf(envelope), (Points{{0.25, 0.5}, {0.75, 0.5}}));
}

TEST(EnvelopeCsv, ExportedPointsImportUnchanged) {
    KEnvelope envelope;
    envelope.minY = -1.0;
    SetPoints(envelope, {{0.0, -1.0}, {0.125, 0.5}, {0.5, -0.25}, {1.0, 1.0}});
    KMemoryStream stream;
    WriteEnvelopeCsv(envelope, stream);
    const std::string text = Written(stream);
    KEnvelope copy;
    copy.minY = -1.0;
    EXPECT_EQ(Import(copy, text), 4);
    EXPECT_EQ(PointsOf(copy), PointsOf(envelope));
}

TEST(EnvelopeExpression, SpreadsPointsOverTheRangeAndClampsTheValues) {
    struct Case {
        const char* formula;
        int32_t count;
        Points expected;
    };
    const Case cases[] = {
        {"x", 2, {{0.0, 0.0}, {1.0, 1.0}}},
        {"5", 3, {{0.0, 1.0}, {0.5, 1.0}, {1.0, 1.0}}},
        {"x - 2", 2, {{0.0, 0.0}, {1.0, 0.0}}},
        {"x", 1, {{0.0, 0.0}, {1.0, 1.0}}},  // at least 2 points
    };
    for (const Case& c : cases) {
        KEnvelope envelope;
        BuildEnvelopeFromExpression(envelope, KString::FromLatin1(c.formula), c.count);
        EXPECT_EQ(PointsOf(envelope), c.expected) << c.formula;
    }
    KEnvelope envelope;
    EXPECT_EQ(BuildEnvelopeFromExpression(envelope, KString("x"), 16), 16);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(envelope.GetPoint(i).x, i / 15.0);
        EXPECT_DOUBLE_EQ(envelope.GetPoint(i).y, i / 15.0);
    }
    EXPECT_EQ(BuildEnvelopeFromExpression(envelope, KString("x"), 1000), 256);
}

TEST(EnvelopeExpression, NonFiniteValuesGiveNoPointAndBadTextKeepsThePoints) {
    KEnvelope envelope;
    envelope.minX = -1.0;
    envelope.minY = -100.0;
    envelope.maxY = 100.0;
    // A root of a negative number and an inverse of 0 are no values; the
    // rest of the curve stays.
    EXPECT_EQ(BuildEnvelopeFromExpression(envelope, KString("x^0.5"), 5), 3);
    for (const KEnvelopePoint* p : envelope.GetPoints()) EXPECT_TRUE(std::isfinite(p->y));
    EXPECT_DOUBLE_EQ(envelope.GetPoint(0).x, 0.0);
    EXPECT_EQ(BuildEnvelopeFromExpression(envelope, KString("inv(x)"), 3), 2);
    const Points before = PointsOf(envelope);
    try {
        BuildEnvelopeFromExpression(envelope, KString("x*"), 16);
        ADD_FAILURE() << "a half-finished formula parsed";
    } catch (const KException& e) {
        EXPECT_EQ(e.Message().ToUtf8(), "Expression couldn't be parsed. Please check your syntax.");
    }
    EXPECT_EQ(PointsOf(envelope), before);
}

namespace {

// A mono sample of the given length whose value at frame t is level(t).
template <typename Level>
void MakeSample(KAudioSample& sample, int32_t channels, double rate, int32_t length, Level level) {
    sample.Setup(channels, rate, length, true);
    for (int32_t t = 0; t < length; ++t) sample.GetChannel(0)[t] = level(t);
}

}  // namespace

TEST(SampleLevel, OnePointPerDetailWindowTheLoudestAtTheTop) {
    KAudioSample sample;
    // A 2 s ramp at 48 kHz, loudest at the end of the analysed part, a louder
    // burst after the end mark and in the second channel that must not count.
    MakeSample(sample, 2, 48000.0, 96000, [](int32_t t) { return t < 48000 ? t / 96000.0f : 1.0f; });
    for (int32_t t = 0; t < 96000; ++t) sample.GetChannel(1)[t] = 1.0f;
    KEnvelope envelope;
    envelope.minX = 2.0;
    envelope.maxX = 4.0;
    envelope.minY = -1.0;
    ASSERT_EQ(BuildEnvelopeFromSampleLevel(envelope, sample, 0.0, 1.0, 0.01), 100);
    EXPECT_DOUBLE_EQ(envelope.GetPoint(0).x, 2.0);
    EXPECT_DOUBLE_EQ(envelope.GetPoint(99).x, 2.0 + 0.99 * 2.0);
    // The last window reaches past the end mark, never past the sample: its
    // peak is frame 47999's level... and the 1.0 right after is outside it.
    EXPECT_DOUBLE_EQ(envelope.GetPoint(99).y, 1.0);
    const double expected = -1.0 + 2.0 * (479.0f / 96000.0f) / (47999.0f / 96000.0f);
    EXPECT_NEAR(envelope.GetPoint(0).y, expected, 1e-6);
}

TEST(SampleLevel, EdgeCasesOfMarksDetailAndSilence) {
    struct Case {
        const char* name;
        double rate;
        int32_t length;
        float value;
        double start, end, detail;
        int32_t points;
        double firstY;
    };
    const Case cases[] = {
        {"silence", 48000.0, 48000, 0.0f, 0.0, 1.0, 0.01, 100, 0.0},
        {"end before start", 48000.0, 48000, 0.5f, 0.6, 0.5, 0.01, 0, 0.0},
        {"end at start", 48000.0, 48000, 0.5f, 0.5, 0.5, 0.01, 0, 0.0},
        {"window of one sample", 5000.0, 100, 0.5f, 0.0, 1.0, 0.0001, 99, 1.0},
        {"marks beyond the sample", 1000.0, 100, 0.5f, 0.0, 9.0, 0.01, 10, 1.0},
    };
    for (const Case& c : cases) {
        KAudioSample sample;
        MakeSample(sample, 1, c.rate, c.length, [&](int32_t) { return c.value; });
        KEnvelope envelope;
        SetPoints(envelope, {{0.5, 0.5}});
        EXPECT_EQ(BuildEnvelopeFromSampleLevel(envelope, sample, c.start, c.end, c.detail), c.points) << c.name;
        if (c.points > 0) { EXPECT_DOUBLE_EQ(envelope.GetPoint(0).y, c.firstY) << c.name; }
    }
    KAudioSample empty;
    KEnvelope envelope;
    SetPoints(envelope, {{0.5, 0.5}});
    EXPECT_EQ(BuildEnvelopeFromSampleLevel(envelope, empty, 0.0, 1.0, 0.01), 0);
    EXPECT_EQ(envelope.GetPointCount(), 1);  // no audio: the envelope is left alone
}

TEST(StepEnvelope, EightStepsGiveNineStairsPoints) {
    const double values[32] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
    KEnvelope envelope;
    SetPoints(envelope, {{0.0, 0.0}, {1.0, 1.0}});
    envelope.GetPoint(0).flags |= kEnvelopePointFixed;
    BuildEnvelopeFromSteps(envelope, 8, values);
    ASSERT_EQ(envelope.GetPointCount(), 9);
    for (int32_t i = 0; i <= 8; ++i) {
        const KEnvelopePoint& p = envelope.GetPoint(i);
        EXPECT_DOUBLE_EQ(p.x, i * 0.125);
        EXPECT_DOUBLE_EQ(p.y, values[i < 8 ? i : 7]);
        EXPECT_EQ(p.type, kPointTypeStairs);
    }
    EXPECT_NE(envelope.GetPoint(0).flags & kEnvelopePointFixed, 0u);
    EXPECT_EQ(envelope.GetPoint(8).flags & kEnvelopePointFixed, 0u);
}
