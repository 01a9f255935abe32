// The generator's parameter kinds and arrays, and the modulation slots.
#include <gtest/gtest.h>

#include <memory>

#include "plugin/parameters/generator/KGeneratorParameterArrays.h"
#include "plugin/parameters/generator/KModulationSlot.h"
#include "support/ParameterTestSupport.h"

namespace {

class FakeGenerator : public KGeneratorOwner, public KEventReceiver {
public:
    void SyncShapeCopies() override { ++syncs; }
    void UpdateShapeTable() override { ++tableUpdates; }
    void On(const KEventPayload& p) {
        ++events;
        sender = p.sender;
    }
    int syncs = 0, tableUpdates = 0, events = 0;
    void* sender = nullptr;
};

const char* const kShapes[] = {"Sine", "Saw", "Square"};

TEST(GeneratorParameters, ChangesTellTheGenerator) {
    FakeGenerator generator;
    generator.ChangeEvent().AddHandler(&generator, &FakeGenerator::On);
    KGeneratorShapeParameter shape;
    KParameterGeneratorPercent percent;
    shape.SetGenerator(&generator);
    percent.SetGenerator(&generator);
    shape.SetNormalizedValue(0.5);
    EXPECT_EQ(generator.tableUpdates, 1);
    shape.NotifyChanged(0.5);
    EXPECT_EQ(generator.GetShapeMark(), 1);
    percent.NotifyChanged(0.25);
    EXPECT_EQ(generator.GetShapeMark(), 0);
    EXPECT_EQ(generator.GetChangedMark(), 1);
    EXPECT_EQ(generator.ChangeEvent().PendingCount(), 1);
    RunMainQueue();
    EXPECT_EQ(generator.events, 1);
    EXPECT_EQ(generator.sender, &generator);
    percent.SyncProcessingValue();
    EXPECT_EQ(generator.syncs, 1);
}

TEST(GeneratorParameters, AListSetToItsIndexStillNotifies) {
    FakeGenerator generator;
    KGeneratorListParameter list;
    list.Value().SetItems(kShapes, 3);
    list.SetGenerator(&generator);
    EXPECT_FALSE(list.SetNormalizedValue(0.0));
    EXPECT_EQ(generator.GetChangedMark(), 1);
    list.SyncProcessingValue();
    EXPECT_EQ(generator.syncs, 1);
    KGeneratorSwitchParameter on;
    on.SetGenerator(&generator);
    generator.SetChangedMark(0);
    on.SetNormalizedValue(1.0);
    EXPECT_EQ(generator.GetChangedMark(), 1);
}

TEST(GeneratorParameterArrays, ConstructionValues) {
    auto arrays = std::make_unique<KGeneratorParameterArrays>();
    EXPECT_EQ(arrays->values.size(), 32u);
    EXPECT_EQ(arrays->second.size(), 7u);
    EXPECT_EQ(arrays->floats.size(), 64u);
    EXPECT_EQ(arrays->choices.size(), 32u);
    for (const auto& p : arrays->values) {
        EXPECT_EQ(p.Value().Get(), 0.0);
        EXPECT_DOUBLE_EQ(p.Value().GetInc(), 0.00025);
        EXPECT_DOUBLE_EQ(p.Value().GetMaxInc(), 0.0025);
        EXPECT_EQ(p.GetMarkerValue(), 1.7e308);
        EXPECT_EQ(p.GetAttachment(), nullptr);
        EXPECT_EQ(p.GetGenerator(), nullptr);
        EXPECT_EQ(p.Value().GetName().ToUtf8(), "value");
    }
    EXPECT_FLOAT_EQ(arrays->floats[0].Value().GetInc(), 0.00025f);
    FakeGenerator generator;
    arrays->SetGenerator(&generator);
    EXPECT_EQ(arrays->choices[31].GetGenerator(), &generator);
}

TEST(ModulationSlots, ConstructionAndTexts) {
    auto set = std::make_unique<KModulationSlotSet>();
    for (const KModulationSlot& slot : set->slots) {
        EXPECT_EQ(slot.source, -1);
        EXPECT_EQ(slot.depth.Value().Get(), 0.0);
    }
    EXPECT_DOUBLE_EQ(set->amount.ParseText("50"), 0.75);
    EXPECT_DOUBLE_EQ(set->amount.ParseText("+100"), 1.0);
    EXPECT_DOUBLE_EQ(set->amount.ParseText("-100"), 0.0);
    set->amount.SetNormalizedValue(0.75);
    EXPECT_DOUBLE_EQ(set->amount.Value().Get(), 0.5);
    EXPECT_DOUBLE_EQ(set->amount.Value().GetInc(), 0.0005);
    EXPECT_DOUBLE_EQ(set->slots[0].depth.Value().InverseCurve(0.75), 0.625);
    // The plain parameter: percent text, control position the square root of the value.
    EXPECT_DOUBLE_EQ(set->plain.ParseText(KString("25")), 0.5);
    EXPECT_EQ(set->plain.FormatValue(0.5), KString("25.0%"));
    EXPECT_EQ(set->plain.FormatValue(0.05), KString("0.25%"));
    set->plain.SetNormalizedValue(0.5);
    EXPECT_DOUBLE_EQ(set->plain.Value().Get(), 0.25);
}

}  // namespace
