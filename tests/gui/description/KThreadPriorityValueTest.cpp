#include "gui/description/KGuiTypeRegistry.h"
#include "gui/description/KThreadPriorityValue.h"
#include "io/xml/KXmlNode.h"

#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<KThreadPriorityValue> Made(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    KXmlNode node(KString("value"));
    node.SetAttribute(KXmlName("type"), xmltest::Text("threadpriority"));
    for (const auto& [name, text] : attributes)
        node.SetAttribute(KXmlName(KString::FromLatin1(name)), xmltest::Text(text));
    std::unique_ptr<KValue> value = GetGuiTypeRegistry().CreateValue(node);
    auto* priority = dynamic_cast<KThreadPriorityValue*>(value.get());
    if (priority == nullptr) return nullptr;
    value.release();
    return std::unique_ptr<KThreadPriorityValue>(priority);
}

}  // namespace

TEST(KThreadPriorityValue, TextsNameItemsWithoutCaseAndUnknownTextsReadNormal) {
    KThreadPriorityValue value;
    struct Case {
        const char* text;
        int32_t index;
    };
    for (const Case& c : {Case{"normal", 3}, Case{"Idle", 0}, Case{"", 3}, Case{"CRITICAL", 6}, Case{"Hig", 3}}) {
        value.SetIndex(0);
        value.SetText(KString::FromLatin1(c.text));
        EXPECT_EQ(value.Get(), c.index) << c.text;
    }
    EXPECT_EQ(value.GetText().ToUtf8(), "Normal");
}

TEST(KThreadPriorityValue, PositionsRoundHalvesToEvenAndFineStepsMoveAQuarter) {
    KThreadPriorityValue value;
    struct Case {
        double position;
        int32_t index;
        const char* text;
    };
    for (const Case& c : {Case{1.0, 6, "Critical"}, Case{3.0 / 7.0, 2, "Low"}, Case{0.0, 0, "Idle"}}) {
        value.SetNormalized(c.position);
        EXPECT_EQ(value.Get(), c.index) << c.position;
        EXPECT_EQ(value.GetText().ToUtf8(), c.text);
        EXPECT_EQ(value.FormatValue(c.position).ToUtf8(), c.text);
    }
    value.SetIndex(6);
    value.StepFine(-9);
    EXPECT_EQ(value.Get(), 4);
    value.StepFine(3);
    EXPECT_EQ(value.Get(), 5);
    value.SetIndex(3);
    value.ClearChanged();
    EXPECT_TRUE(value.Step(10, 0));
    EXPECT_EQ(value.Get(), 6);
    EXPECT_TRUE(value.IsChanged());
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 1.0);
}

// An index stored unchecked is read clamped by the texts until Validate
// brings it into the table and marks the change.
TEST(KThreadPriorityValue, AnUncheckedIndexReadsTheClampedItem) {
    KThreadPriorityValue value;
    EXPECT_TRUE(value.SetIndex(9));
    EXPECT_EQ(value.Get(), 9);
    EXPECT_EQ(value.GetText().ToUtf8(), "Critical");
    EXPECT_EQ(value.GetValueText().ToUtf8(), "Critical");
    value.SetIndex(-4);
    EXPECT_EQ(value.GetText().ToUtf8(), "Idle");
    value.SetIndex(9);
    value.ClearChanged();
    value.Validate();
    EXPECT_EQ(value.Get(), 6);
    EXPECT_TRUE(value.IsChanged());
}

TEST(KThreadPriorityValue, TheTypedVariableLoadsValueAndDefaultByName) {
    auto bare = Made({});
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Get(), 0);
    EXPECT_EQ(bare->GetDefault(), 3);
    auto high = Made({{"value", "High"}});
    EXPECT_EQ(high->Get(), 4);
    EXPECT_EQ(high->GetDefault(), 4);
    auto both = Made({{"default", "lowest"}, {"value", "nonsense"}, {"id", "Worker"}});
    EXPECT_EQ(both->Get(), 3);
    EXPECT_EQ(both->GetDefault(), 1);
    EXPECT_EQ(both->GetName().ToUtf8(), "Worker");
    EXPECT_TRUE(both->ResetToDefault());
    EXPECT_EQ(both->Get(), 1);
}
