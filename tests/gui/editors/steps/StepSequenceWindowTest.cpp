// The step sequence window: the count's limits, presets and their limits,
// Cancel, the random buttons, the Y axis, the preset rows and the path of
// an edit into the generator's output.
#include "core/math/KRandom48.h"
#include "gui/editors/steps/KStepSequence.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/scales/KScale.h"
#include "gui/style/elements/KCaptionButtonBar.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/KSignalGenerator.h"
#include "support/HeadlessWindowRig.h"
#include "support/XmlTestSupport.h"

#include "../../graphs/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace xmltest;

namespace {

struct WindowRig {
    std::unique_ptr<KStepSequence> Open(int32_t* count, double* values, KSignalGenerator* generator = nullptr) {
        return std::make_unique<KStepSequence>(rig.module->GetRoot(), KString("EnvelopeStepSequencerEditor"),
                                               KString("Step sequencer"), count, values, generator);
    }
    HeadlessWindowRig rig;
};

KMouseEventArgs Click() { return KMouseEventArgs{}; }

// The element a text was parsed into.
KXmlNode& Parsed(KXmlNode& holder, const std::string& text) {
    KMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    holder.LoadXML(stream);
    return holder;
}

std::vector<std::string> StepLabels(const KScale& scale) {
    std::vector<std::string> out;
    // The labelled steps; the finer ones between are only ticks.
    for (int32_t i = 0; i < scale.Count(); ++i)
        if (scale.Label(i).level == 0) out.push_back(scale.Label(i).label.GetText().ToUtf8());
    return out;
}

}  // namespace

TEST(StepSequenceWindow, TheBoundCountIsKeptInTwoToThirtyTwo) {
    WindowRig w;
    std::array<double, 32> values{};
    for (auto [given, kept] : {std::pair{40, 32}, std::pair{0, 2}, std::pair{-5, 2}, std::pair{8, 8}}) {
        int32_t count = given;
        auto window = w.Open(&count, values.data());
        EXPECT_EQ(count, kept) << given;
    }
}

TEST(StepSequenceWindow, PresetsWriteEveryItemAndReadWithinTheLimits) {
    WindowRig w;
    KSignalGenerator generator;
    KGeneratorOperations& o = generator.Operations();
    o.stepItemCount = 4;
    o.types.fill(0);
    o.types[1] = 7;
    o.types[6] = 9;  // beyond the count: not written
    auto window = KStepSequence::BuildForSignalGenerator(w.rig.module->GetRoot(), &generator);
    KXmlNode saved(KString("preset"));
    ASSERT_TRUE(window->SavePreset(saved, 0, true, KString("p")));
    for (int32_t i = 0; i < 32; ++i) EXPECT_NE(AttributeText(saved, ("Item" + std::to_string(i)).c_str()), "<missing>");
    EXPECT_EQ(AttributeText(saved, "Count"), "4");
    EXPECT_EQ(AttributeText(saved, "Quantization"), "<missing>");
    EXPECT_EQ(AttributeText(saved, "Types1"), "7");
    EXPECT_EQ(AttributeText(saved, "Types0"), "<missing>");
    EXPECT_EQ(AttributeText(saved, "Types6"), "<missing>");

    // Wild numbers from a preset or the clipboard are limited on reading.
    KXmlNode holder(KString("preset"));
    ASSERT_TRUE(window->LoadPreset(
        Parsed(holder, R"(<preset Count="40" Quantization="500" Item3="0,5" Types0="99" Types1="-4"/>)")));
    EXPECT_EQ(o.stepItemCount, 32);
    EXPECT_EQ(window->GetQuantization(), 100);
    EXPECT_EQ(o.stepQuantization, 100);
    EXPECT_EQ(o.types[0], 36);
    EXPECT_EQ(o.types[1], 0);
    EXPECT_EQ(generator.EditSettings().items[3], 0.5);
    EXPECT_EQ(generator.EditSettings().items[4], 0.0);  // a missing item reads as 0
    KXmlNode plain(KString("preset"));
    window->LoadPreset(Parsed(plain, R"(<preset Count="0"/>)"));
    EXPECT_EQ(o.stepItemCount, 2);
    EXPECT_EQ(window->GetQuantization(), 1);
    // A stored generator with a wild quantization is limited too.
    KXmlNode state(KString("gen"));
    KSignalGenerator copy;
    generator.Operations().stepQuantization = 100;
    generator.Store(state, KStoreContext{1});
    KXmlNode* step = state.FindSubItem(KString("Step"));
    ASSERT_NE(step, nullptr);
    KVariant big;
    big.SetInteger(100000);
    step->SetAttribute(KXmlName("StepQuantization"), big);
    copy.Store(state, KStoreContext{0});
    EXPECT_EQ(copy.Operations().stepQuantization, 100);
}

TEST(StepSequenceWindow, CancelRestoresCountValuesAndShapesButNotTheQuantization) {
    WindowRig w;
    KSignalGenerator generator;
    generator.Operations().stepItemCount = 6;
    generator.EditSettings().items.fill(0.25);
    generator.Operations().types.fill(3);
    auto window = KStepSequence::BuildForSignalGenerator(w.rig.module->GetRoot(), &generator);
    generator.Operations().stepItemCount = 9;
    generator.EditSettings().items[2] = -1.0;
    generator.Operations().types[2] = 11;
    window->SetQuantization(5);
    window->OnCancel(Click());
    EXPECT_EQ(generator.Operations().stepItemCount, 6);
    EXPECT_EQ(generator.EditSettings().items[2], 0.25);
    EXPECT_EQ(generator.Operations().types[2], 3);
    EXPECT_EQ(window->GetQuantization(), 5);
}

