#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "io/audio/FlacCodec.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/KSignalGenerator.h"
#include "support/AttributeSetters.h"

namespace {

using testsupport::SetInt;

constexpr KStoreContext kSignalGeneratorStoreWrite{1};
constexpr KStoreContext kSignalGeneratorStoreRead{0};

bool SignalGeneratorStoreHas(KXmlNode& node, const char* name) {
    return node.HasAttribute(KXmlName(KString::FromLatin1(name)));
}
double DoubleOf(KXmlNode& node, const char* name) {
    return node.HasAttribute(KXmlName(KString::FromLatin1(name))) ? node.GetAttribute().GetDouble() : NAN;
}

TEST(SignalGeneratorStore, AResetGeneratorWritesOnlyTheStepPresetMark) {
    KSignalGenerator g;
    KXmlNode node(KString("G"));
    g.Store(node, kSignalGeneratorStoreWrite);
    EXPECT_EQ(node.Attributes().Count(), 1);
    EXPECT_EQ(node.GetChildCount(), 0);
    ASSERT_TRUE(SignalGeneratorStoreHas(node, "STEPPRESET"));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 0);
}

TEST(SignalGeneratorStore, StepValuesOffThePatternAreListed) {
    KSignalGenerator g;
    g.EditSettings().items[3] = 0.5;
    g.EditSettings().items[20] = 0.25;  // beyond the 8 steps: not written
    KXmlNode node(KString("G"));
    g.Store(node, kSignalGeneratorStoreWrite);
    EXPECT_FALSE(SignalGeneratorStoreHas(node, "STEPPRESET"));
    KXmlNode* step = node.FindSubItem(KString("Step"));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Attributes().Count(), 4);
    EXPECT_EQ(DoubleOf(*step, "Item1"), -1.0);
    EXPECT_EQ(DoubleOf(*step, "Item3"), 0.5);
    EXPECT_EQ(DoubleOf(*step, "Item5"), -1.0);
    EXPECT_EQ(DoubleOf(*step, "Item7"), -1.0);
    KSignalGenerator back;
    back.Store(node, kSignalGeneratorStoreRead);
    EXPECT_EQ(back.EditSettings().items[3], 0.5);
    EXPECT_EQ(back.EditSettings().items[2], 1.0);
    EXPECT_EQ(back.EditSettings().items[20], 1.0);  // reset value
}

TEST(SignalGeneratorStore, KeywordsAndFlags) {
    struct Case {
        const char* key;
        const char* text;
        int32_t mode;
    };
    const Case cases[] = {{"Mode", "HARMONICS", 1}, {"Mode", "harmonics", 1}, {"Mode", "Normal", 0}, {"Mode", "??", 0}};
    for (const Case& c : cases) {
        KXmlNode node(KString("G"));
        KVariant v;
        v.SetText(KString::FromLatin1(c.text));
        node.SetAttribute(KXmlName(KString::FromLatin1(c.key)), v);
        KSignalGenerator g;
        g.Store(node, kSignalGeneratorStoreRead);
        EXPECT_EQ(g.GetMode(), c.mode) << c.text;
    }
    KSignalGenerator g;
    g.Flags().normalize = 0;
    KXmlNode node(KString("G"));
    g.Store(node, kSignalGeneratorStoreWrite);
    ASSERT_TRUE(SignalGeneratorStoreHas(node, "Normalize"));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 0);
    KXmlNode empty(KString("G"));
    g.Store(empty, kSignalGeneratorStoreRead);
    EXPECT_EQ(g.Flags().normalize, 1);
}

TEST(SignalGeneratorStore, HarmonicModeRoundTripIsExact) {
    KSignalGenerator g;
    g.SetMode(1);
    g.Harmonics().count = 256;
    g.Harmonics().seed = 987654321012345;
    g.Harmonics().detectionMode = 0;
    for (int32_t k = 0; k < 256; ++k) {
        g.EditShape().magnitudes[static_cast<size_t>(k)] = static_cast<float>(1.0 / (k + 1));
        g.EditShape().phases[static_cast<size_t>(k)] = static_cast<float>(k) / 512.0f;
    }
    g.EditShape().noise = 0.25;
    KXmlNode first(KString("G"));
    g.Store(first, kSignalGeneratorStoreWrite);
    KSignalGenerator back;
    back.Store(first, kSignalGeneratorStoreRead);
    EXPECT_EQ(back.GetMode(), 1);
    EXPECT_EQ(back.Harmonics().count, 256);
    EXPECT_EQ(back.Harmonics().seed, 987654321012345);
    EXPECT_EQ(back.Harmonics().detectionMode, 0);
    EXPECT_EQ(back.EditShape().magnitudes, g.EditShape().magnitudes);
    KXmlNode second(KString("G"));
    back.Store(second, kSignalGeneratorStoreWrite);
    EXPECT_EQ(first.Compare(second), 0);
}

