// The value families: ranges and increments, curves, texts, stepping and the
// mended edge cases (lists of one or no item, unchecked steps, inverted ranges,
// values that are not numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/errors/KException.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/kinds/KParameterFloat.h"
#include "plugin/values/curves/KValueCentredPercent.h"
#include "plugin/values/curves/KValueDoubleOffAtMax.h"
#include "plugin/values/curves/KValueLogDouble.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/numbers/KBoolValue.h"
#include "plugin/values/numbers/KNoteNumberValue.h"
#include "plugin/values/numbers/KPowerOfTwoValue.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "plugin/values/numbers/KValueFloat.h"
#include "plugin/values/numbers/KValueInt.h"
#include "plugin/values/numbers/KValueIntegerOf.h"
#include "plugin/values/numbers/KValueList.h"
#include "plugin/values/units/KValueAmplitude.h"
#include "plugin/values/units/KValuePercent.h"
#include "plugin/values/units/KValueQ.h"

namespace {

const char* const kFour[] = {"Peak", "PeakAnalog", "LowShelf", "HighShelf"};

TEST(ValueIncrements, FollowTheRange) {
    KValueDouble unit(0.0, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(unit.GetInc(), 0.00025);
    EXPECT_DOUBLE_EQ(unit.GetMaxInc(), 0.0025);
    KValueDouble flat(3.0, 3.0, 3.0);
    EXPECT_EQ(flat.GetInc(), 1.0);
    EXPECT_EQ(flat.GetMaxInc(), 10.0);
    EXPECT_EQ(flat.GetNormalized(), 0.0);
    EXPECT_EQ(flat.ValueToNormalized(3.0), 0.0);
    struct Case {
        int32_t max, inc, maxInc;
    } cases[] = {{100000, 25, 250}, {7999, 1, 10}, {0, 1, 10}};
    for (const Case& c : cases) {
        KValueInt v(0, 0, c.max);
        EXPECT_EQ(v.GetInc(), c.inc) << c.max;
        EXPECT_EQ(v.GetMaxInc(), c.maxInc) << c.max;
    }
}

TEST(ValueInt, StepFineMovesByQuartersOfTheCount) {
    struct Case {
        int32_t count, expected;
    } cases[] = {{-9, 500 - 50}, {-3, 500 - 25}, {0, 500}, {4, 525}, {9, 550}};
    for (const Case& c : cases) {
        KValueInt v(500, 0, 100000);
        v.StepFine(c.count);
        EXPECT_EQ(v.Get(), c.expected) << c.count;
    }
}

TEST(ValueInt, NormalizedToValueAddsAHalfAndTruncates) {
    KValueInt v(0, 0, 5);
    EXPECT_EQ(v.NormalizedToValue(0.5), 3.0);
    EXPECT_EQ(v.GetStepCount(), 6);
    // Out-of-range and not-a-number positions never reach the integer conversion.
    EXPECT_EQ(v.NormalizedToValue(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(v.NormalizedToValue(1e300), 5.0);
}

TEST(ValueInt, TextsReadALeadingInteger) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"42", 42}, {"-7x", -7}, {" 5", 0}, {"", 0}, {"99999999999999", 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(KValueInt::ParseLeadingInteger(KString::FromLatin1(c.text)), c.value) << c.text;
    KValueInt v(0, -10, 10);
    v.SetValueText("25");
    EXPECT_EQ(v.Get(), 10);
}

TEST(ValueCurves, ExamplePositions) {
    KValueTime time(0.0, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(time.NormalizedToValue(0.5), 0.0625);
    EXPECT_EQ(time.FormatValue(0.5).ToUtf8(), "62 ms");
    EXPECT_NEAR(time.ValueToNormalized(0.0625), 0.5, 1e-15);
    KValueLogDouble log(440.0, 20.0, 20000.0);
    EXPECT_NEAR(log.NormalizedToValue(0.5), 632.455532033676, 1e-9);
    EXPECT_EQ(log.ValueToNormalized(10.0), 0.0);
    KValueCentredPercent centred(0.5, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(centred.Curve(0.5), 0.5);
    EXPECT_DOUBLE_EQ(centred.InverseCurve(0.5), 0.5);
    EXPECT_NEAR(centred.Curve(0.75), 0.5 + 0.5 * std::sqrt(0.5), 1e-15);
    EXPECT_DOUBLE_EQ(centred.InverseCurve(0.75), 0.625);
}

// Every block form gives what the one-value form gives, in double and float.
TEST(ValueCurves, BlockFormsMatchTheScalarMapping) {
    KValueDouble linear(0.0, -24.0, 24.0);
    KValueTime time(0.0, 0.0, 2.0);
    KValueLogDouble log(440.0, 20.0, 20000.0);
    KValueCentredPercent centred(0.0, -1.0, 1.0);
    KValueInt integer(0, -3, 17);
    const KNumericValue* values[] = {&linear, &time, &log, &centred, &integer};
    for (const KNumericValue* v : values) {
        for (int32_t n : {0, 1, 7, 33}) {
            std::vector<double> d(static_cast<size_t>(n) + 1, -99.0);
            std::vector<float> f(static_cast<size_t>(n) + 1, -99.0f);
            for (int32_t i = 0; i < n; ++i) d[i] = f[i] = static_cast<float>(i) / 32.0f;
            v->NormalizedToValueBlock(d.data(), n);
            v->NormalizedToValueBlockF(f.data(), n);
            for (int32_t i = 0; i < n; ++i) {
                const double expected = v->NormalizedToValue(static_cast<float>(i) / 32.0f);
                EXPECT_NEAR(d[i], expected, 1e-9 * (1.0 + std::fabs(expected)));
                EXPECT_NEAR(f[i], expected, 1e-4 * (1.0 + std::fabs(expected)));
            }
            EXPECT_EQ(d[n], -99.0);
            EXPECT_EQ(f[n], -99.0f);
        }
    }
}

TEST(ValueDouble, TextsFollowTheFormat) {
    KValueDouble gain(0.0, -24.0, 24.0);
    gain.Set(6.0);
    EXPECT_EQ(gain.GetText().ToUtf8(), "+6.00 dB");
    EXPECT_TRUE(gain.SetText("-3.5 dB"));
    EXPECT_EQ(gain.Get(), -3.5);
    // A text that the format does not capture changes nothing.
    EXPECT_FALSE(gain.SetText(""));
    EXPECT_EQ(gain.Get(), -3.5);
    EXPECT_EQ(gain.ParseToNormalized(""), 0.0);
    gain.SetFormat(KString());
    EXPECT_EQ(gain.GetText().ToUtf8(), "-3.5000");
    EXPECT_EQ(gain.GetValueText().ToUtf8(), "-3.5");
}

TEST(ValueDouble, UnitTexts) {
    KValuePercent percent(0.25, 0.0, 1.0);
    EXPECT_EQ(percent.GetText().ToUtf8(), "25.0%");
    percent.SetText("50");
    EXPECT_EQ(percent.Get(), 0.5);
    KValueAmplitude amplitude(1.0, 0.0, 1.0);
    EXPECT_EQ(amplitude.GetText().ToUtf8(), "0.00 dB");
    amplitude.SetText("-12");
    EXPECT_NEAR(amplitude.Get() * amplitude.Get(), std::pow(10.0, -12.0 / 20.0), 1e-12);
    KValueTimeOffAtMin attack(0.0, 0.0, 1.0);
    attack.SetEndText("Auto");
    EXPECT_EQ(attack.GetText().ToUtf8(), "Auto");
    EXPECT_EQ(attack.FormatValue(0.0).ToUtf8(), "Auto");
    attack.Set(0.01);
    EXPECT_EQ(attack.GetText().ToUtf8(), "10 ms");
    KValueDoubleOffAtMax top(1.0, 0.0, 1.0);
    EXPECT_EQ(top.GetText().ToUtf8(), "Off");
    KValueLogDoubleOffAtMin low(20.0, 20.0, 20000.0);
    EXPECT_EQ(low.GetText().ToUtf8(), "Off");
    low.Set(1000.0);
    EXPECT_EQ(low.GetText().ToUtf8(), "1000 Hz");
    EXPECT_TRUE(low.SetValueDirect(0.01));
    EXPECT_DOUBLE_EQ(low.Get(), 100.0);
}

TEST(ValueDouble, InvertedRangesAreRefused) {
    EXPECT_THROW(KValueDouble(0.0, 1.0, 0.0), KException);
    EXPECT_THROW(KValueDouble(0.0, 0.0, std::numeric_limits<double>::infinity()), KException);
    EXPECT_THROW(KValueInt(0, 5, 4), KException);
    EXPECT_THROW(KValueLogDouble(1.0, 0.0, 10.0), KException);
    KValueDouble v(0.5, 0.0, 1.0);
    try {
        v.SetRange(2.0, 1.0);
        FAIL();
    } catch (const KException& e) { EXPECT_EQ(e.Code(), KException::InvalidArgument); }
    EXPECT_EQ(v.GetMin(), 0.0);
    EXPECT_EQ(v.GetMax(), 1.0);
}

TEST(ValueDouble, NotANumberBecomesTheDefault) {
    KValueDouble v(0.25, 0.0, 1.0);
    v.Set(std::numeric_limits<double>::quiet_NaN());
    v.Validate();
    EXPECT_EQ(v.Get(), 0.25);
    v.SetValueText("1e999");
    EXPECT_EQ(v.Get(), 1.0);
    EXPECT_FALSE(v.SetNormalized(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(v.Get(), 1.0);
    double variable = std::numeric_limits<double>::quiet_NaN();
    KValueDouble bound(&variable, -2.0, 2.0);
    EXPECT_EQ(variable, -2.0);
}

TEST(ValueList, PositionsAndItems) {
    KValueList list(kFour, 4);
    list.SetNormalized(0.375);
    EXPECT_EQ(list.Get(), 1);
    EXPECT_EQ(list.GetText().ToUtf8(), "PeakAnalog");
    EXPECT_DOUBLE_EQ(list.GetNormalized(), 1.0 / 3.0);
    EXPECT_TRUE(list.SetText("highshelf"));
    EXPECT_EQ(list.Get(), 3);
    EXPECT_FALSE(list.SetText("Peaky"));
    EXPECT_EQ(list.Get(), 3);
    EXPECT_DOUBLE_EQ(list.ParseToNormalized("LowShelf"), 2.0 / 3.0);
    EXPECT_EQ(list.FormatValue(0.99).ToUtf8(), "HighShelf");
}

TEST(ValueList, StepIndexesAreClampedIntoTheTable) {
    KValueList list(kFour, 4);
    list.SetStep(7);
    EXPECT_EQ(list.Get(), 3);
    EXPECT_EQ(list.GetText().ToUtf8(), "HighShelf");
    list.SetStep(-2);
    EXPECT_EQ(list.Get(), 0);
    EXPECT_EQ(list.GetStepText(9).ToUtf8(), "");
}

TEST(ValueList, OneOrNoItemHasPositionZero) {
    KValueList one(kFour, 1);
    EXPECT_EQ(one.GetNormalized(), 0.0);
    EXPECT_EQ(one.ParseToNormalized("Peak"), 0.0);
    KValueList none(nullptr, 5);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetNormalized(), 0.0);
    EXPECT_EQ(none.GetText().ToUtf8(), "");
    EXPECT_EQ(none.FormatValue(0.7).ToUtf8(), "");
    none.SetNormalized(1.0);
    EXPECT_EQ(none.Get(), 0);
}

TEST(ValueQ, PositionsStandForQ) {
    KValueQ q(0.8746168546108438, 0.0, 1.0);
    EXPECT_EQ(q.GetText().ToUtf8(), "0.71");
    EXPECT_NEAR(KValueQ::QOfPosition(0.8746168546108438), 0.7071, 1e-4);
    EXPECT_NEAR(KValueQ::QOfPosition(1.0), 0.05, 1e-12);
    EXPECT_DOUBLE_EQ(KValueQ::QOfPosition(0.0), 20.0);
    EXPECT_EQ(q.FormatValue(1.0).ToUtf8(), "0.05");
    EXPECT_TRUE(q.SetText("20"));
    EXPECT_EQ(q.Get(), 0.0);
    EXPECT_TRUE(q.SetText("0.05"));
    EXPECT_DOUBLE_EQ(q.Get(), 1.0);
    EXPECT_EQ(KValueQ::PositionOfQ(40.0), 0.0);
}

TEST(PowerOfTwoValue, TextsAreExponents) {
    struct Case {
        const char* text;
        int32_t exponent;
    } cases[] = {{"8", 3}, {"6", 2}, {"1", 0}, {"0", 0}, {"-4", 0}, {"1024", 10}};
    for (const Case& c : cases) {
        KPowerOfTwoValue v(5, 0, 10);
        v.SetText(KString::FromLatin1(c.text));
        EXPECT_EQ(v.Get(), c.exponent) << c.text;
    }
    KPowerOfTwoValue v(3, 0, 10);
    EXPECT_EQ(v.GetText().ToUtf8(), "8");
    EXPECT_EQ(v.FormatValue(1.0).ToUtf8(), "1024");
}

TEST(BoolValue, TextsAndRange) {
    struct Case {
        const char* text;
        int8_t value;
    } cases[] = {{"00", 0}, {"x", 1}, {"", 0}, {"1", 1}, {"0x", 0}};
    for (const Case& c : cases) {
        KBoolValue v(1);
        v.SetValueText(KString::FromLatin1(c.text));
        EXPECT_EQ(v.Get(), c.value) << c.text;
    }
    KBoolValue v;
    EXPECT_EQ(v.GetStepCount(), 2);
    EXPECT_EQ(v.GetInc(), 1);
    EXPECT_EQ(v.GetMaxInc(), 10);
    int8_t variable = 0;
    KBoolValue bound(1, 0, 1, &variable);
    EXPECT_EQ(variable, 1);
}

TEST(ValueStore, DefaultIsOmittedAndMissingResets) {
    KStoreContext write;
    write.flags = 1;
    KStoreContext read;
    KValueDouble v(0.5, 0.0, 1.0);
    KXmlNode node(KString("x"));
    v.Store(node, write);
    EXPECT_EQ(node.Attributes().Count(), 0);
    v.Set(0.75);
    v.Store(node, write);
    ASSERT_TRUE(node.HasAttribute("value"));
    EXPECT_EQ(node.GetAttribute().GetString().ToUtf8(), "0.75");
    KValueDouble back(0.5, 0.0, 1.0);
    back.Store(node, read);
    EXPECT_EQ(back.Get(), 0.75);
    KXmlNode empty(KString("x"));
    back.Store(empty, read);
    EXPECT_EQ(back.Get(), 0.5);
}

TEST(ValueLoadXML, ReadsTheDefinitionAndRefusesAnInvertedRange) {
    KXmlNode node(KString("v"));
    KVariant t;
    auto set = [&](const char* key, const char* text) {
        t.SetText(KString::FromLatin1(text));
        node.SetAttribute(KXmlName(KString::FromLatin1(key)), t);
    };
    set("id", "Gain");
    set("min", "-12");
    set("max", "12");
    set("value", "3");
    set("format", "{0.1}");
    KValueDouble v(0.0, 0.0, 1.0);
    v.LoadXML(node);
    EXPECT_EQ(v.GetName().ToUtf8(), "Gain");
    EXPECT_EQ(v.Get(), 3.0);
    EXPECT_EQ(v.GetDefault(), 3.0);
    EXPECT_EQ(v.GetText().ToUtf8(), "3.0");
    set("min", "20");
    try {
        v.LoadXML(node);
        FAIL();
    } catch (const KException& e) { EXPECT_EQ(e.Code(), KException::InvalidData); }
    EXPECT_EQ(v.GetMin(), -12.0);
}

namespace {

// Gives a description node these attributes.
void SetAttributes(KXmlNode& node, const std::vector<std::pair<const char*, const char*>>& attributes) {
    KVariant t;
    for (const auto& [key, text] : attributes) {
        t.SetText(KString::FromLatin1(text));
        node.SetAttribute(KXmlName(KString::FromLatin1(key)), t);
    }
}

}  // namespace

// The single-precision value reads the definition as the double one does:
// "value" alone is the default too, and the increments always come from the
// range, whatever "inc" and "maxinc" say.
TEST(ValueFloatLoadXML, ValueIsTheDefaultAndIncrementsFollowTheRange) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> attributes;
        float value, fallback, inc, maxInc;
    };
    const Case cases[] = {
        {{{"value", "0.3"}}, 0.3f, 0.3f, 2.5e-4f, 2.5e-3f},
        {{{"min", "2"}, {"max", "2"}, {"inc", "0.5"}, {"maxinc", "3"}}, 2.0f, 0.0f, 1.0f, 10.0f},
        {{{"min", "0"}, {"max", "4"}, {"default", "1"}, {"value", "9"}}, 4.0f, 1.0f, 1e-3f, 1e-2f},
    };
    for (const Case& c : cases) {
        KXmlNode node(KString("v"));
        SetAttributes(node, c.attributes);
        KValueFloat v(0.0f, 0.0f, 1.0f);
        v.LoadXML(node);
        EXPECT_FLOAT_EQ(v.Get(), c.value) << c.attributes.size();
        EXPECT_FLOAT_EQ(v.GetDefault(), c.fallback) << c.attributes.size();
        EXPECT_FLOAT_EQ(v.GetInc(), c.inc) << c.attributes.size();
        EXPECT_FLOAT_EQ(v.GetMaxInc(), c.maxInc) << c.attributes.size();
    }
}

// An integer value of another width keeps the increments its description
// gives ("inc" at least 1); without them they follow the range.
TEST(ValueIntegerOfLoadXML, TheDescriptionsIncrementsStand) {
    // -1: what the range gives (as a value made with that range has).
    const KValueInt64 ranged(0, 0, 400000);
    const int64_t rangeInc = ranged.GetInc(), rangeMaxInc = ranged.GetMaxInc();
    struct Case {
        std::vector<std::pair<const char*, const char*>> attributes;
        int64_t inc, maxInc;
    };
    const Case cases[] = {
        {{{"min", "0"}, {"max", "400000"}}, -1, -1},
        {{{"min", "0"}, {"max", "400000"}, {"inc", "50"}, {"maxinc", "400"}}, 50, 400},
        {{{"min", "0"}, {"max", "400000"}, {"inc", "0"}}, 1, -1},
        {{{"min", "0"}, {"max", "400000"}, {"inc", "2000"}}, 2000, 2000},
    };
    for (const Case& c : cases) {
        KXmlNode node(KString("v"));
        SetAttributes(node, c.attributes);
        KValueInt64 v(0, 0, 10);
        v.LoadXML(node);
        EXPECT_EQ(v.GetInc(), c.inc < 0 ? rangeInc : c.inc) << c.attributes.size();
        EXPECT_EQ(v.GetMaxInc(), c.maxInc < 0 ? rangeMaxInc : c.maxInc) << c.attributes.size();
    }
}

TEST(ValueFloat, TextsThroughTheFormatAndSteppedPositions) {
    KValueFloat v(0.3f, 0.0f, 1.0f);
    EXPECT_EQ(v.GetText().ToUtf8(), "0.3000");
    v.SetSteps(5);
    EXPECT_DOUBLE_EQ(v.GetNormalizedStepped(), 0.25);
    v.SetFormat(KString("Gain {0.2} dB"));
    EXPECT_EQ(v.GetText().ToUtf8(), "Gain 0.30 dB");
    EXPECT_EQ(v.FormatValue(0.5).ToUtf8(), "Gain 0.50 dB");
    EXPECT_TRUE(v.SetText(KString("Gain 0.75 dB")));
    EXPECT_FLOAT_EQ(v.Get(), 0.75f);
    // A text that does not fit the format is refused and keeps the number.
    EXPECT_FALSE(v.SetText(KString("loud")));
    EXPECT_FLOAT_EQ(v.Get(), 0.75f);
    EXPECT_EQ(v.ParseToNormalized(KString("loud")), 0.0);
    EXPECT_NEAR(v.ParseToNormalized(KString("Gain 0.25 dB")), 0.25, 1e-7);
    // The parameter over it shows and reads percent.
    KParameterFloat p(0.25f, 0.0f, 2.0f);
    p.Value().SetFormat(KString("{0.2} dB"));
    EXPECT_EQ(p.GetText().ToUtf8(), "25.0%");
    EXPECT_EQ(p.FormatValue(0.5).ToUtf8(), "100.0%");
    EXPECT_DOUBLE_EQ(p.ParseText(KString("50")), 0.25);
}

}  // namespace

TEST(KNoteNumberValue, NumbersReadWithTheirNoteNameAndNoneReadsOff) {
    KNoteNumberValue note;
    EXPECT_EQ(note.GetText().ToUtf8(), "Off");
    note.SetText(KString("60"));
    EXPECT_EQ(note.GetText().ToUtf8(), "60 (C4)");
    for (int32_t off : {-1, 128, -200}) EXPECT_EQ(KNoteNumberValue::NoteText(off).ToUtf8(), "Off") << off;
    EXPECT_EQ(KNoteNumberValue::NoteText(69).ToUtf8(), "69 (A4)");
}

// A VST 2 host keeps a position as a 32-bit float: a value on the tie between
// two steps and the host's copy of it must show the same step (0.15 over 31
// steps is 4.5 steps in double and 4.5000002 from its float).
TEST(ValueDouble, ATieBetweenStepsShowsTheStepOfTheHostsCopy) {
    for (const double position : {0.15, 0.45, 0.05}) {
        KValueDouble value(position, 0.0, 1.0), hosts(0.0, 0.0, 1.0);
        value.SetSteps(31);
        hosts.SetSteps(31);
        hosts.SetNormalized(static_cast<float>(position));
        EXPECT_EQ(value.GetNormalizedStepped(), hosts.GetNormalizedStepped()) << position;
    }
}
