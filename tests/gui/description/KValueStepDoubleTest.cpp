// The stepped double of the description language: values kept to the grid
// of its step, then to its range; a step that is no step is refused.
#include "gui/description/KGuiTypeRegistry.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KValueStepDouble.h"
#include "support/ExpectThrows.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

void StepSetText(KXmlNode& node, const char* key, const char* text) {
    KVariant v;
    v.SetText(KString::FromLatin1(text));
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

}  // namespace

TEST(KValueStepDouble, ValuesRoundToTheStepThenStayInTheRange) {
    struct Case {
        const char* step;
        const char* max;
        double set;
        double kept;
    };
    const Case cases[] = {
        {"0.01", "1", 0.12345, 0.12}, {"0.01", "1", 1.234, 1.0}, {"0.5", "1", 0.74, 0.5},
        {"0.5", "1", 0.75, 1.0},      {"0.3", "1", 1.1, 1.0},    {"0.01", "1", -0.004, 0.0},
    };
    for (const Case& c : cases) {
        KXmlNode node(KString("value"));
        StepSetText(node, "type", "stepdouble");
        StepSetText(node, "step", c.step);
        StepSetText(node, "max", c.max);
        std::unique_ptr<KValue> made = GetGuiTypeRegistry().CreateValue(node);
        auto* value = dynamic_cast<KValueStepDouble*>(made.get());
        ASSERT_NE(value, nullptr);
        value->Set(c.set);
        value->Validate();
        EXPECT_DOUBLE_EQ(value->Get(), c.kept) << "step " << c.step << ", " << c.set;
        EXPECT_TRUE(value->IsChanged());
    }
}

TEST(KValueStepDouble, WithoutAStepKeyTheStepIsAHundredthAndANonStepIsRefused) {
    KXmlNode plain(KString("value"));
    StepSetText(plain, "type", "stepdouble");
    std::unique_ptr<KValue> made = GetGuiTypeRegistry().CreateValue(plain);
    ASSERT_NE(dynamic_cast<KValueStepDouble*>(made.get()), nullptr);
    EXPECT_DOUBLE_EQ(static_cast<KValueStepDouble*>(made.get())->GetStepSize(), 0.01);
    for (const char* step : {"0", "-0.5", "nan"}) {
        KXmlNode node(KString("value"));
        StepSetText(node, "type", "stepdouble");
        StepSetText(node, "step", step);
        testsupport::ExpectThrows([&] { GetGuiTypeRegistry().CreateValue(node); },
                                  "The step of a value must be above 0.", KException::InvalidData);
    }
    KValueStepDouble value(0.5, 0.0, 1.0, 0.25);
    testsupport::ExpectThrows([&] { value.SetStepSize(std::numeric_limits<double>::infinity()); },
                              "The step of a value must be above 0.", KException::InvalidArgument);
    value.Set(std::numeric_limits<double>::quiet_NaN());
    value.Validate();
    EXPECT_DOUBLE_EQ(value.Get(), 0.5);
}