TEST(StepSequenceWindow, RandomValuesKeepToTheLevelsAndRandomShapesToTheCount) {
    WindowRig w;
    KSignalGenerator generator;
    generator.Operations().stepItemCount = 32;
    auto window = KStepSequence::BuildForSignalGenerator(w.rig.module->GetRoot(), &generator);
    KRandom48::SetState(12345);
    window->SetQuantization(3);
    std::set<double> seen;
    for (int32_t run = 0; run < 4; ++run) {
        window->OnRandomValues(Click());
        for (double v : generator.EditSettings().items) seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<double>{-1.0, 0.0, 1.0}));
    window->SetQuantization(1);
    window->OnRandomValues(Click());
    for (double v : generator.EditSettings().items) {
        EXPECT_GE(v, -1.0);
        EXPECT_LT(v, 1.0);
        EXPECT_EQ(v, static_cast<double>(static_cast<float>(v)));
    }
    generator.Operations().stepItemCount = 8;
    generator.Operations().types.fill(0);
    const auto values = generator.EditSettings().items;
    window->OnRandomShapes(Click());
    EXPECT_EQ(generator.EditSettings().items, values);
    EXPECT_TRUE(std::any_of(generator.Operations().types.begin(), generator.Operations().types.begin() + 8,
                            [](int32_t t) { return t != 0; }));
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_LT(generator.Operations().types[static_cast<size_t>(i)], 37);
        if (i >= 8) { EXPECT_EQ(generator.Operations().types[static_cast<size_t>(i)], 0); }
    }
}

TEST(StepSequenceWindow, TheYAxisShowsLevelsOrPercent) {
    WindowRig w;
    KSignalGenerator generator;
    auto window = KStepSequence::BuildForSignalGenerator(w.rig.module->GetRoot(), &generator);
    struct Case {
        int32_t quantization;
        uint8_t baseOnZero;
        std::vector<std::string> labels;
    };
    for (const Case& c :
         {Case{5, 0, {"0", "1", "2", "3", "4"}},
          Case{1, 0, {"-100%", "-80%", "-60%", "-40%", "-20%", "0%", "20%", "40%", "60%", "80%", "100%"}},
          Case{1, 1, {"0%", "20%", "40%", "60%", "80%", "100%"}}}) {
        generator.Operations().stepBaseLowest = c.baseOnZero;
        window->SetQuantization(c.quantization);
        window->UpdateGraph();
        ASSERT_NE(window->Editor()->leftYScale, nullptr);
        EXPECT_EQ(StepLabels(*window->Editor()->leftYScale), c.labels) << c.quantization;
        EXPECT_EQ(window->Editor()->leftYRange[0], c.baseOnZero != 0 ? 0.0 : -1.0);
    }
}

TEST(StepSequenceWindow, ThePresetRowsComeInTheirOrder) {
    WindowRig w;
    int32_t count = 8;
    std::array<double, 32> values{};
    auto window = w.Open(&count, values.data());
    std::vector<const KCaptionMenuItem*> items;
    for (const auto& item : window->AttachedItems())
        if (auto* caption = dynamic_cast<const KCaptionMenuItem*>(item.get())) items.push_back(caption);
    std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->order < b->order; });
    std::vector<std::string> names;
    for (auto* item : items) names.push_back(item->name.ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"Presets", "Previous", "Next", "Random", "Copy", "Paste", "Random"}));
}

TEST(StepSequenceWindow, AStepDrawnInTheWindowChangesTheGeneratorsOutput) {
    WindowRig w;
    KSignalGenerator generator;
    generator.Operations().stepItemCount = 4;
    generator.EditSettings().items.fill(0.0);
    generator.Operations().types.fill(0);
    // Only the steps make the wave.
    generator.EditSettings().stepDepth = 1.0;
    generator.SyncShapeCopies();
    generator.Update();
    const std::vector<float> before(generator.TableData(), generator.TableData() + 8192);
    auto window = KStepSequence::BuildForSignalGenerator(w.rig.module->GetRoot(), &generator);
    KGraphEditor& editor = *window->Editor();
    editor.SetSize(400, 200);
    editor.UpdateRectangles();
    const KRect& plot = editor.GetPlotRect();
    const int32_t x = plot.left + (plot.right - plot.left) / 8;  // step 0
    const KPoint at = editor.GetWindowPosition();
    graphtest::Send(editor, kInputLeftDown, at.x + x, at.y + plot.top + 2);
    graphtest::Send(editor, kInputLeftUp, at.x + x, at.y + plot.top + 2);
    EXPECT_GT(generator.EditSettings().items[0], 0.9);
    const std::vector<float> after(generator.TableData(), generator.TableData() + 8192);
    EXPECT_NE(after, before);
    EXPECT_GT(*std::max_element(after.begin(), after.begin() + 2048), 0.5f);
}