TEST(SignalGeneratorStore, CountsAndIndicesFromOutsideAreLimited) {
    {
        KXmlNode node(KString("G"));
        KVariant v;
        v.SetText(KString("Harmonics"));
        node.SetAttribute(KXmlName("Mode"), v);
        SetInt(*node.GetOrAddSubItem(KString("Harmonics")), "Count", 100000);
        KSignalGenerator g;
        g.Store(node, kSignalGeneratorStoreRead);
        EXPECT_EQ(g.Harmonics().count, 256);
    }
    const struct {
        int32_t count;
        int32_t type;
        int32_t wantCount;
        int32_t wantType;
    } cases[] = {{0, -5, 1, 0}, {-7, 99, 1, 36}, {1000, 3, 32, 3}, {5, 36, 5, 36}};
    for (const auto& c : cases) {
        KXmlNode node(KString("G"));
        KXmlNode* step = node.GetOrAddSubItem(KString("Step"));
        SetInt(*step, "StepItemCount", c.count);
        SetInt(*step, "Types0", c.type);
        KSignalGenerator g;
        g.Store(node, kSignalGeneratorStoreRead);
        EXPECT_EQ(g.Operations().stepItemCount, c.wantCount);
        EXPECT_EQ(g.Operations().types[0], c.wantType);
    }
}

TEST(SignalGeneratorStore, CustomSampleTravelsAsFlac) {
    KSignalGenerator g;
    g.Operations().customSamplePresent = 1;
    g.EditSettings().customSampleDepth = 0.75;
    for (int32_t n = 0; n < 8192; ++n) {
        g.Operations().customSample[static_cast<size_t>(n)] = static_cast<float>(0.5 * std::sin(n * 0.003));
    }
    KXmlNode node(KString("G"));
    g.Store(node, kSignalGeneratorStoreWrite);
    KXmlNode* sample = node.FindSubItem(KString("CustomSample"));
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(SignalGeneratorStoreHas(*sample, "flac"));
    KSignalGenerator back;
    back.Store(node, kSignalGeneratorStoreRead);
    EXPECT_EQ(back.Operations().customSamplePresent, 1);
    EXPECT_EQ(back.EditSettings().customSampleDepth, 0.75);
    double worst = 0.0;
    for (int32_t n = 0; n < 8192; ++n) {
        worst = std::max<double>(worst, std::fabs(back.Operations().customSample[static_cast<size_t>(n)] -
                                                  g.Operations().customSample[static_cast<size_t>(n)]));
    }
    EXPECT_LT(worst, 1e-6);
}

TEST(SignalGeneratorStore, CustomSampleOfAnotherLengthReadsAsSilence) {
    for (int64_t frames : {4096, 8193, 20000}) {
        KAudioSample sample;
        sample.Setup(1, 48000.0, static_cast<int32_t>(frames), false);
        for (int64_t i = 0; i < frames; ++i) sample.GetChannel(0)[i] = 0.5f;
        KMemoryStream stream;
        EncodeFLAC(sample, stream);
        KXmlNode node(KString("G"));
        KXmlNode* custom = node.GetOrAddSubItem(KString("CustomSample"));
        custom->SetValueData(stream.GetData(), stream.GetSize(), false);
        KVariant v;
        v.SetInt8(1);
        custom->SetAttribute(KXmlName("flac"), v);
        KSignalGenerator g;
        g.Store(node, kSignalGeneratorStoreRead);
        EXPECT_EQ(g.Operations().customSamplePresent, 1) << frames;
        for (float x : g.Operations().customSample) ASSERT_EQ(x, 0.0f) << frames;
    }
}

}  // namespace
