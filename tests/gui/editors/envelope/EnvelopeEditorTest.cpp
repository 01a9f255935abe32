// The envelope editor control and window: their scales, the envelope link
// and its subscriptions, Cancel, the preset rows, and an edit in the editor
// reaching a generator's output.
#include "dsp/envelopes/KEnvelope.h"
#include "gui/editors/envelope/KEnvelopeEditor.h"
#include "gui/editors/steps/KStepSequence.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraphMenu.h"
#include "gui/presets/KPresetManagerEditor.h"
#include "gui/presets/browser/KPresetWindow.h"
#include "gui/style/elements/KCaptionButtonBar.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/KSignalGenerator.h"
#include "support/HeadlessWindowRig.h"
#include "support/ScriptedModals.h"

#include "../../graphs/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    envelope.Changed();
}

std::vector<std::string> Labels(const KScale& scale) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < scale.Count(); ++i)
        if (scale.Label(i).level == 0) out.push_back(scale.Label(i).label.GetText().ToUtf8());
    return out;
}

std::vector<std::string> Rows(const KControl& control) {
    std::vector<const KCaptionMenuItem*> items;
    for (const auto& item : control.AttachedItems())
        if (auto* caption = dynamic_cast<const KCaptionMenuItem*>(item.get())) items.push_back(caption);
    std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->order < b->order; });
    std::vector<std::string> names;
    for (auto* item : items) names.push_back(item->name.ToUtf8());
    return names;
}

// Lays the editor out at a size and drags the point at (x, y) to (tx, ty)
// with the mouse, in the window's coordinates.
void DragPoint(KGraphEditor& editor, KEnvelopeGraph& graph, double x, double y, double tx, double ty) {
    editor.SetSize(201, 101);
    editor.UpdateRectangles();
    graph.OnViewChanged(editor);
    const KPoint origin = editor.GetWindowPosition();
    auto at = [&](double px, double py) {
        const KEnvelopeViewMapping& m = graph.GetMapping();
        return KPoint{origin.x + static_cast<int32_t>(m.XToPixel(px)), origin.y + static_cast<int32_t>(m.YToPixel(py))};
    };
    const KPoint from = at(x, y);
    const KPoint to = at(tx, ty);
    graphtest::Send(editor, kInputLeftDown, from.x, from.y);
    graphtest::Send(editor, kInputMouseMove, to.x, to.y, kModifierLeftButton);
    graphtest::Send(editor, kInputLeftUp, to.x, to.y);
}

// Clicks a caption item of a window's preset bar.
void Click(KControl& window, const char* name) {
    for (const auto& item : window.AttachedItems()) {
        auto* caption = dynamic_cast<KCaptionMenuItem*>(item.get());
        if (caption == nullptr || caption->name.ToUtf8() != name) continue;
        KControlEventArgs args{nullptr, &window};
        caption->ActivateEvent.ExecuteImmediately(&args);
        return;
    }
    ADD_FAILURE() << "no " << name;
}

// The preset window that the window's Presets button opened.
KPresetWindow& OpenPresetWindow(KEnvelopeEditorWindow& window) {
    Click(window, "Presets");
    auto* opened = dynamic_cast<KPresetWindow*>(KPresetManagerEditor::Of(window.Presets()).presetWindow.get());
    EXPECT_NE(opened, nullptr);
    return *opened;
}

}  // namespace

TEST(EnvelopeEditor, ScalesFollowTheEnvelopesRanges) {
    HeadlessWindowRig rig;
    KEnvelope envelope;
    envelope.minY = -1.0;
    KEnvelopeEditor editor(rig.module->GetRoot(), KString("Envelope"), &envelope, KString(), 100, true);
    EXPECT_EQ(Labels(editor.XScale()), (std::vector<std::string>{"0%", "20%", "40%", "60%", "80%", "100%"}));
    EXPECT_EQ(Labels(editor.YScale()).front(), "-100%");
    EXPECT_EQ(Labels(editor.YScale()).back(), "100%");
    EXPECT_EQ(Labels(editor.YScale()).size(), 11u);
    EXPECT_EQ(editor.Editor()->xScale, &editor.XScale());
    EXPECT_EQ(editor.Editor()->GetName().ToUtf8(), "EnvelopeEditorGraph");
}

