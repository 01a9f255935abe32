// The parameter kinds: normalised mappings, texts, gains and ramps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/math/KRandom48.h"
#include "plugin/parameters/kinds/KCurvedDisplayParameter.h"
#include "plugin/parameters/kinds/KExternalDoubleParameter.h"
#include "plugin/parameters/kinds/KGainParameterOf.h"
#include "plugin/parameters/kinds/KLogFrequencyParameter.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterFloat.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/parameters/kinds/KParameterInt.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/units/KValueAmplitude.h"
#include "support/ParameterTestSupport.h"

namespace {

const char* const kThree[] = {"A", "B", "C"};
const char* const kTen[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

TEST(ParameterInt, PositionsRoundHalvesToEven) {
    struct Case {
        int32_t max;
        double x;
        int32_t expected;
    } cases[] = {{10, 0.55, 6}, {10, 0.45, 4}, {5, 0.5, 2}, {10, 1.7, 10}, {10, -1.0, 0}};
    for (const Case& c : cases) {
        KParameterInt p(-1, 0, c.max);
        p.Define(nullptr, "I", "I", "", 3);
        p.SetNormalizedValue(c.x);
        EXPECT_EQ(p.Value().Get(), c.expected) << c.max << " " << c.x;
    }
    KParameterInt p(3, 0, 10);
    EXPECT_FALSE(p.SetNormalizedValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(p.GetStepCount(), 11);
    KParameterInt single(4, 4, 4);
    EXPECT_FALSE(single.SetNormalizedValue(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(single.Value().Get(), 4);
}

TEST(ParameterInt, RandomizeOnlyWhenAllowedAndStaysInRange) {
    KParameterInt p(5, -3, 3);
    p.Randomize();
    EXPECT_EQ(p.Value().Get(), 3);
    p.Value().SetFlags(KValueInt::kRandomizable);
    KRandom48::SetState(12345);
    for (int i = 0; i < 200; ++i) {
        p.Randomize();
        EXPECT_GE(p.Value().Get(), -3);
        EXPECT_LE(p.Value().Get(), 3);
    }
    KParameterInt single(7, 7, 7);
    single.Value().SetFlags(KValueInt::kRandomizable);
    single.Randomize();
    EXPECT_EQ(single.Value().Get(), 7);
}

TEST(ParameterList, PositionsSelectItems) {
    struct Case {
        const char* const* items;
        int32_t count;
        double x;
        int32_t expected;
    } cases[] = {{kThree, 3, 0.0, 0},  {kThree, 3, 1.0 / 3.0, 0}, {kThree, 3, 0.5, 1},
                 {kThree, 3, 0.99, 2}, {kTen, 10, 0.5, 4},        {kTen, 10, 1.0, 9},
                 {kTen, 10, 0.0, 0},   {kThree, 1, 0.9, 0},       {nullptr, 0, 0.9, 0}};
    for (const Case& c : cases) {
        KParameterList p(c.items, c.count);
        p.Define(nullptr, "L", "L", "", 0);
        p.SetNormalizedValue(c.x);
        EXPECT_EQ(p.Value().Get(), c.expected) << c.count << " " << c.x;
        EXPECT_TRUE(std::isfinite(p.GetNormalizedValue()));
    }
    KParameterList one(kThree, 1);
    EXPECT_EQ(one.GetNormalizedValue(), 0.0);
    EXPECT_EQ(one.GetDefaultNormalized(), 0.0);
    KParameterList none(nullptr, 0);
    EXPECT_EQ(none.FormatValue(0.5).ToUtf8(), "");
    EXPECT_EQ(none.GetText().ToUtf8(), "");
}

TEST(ParameterBool, TypedTextOfItsOwnTexts) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {{"Off", 0.0}, {"off", 0.0}, {"0", 0.0},    {"false", 0.0}, {" Off ", 0.0},
                 {"On", 1.0},  {"1", 1.0},   {"true", 1.0}, {"yes", 1.0}};
    KParameterBool p;
    for (const Case& c : cases) EXPECT_EQ(p.ParseText(KString::FromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(p.ParseText(p.FormatValue(0.0)), 0.0);
    EXPECT_EQ(p.ParseText(p.FormatValue(1.0)), 1.0);
}

TEST(ParameterBool, AChangeNotifiesAndPosts) {
    EventCounter change;
    KParameterBool p;
    p.Define(nullptr, "B", "B", "", false, 0, true);
    p.OnChange().AddHandler(&change, &EventCounter::On);
    EXPECT_FALSE(p.SetNormalizedValue(0.2));
    EXPECT_TRUE(p.SetNormalizedValue(0.5));
    EXPECT_TRUE(p.Get());
    EXPECT_EQ(change.calls, 1);
    EXPECT_EQ(p.GetMode(), 0x09);
    uint8_t bound = 0;
    p.BindValue(&bound);
    p.SetNormalizedValue(1.0);
    EXPECT_EQ(bound, 1);
}

TEST(ParameterGroup, DefinitionsSetOpenState) {
    KParameterGroup open;
    open.Define(nullptr, "G", "G", "", true, true);
    EXPECT_TRUE(open.IsOpen());
    EXPECT_NE(open.GetGroupFlags() & KParameterGroup::kCollapsible, 0);
    EXPECT_EQ(open.Hints().layout, 2);
    KParameterGroup fixed;
    fixed.DefineFixed(nullptr, "F", "F", "", true);
    EXPECT_FALSE(fixed.IsOpen());
    EXPECT_TRUE(fixed.HasFlagA(KParameter::kFixedGroup));
    EXPECT_EQ(fixed.GetGroupFlags() & KParameterGroup::kCollapsible, 0);
}

TEST(ParameterDouble, MappingsAndProcessing) {
    KParameterDoubleOf<KValueDouble> flat(2.0, 2.0, 2.0);
    EXPECT_EQ(flat.GetNormalizedValue(), 0.0);
    KParameterDoubleOf<KValueTime> time(0.0, 0.0, 1.0);
    time.Define(nullptr, "T", "T", "");
    EXPECT_TRUE(time.SetNormalizedValue(0.5));
    EXPECT_DOUBLE_EQ(time.Value().Get(), 0.0625);
    EXPECT_EQ(time.GetProcessingValue(), 0.0);  // until NotifyChanged
    time.NotifyChanged(0.5);
    EXPECT_DOUBLE_EQ(time.GetProcessingValue(), 0.0625);
    EXPECT_NEAR(time.GetProcessingNormalized(), 0.5, 1e-15);
    EXPECT_FALSE(time.SetNormalizedValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_DOUBLE_EQ(time.Value().Get(), 0.0625);
    KLogFrequencyParameter frequency(2.6434526764861874, 1.3010299956639813, 4.301029995663981);
    EXPECT_EQ(frequency.GetText().ToUtf8(), "440.0 Hz");
    EXPECT_NEAR(frequency.ParseText("1 kHz"), (3.0 - 1.3010299956639813) / 3.0, 1e-12);
    EXPECT_EQ(frequency.ParseText("-5"), 0.0);
    KCurvedDisplayParameter q(0.8746168546108438, 0.0, 1.0);
    EXPECT_EQ(q.FormatValue(0.8746168546108438).ToUtf8(), "0.71");
    EXPECT_DOUBLE_EQ(q.ParseText("20"), 0.0);
    EXPECT_DOUBLE_EQ(q.ParseText("0.05"), 1.0);
}

TEST(GainParameter, RampsInLinearGain) {
    KGainParameterOf<KValueDouble> gain(0.0, -24.0, 24.0);
    gain.Define(nullptr, "G", "G", "");
    double start = -1, step = -1;
    EXPECT_FALSE(gain.GetRamp(64, start, step, 2.0));
    EXPECT_DOUBLE_EQ(start, 2.0);
    EXPECT_EQ(step, 0.0);
    gain.SetNormalizedValue(0.75);
    gain.NotifyChanged(0.75);
    EXPECT_TRUE(gain.GetRamp(64, start, step, 1.0));
    EXPECT_DOUBLE_EQ(start, 1.0);
    EXPECT_NEAR(start + 64 * step, std::exp(12.0 * 0.11512925464970228), 1e-12);
    EXPECT_FALSE(gain.GetRamp(64, start, step, 1.0));
    EXPECT_FALSE(gain.GetRamp(0, start, step, 1.0));
    EXPECT_EQ(step, 0.0);
    EXPECT_TRUE(gain.ApplyGain(std::pow(10.0, 6.0 / 20.0)));
    EXPECT_NEAR(gain.Value().Get(), 18.0, 1e-9);
    EXPECT_TRUE(gain.ApplyGain(100.0));
    EXPECT_EQ(gain.Value().Get(), 24.0);
    EXPECT_FALSE(gain.ApplyGain(0.0));
    EXPECT_FALSE(gain.ApplyGain(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(gain.Value().Get(), 24.0);
    KGainParameterOf<KValueAmplitude> level(0.5, 0.0, 1.0);
    level.Define(nullptr, "L", "L", "");
    EXPECT_FALSE(level.GetRamp(10, start, step, 1.0));
    EXPECT_DOUBLE_EQ(start, 0.25);
    EXPECT_TRUE(level.ApplyGain(4.0));
    EXPECT_DOUBLE_EQ(level.Value().Get(), 1.0);
}

TEST(ExternalDoubleParameter, WritesTheOwnersVariable) {
    double variable = -1.0;
    KExternalDoubleParameter p(&variable, 0.25, 0.0, 1.0);
    p.Define(nullptr, "E", "E", "");
    EXPECT_EQ(variable, 0.25);
    p.SetNormalizedValue(0.5);
    p.NotifyChanged(0.5);
    EXPECT_EQ(variable, 0.5);
    EXPECT_EQ(p.GetText().ToUtf8(), "50.0%");
    EXPECT_DOUBLE_EQ(p.ParseText("75"), 0.75);
}

// A delegate that asks its own value for a text re-enters the conversion.
class ReenteringDelegate : public KLinkPercentValue::Delegate {
public:
    KString FormatValue(double position) override {
        inner = value->FormatValue(position);
        return "outer";
    }
    double ParseText(const KString&) override { return 0.5; }

    KLinkPercentValue* value = nullptr;
    KString inner = "unset";
};

TEST(ExternalDoubleParameter, AReenteredConversionAnswersEmpty) {
    KLinkPercentValue value(0.0, 0.0, 1.0);
    ReenteringDelegate delegate;
    delegate.value = &value;
    value.SetDelegate(&delegate);
    EXPECT_EQ(value.FormatValue(0.3).ToUtf8(), "outer");
    EXPECT_EQ(delegate.inner.ToUtf8(), "");
    EXPECT_EQ(value.ParseToNormalized("x"), 0.5);
}

TEST(ParameterFloat, DefineWritesTheDefaultIntoTheOutsideFloat) {
    float harmonic = 7.0f;
    KParameterFloat p(0.25f, 0.0f, 1.0f);
    p.Value().BindValue(&harmonic);
    p.DefineFloat(nullptr, "H", "~", "");
    EXPECT_EQ(harmonic, 0.25f);
    p.SetNormalizedValue(0.5);
    p.NotifyChanged(0.5);
    EXPECT_EQ(harmonic, 0.5f);
    EXPECT_EQ(p.GetProcessingValue(), 0.5f);
}

}  // namespace