TEST(EnvelopeEditor, SetEnvelopeKeepsOneRepaintSubscriptionAndDisablesWithoutAnEnvelope) {
    HeadlessWindowRig rig;
    KEnvelope first;
    KEnvelope second;
    KEnvelopeEditor editor(rig.module->GetRoot(), KString("Envelope"), &first, KString(), 0, false);
    EXPECT_EQ(first.parameterEvent.HandlerCount(), 1);
    editor.SetEnvelope(&first);
    EXPECT_EQ(first.parameterEvent.HandlerCount(), 1);
    EXPECT_EQ(editor.Graph().GetEnvelope(), &first);
    editor.SetEnvelope(&second);
    EXPECT_EQ(first.parameterEvent.HandlerCount(), 0);
    EXPECT_EQ(second.parameterEvent.HandlerCount(), 1);
    EXPECT_TRUE(editor.IsEnabled());
    editor.SetEnvelope(nullptr);
    EXPECT_EQ(second.parameterEvent.HandlerCount(), 0);
    EXPECT_FALSE(editor.IsEnabled());
    ASSERT_NE(editor.Graph().GetEnvelope(), nullptr);  // a private one
    EXPECT_TRUE(editor.Graph().OwnsEnvelope());
    // Presets, previous, next and random, without the clipboard row.
    EXPECT_EQ(Rows(editor), (std::vector<std::string>{"Presets", "Previous", "Next", "Random"}));
}

TEST(EnvelopeEditorWindow, CancelRestoresTheEnvelopeOkKeepsTheEdit) {
    HeadlessWindowRig rig;
    KEnvelope envelope;
    SetPoints(envelope, {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}});
    envelope.minY = 0.0;
    struct Counter : KEventReceiver {
        int32_t changes = 0;
        void OnChange(const KControlEventArgs&) { ++changes; }
    } owner;
    {
        KEnvelopeEditorWindow window(rig.module->GetRoot(), KString("EnvelopeEditor"), KString("Envelope"), &envelope);
        window.ChangeEvent.AddHandler(&owner, &Counter::OnChange);
        EXPECT_EQ(Rows(window), (std::vector<std::string>{"Presets", "Previous", "Next", "Random", "Copy", "Paste"}));
        DragPoint(*window.Editor(), window.Graph(), 0.5, 0.5, 0.5, 0.8);
        EXPECT_NEAR(envelope.GetPoint(1).y, 0.8, 0.02);
        EXPECT_GT(owner.changes, 0);  // the edit reached the owner
        const int32_t before = owner.changes;
        window.OnCancel(KMouseEventArgs{});
        EXPECT_EQ(PointsOf(envelope), (Points{{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}}));
        EXPECT_EQ(owner.changes, before + 1);
        // Ok only closes: the edit stays.
        DragPoint(*window.Editor(), window.Graph(), 0.5, 0.5, 0.5, 0.2);
    }
    EXPECT_NEAR(envelope.GetPoint(1).y, 0.2, 0.02);
    EXPECT_EQ(envelope.changeEvent.HandlerCount(), 0);
    EXPECT_EQ(envelope.parameterEvent.HandlerCount(), 0);
}

TEST(EnvelopeEditor, AnEditInTheEditorChangesTheGeneratorsOutput) {
    HeadlessWindowRig rig;
    KSignalGenerator generator;
    // The wave is the drawn envelope alone.
    generator.EditSettings().envelopeDepth = 1.0;
    generator.EditSettings().stepDepth = 0.0;
    KEnvelope& envelope = generator.Operations().envelope;
    SetPoints(envelope, {{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
    generator.SyncShapeCopies();
    generator.Update();
    const std::vector<float> before(generator.TableData(), generator.TableData() + 8192);
    KEnvelopeEditor editor(rig.module->GetRoot(), KString("Envelope"), &envelope, KString(), 0, true);
    struct Follower : KEventReceiver {
        KSignalGenerator* generator = nullptr;
        void OnChange(const KControlEventArgs&) {
            generator->SyncShapeCopies();
            generator->Update();
        }
    } follower;
    follower.generator = &generator;
    editor.ChangeEvent.AddHandler(&follower, &Follower::OnChange);
    // The top of the triangle moves to a quarter of the period.
    DragPoint(*editor.Editor(), editor.Graph(), 0.5, 0.5, 0.25, 0.5);
    const std::vector<float> after(generator.TableData(), generator.TableData() + 8192);
    EXPECT_NE(after, before);
    const auto peakBefore = std::max_element(before.begin(), before.end()) - before.begin();
    const auto peakAfter = std::max_element(after.begin(), after.end()) - after.begin();
    EXPECT_NEAR(peakBefore, 4096, 64);
    EXPECT_NEAR(peakAfter, 2048, 64);
}

// The menu's step sequencer edits the graph's steps inside the envelope's Y
// range, whatever range the window shows on its own axis.
TEST(EnvelopeEditor, TheMenusStepSequencerDrawsInTheEnvelopesRange) {
    HeadlessWindowRig rig;
    KEnvelope envelope;
    envelope.minY = 0.2;
    envelope.maxY = 0.8;
    envelope.referenceValue = 0.5;
    KEnvelopeGraphMenu::stepEditor = nullptr;
    KEnvelopeEditor owner(rig.module->GetRoot(), KString("Envelope"), &envelope, KString(), 100, true);
    EXPECT_NE(KEnvelopeGraphMenu::stepEditor, nullptr);
    KEnvelopeGraph& graph = owner.Graph();
    graph.stepCount = 4;
    auto window = kenvelopeeditor::MakeStepSequencer(&owner, graph);
    EXPECT_EQ(window->GetName(), KString("EnvelopeStepSequencerEditor"));
    EXPECT_DOUBLE_EQ(window->Graph().defaultValue, 0.5);
    KGraphEditor& editor = *window->Editor();
    editor.SetSize(400, 200);
    editor.UpdateRectangles();
    const KRect& plot = editor.GetPlotRect();
    const KPoint at = editor.GetWindowPosition();
    const int32_t step0 = at.x + plot.left + (plot.right - plot.left) / 8;
    const int32_t step3 = at.x + plot.left + (plot.right - plot.left) * 7 / 8;
    for (auto [x, y] : {std::pair{step0, at.y + plot.top + 1}, std::pair{step3, at.y + plot.bottom - 1}}) {
        graphtest::Send(editor, kInputLeftDown, x, y);
        graphtest::Send(editor, kInputLeftUp, x, y);
    }
    EXPECT_GT(graph.stepValues[0], 0.75);
    EXPECT_LE(graph.stepValues[0], 0.8);
    EXPECT_LT(graph.stepValues[3], 0.25);
    EXPECT_GE(graph.stepValues[3], 0.2);
}

// The menu carries the envelope preset items; a preset loaded through them
// rebuilds the menu's point list, and the menu's own option boxes win over
// the loaded options.
TEST(EnvelopeEditor, TheMenusPresetItemsReloadItsPoints) {
    HeadlessWindowRig rig;
    KEnvelope envelope;
    SetPoints(envelope, {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}});
    KEnvelopeEditor owner(rig.module->GetRoot(), KString("Envelope"), &envelope, KString(), 100, true);
    KXmlNode preset(KString("preset"));
    ASSERT_TRUE(owner.Graph().SavePreset(preset, 0, true, KString("Three")));
    SetPoints(envelope, {{0.0, 0.2}, {1.0, 0.8}});
    KPoint mouse{0, 0};
    KEnvelopeGraphMenu menu(owner.Editor(), &owner.Graph(), &mouse, {&envelope.GetPoint(0)}, true);
    const std::vector<std::string> rows = Rows(menu);
    for (const char* row : {"Presets", "Random", "Copy", "Paste"})
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
    envelope.drawingMode = 1;  // set elsewhere while the menu is open
    ASSERT_TRUE(menu.Presets().LoadPresetNode(preset));
    EXPECT_EQ(PointsOf(envelope), (Points{{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}}));
    EXPECT_EQ(envelope.drawingMode, 0);
    ASSERT_EQ(menu.GetPoints().size(), 3u);
    EXPECT_EQ(menu.GetPoints()[2], &envelope.GetPoint(2));
}

// A preset added in the preset window that the Presets button opens comes
// back through the bar after an edit; in a window on an envelope of other
// ranges it keeps that envelope's ranges and its shape is mapped onto them; Cancel
// there puts back points and ranges of the moment the window was built.
TEST(EnvelopeEditorWindow, APresetSavedThroughThePresetWindowComesBackAndKeepsTheTargetsRanges) {
    HeadlessWindowRig rig;
    const Points drawn{{0.0, 0.0}, {0.5, 0.75}, {1.0, 1.0}};
    KEnvelope source;
    SetPoints(source, drawn);
    KEnvelopeEditorWindow first(rig.module->GetRoot(), KString("EnvelopeEditor"), KString("Envelope"), &source);
    ScriptedModals user(rig);
    user.AnswerBox(ScriptedModals::Type(KString("Drawn")));  // Add asks for the name
    OpenPresetWindow(first).OnAddPreset();
    DragPoint(*first.Editor(), first.Graph(), 0.5, 0.75, 0.5, 0.25);
    ASSERT_NE(PointsOf(source), drawn);
    Click(first, "Next");  // the only preset
    EXPECT_EQ(PointsOf(source), drawn);

    KEnvelope target;
    target.minY = -1.0;
    target.maxY = 2.0;
    SetPoints(target, {{0.0, -1.0}, {1.0, 2.0}});
    KEnvelopeEditorWindow second(rig.module->GetRoot(), KString("EnvelopeEditor"), KString("Envelope"), &target);
    KPresetWindow& presets = OpenPresetWindow(second);
    ASSERT_EQ(presets.List()->GetCount(), 1);
    presets.List()->SetCurrentRow(0, false);
    presets.LoadSelectedPreset();
    EXPECT_EQ(PointsOf(target), (Points{{0.0, -1.0}, {0.5, 1.25}, {1.0, 2.0}}));
    EXPECT_EQ(target.minY, -1.0);
    EXPECT_EQ(target.maxY, 2.0);

    target.minY = 0.25;  // Cancel takes back ranges as well
    second.OnCancel(KMouseEventArgs{});
    EXPECT_EQ(PointsOf(target), (Points{{0.0, -1.0}, {1.0, 2.0}}));
    EXPECT_EQ(target.minY, -1.0);
    EXPECT_EQ(target.maxY, 2.0);
}
