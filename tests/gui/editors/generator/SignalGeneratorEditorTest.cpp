// The signal generator editor, its viewer and change path, and its advanced
// settings window: the shape texts, Reset, the viewer's colours, indicator
// and wheel, the path of an edit into an owned or a free generator, the
// window toggles, the harmonic buttons' events and the editor's picture.
#include "core/containers/KStringMap.h"
#include "core/text/formatting/KNamedTexts.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/editors/generator/GeneratorChangePath.h"
#include "gui/editors/generator/KCustomShapeEditorWindow.h"
#include "gui/editors/generator/KHarmonicsDisplay.h"
#include "gui/editors/generator/KHarmonicsGeneratorWindow.h"
#include "gui/editors/generator/KSignalGeneratorAdvancedWindow.h"
#include "gui/editors/generator/KSignalGeneratorEditor.h"
#include "gui/editors/generator/KSignalGeneratorViewer.h"
#include "gui/editors/generator/KValueShape.h"
#include "gui/editors/steps/KStepSequence.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/style/elements/KCaptionButtonBar.h"
#include "io/audio/KAudioSample.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/KSignalGenerator.h"
#include "support/ControlTreePicture.h"
#include "support/HeadlessWindowRig.h"
#include "support/PictureCompare.h"
#include "support/RecordingDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

KMouseEventArgs ClickOn(KControl* source) { return KMouseEventArgs{nullptr, source, nullptr, KPoint{}}; }

// The first control of that name below root, depth first.
KControl* Named(KControl* root, const char* name) {
    for (int32_t i = 0; i < root->ChildCount(); ++i) {
        KControl* child = root->Child(i);
        if (child->GetName().ToUtf8() == name) return child;
        if (KControl* found = Named(child, name)) return found;
    }
    return nullptr;
}

// Records the colours of the centre line, the fill and the indicator as the
// viewer hands them over; paints nothing.
class ColourRecorder final : public KPlainOffsetDrawer {
public:
    explicit ColourRecorder(RecordingDrawer& target)
        : KPlainOffsetDrawer(target, KPoint{0, 0}, KRect{0, 0, 999, 999}) {}
    void Line(const KPoint& from, const KPoint& to, const KPen& pen) override {
        lines.push_back({from, to, pen.colour});
    }
    void FillRectangle(const KRect& rect, const KColor& colour, KDrawMode) override { fills.push_back({rect, colour}); }
    void PaintHorizontalGraph(KArray<KPoint2D>&, int32_t baseline, KColorSource& colours, KDrawMode,
                              const KPoint&) override {
        KColor first;
        colours.GetColor(first, 0.0f);
        graphs.push_back({baseline, first});
    }
    void PaintHorizontalPolyLine(const KArray<KPoint2D>&, const KPen&, const KPoint&) override { ++outlines; }
    void AlignedTextOut(KFont*, const KRect&, const KString& text, uint8_t flags, const KColor&, KDrawMode) override {
        texts.push_back(text.ToUtf8() + " f" + std::to_string(flags));
    }
    struct LineCall {
        KPoint from, to;
        KColor colour;
    };
    struct FillCall {
        KRect rect;
        KColor colour;
    };
    struct GraphCall {
        int32_t baseline;
        KColor colour;
    };
    std::vector<LineCall> lines;
    std::vector<FillCall> fills;
    std::vector<GraphCall> graphs;
    std::vector<std::string> texts;
    int32_t outlines = 0;
};

struct ViewerRig {
    explicit ViewerRig(int32_t width = 200, int32_t height = 100) {
        viewer = new KSignalGeneratorViewer(window, KString("Viewer"), &generator, &generator.EditSettings().phase);
        viewer->SetSize(width, height);
    }
    ColourRecorder& Paint() {
        drawers.push_back(std::make_unique<RecordingDrawer>(400, 400));
        recorders.push_back(std::make_unique<ColourRecorder>(*drawers.back()));
        viewer->PaintContent(*recorders.back());
        return *recorders.back();
    }
    int32_t Wheel(int32_t delta, uint8_t modifiers) {
        KInputEvent e;
        e.code = kInputWheel;
        e.wheelDelta = delta;
        e.modifiers = modifiers;
        return viewer->OnEvent(e);
    }
    HeadlessWindowRig rig;
    KControl* window = rig.MakeWindow();
    KSignalGenerator generator;
    KSignalGeneratorViewer* viewer = nullptr;
    std::vector<std::unique_ptr<RecordingDrawer>> drawers;
    std::vector<std::unique_ptr<ColourRecorder>> recorders;
};

struct EditorRig : KEventReceiver {
    EditorRig() {
        editor = new KSignalGeneratorEditor(window);
        editor->ChangeEvent.AddHandler(this, &EditorRig::OnChange);
    }
    ~EditorRig() override { editor->ChangeEvent.RemoveReceiver(this); }
    int32_t OnChange(const KControlEventArgs&) { return ++changes; }
    HeadlessWindowRig rig;
    KControl* window = rig.MakeWindow(KPoint{100, 100}, KPoint{480, 320});
    KSignalGeneratorEditor* editor = nullptr;
    int32_t changes = 0;
};

// Counts the payloads of a generator's setting events.
struct EventLog : KEventReceiver {
    int32_t OnLevel(const KGeneratorEditArgs& a) {
        levels.push_back(a.index);
        return 0;
    }
    int32_t OnPhase(const KGeneratorEditArgs& a) {
        phases.push_back(a.index);
        return 0;
    }
    int32_t OnWindow(const KControlEventArgs&) { return ++windowChanges; }
    int32_t OnGenerator(const KEventPayload&) { return 0; }
    std::vector<int32_t> levels, phases;
    int32_t windowChanges = 0;
};

}  // namespace

TEST(SignalGeneratorEditor, ShapeValuesShowTheBlendAndKeepToTheStep) {
    struct Case {
        double set;
        double kept;
        const char* text;
    };
    const Case cases[] = {{5.3, 5.3, "70% Sine, 30% Harmonics"},
                          {11.0, 11.0, "Rectangle"},
                          {5.0, 5.0, "Sine"},
                          {15.0, 15.0, "Mess"},
                          {5.304, 5.3, "70% Sine, 30% Harmonics"},
                          {-2.0, 0.0, "Exponential"},
                          {12.345, 12.35, "65% Rect-saw, 35% Saw"}};
    for (const Case& c : cases) {
        double field = c.set;
        KValueShape shape(&field);
        shape.Validate();
        EXPECT_NEAR(field, c.kept, 1e-12) << c.set;
        EXPECT_EQ(shape.GetText().ToUtf8(), c.text) << c.set;
    }
}

TEST(SignalGeneratorEditor, ANewEditorIsInTheNormalModeAndResetSetsTheDepths) {
    EditorRig r;
    KSignalGenerator& g = r.editor->Generator();
    EXPECT_EQ(g.GetMode(), 0);
    EXPECT_TRUE(r.editor->NormalPanel()->IsVisible());
    EXPECT_FALSE(r.editor->HarmonicsPanel()->IsVisible());
    EXPECT_EQ(r.editor->ShapeKnob()->GetValue()->GetText().ToUtf8(), "Sine");
    for (KRotator* knob : {r.editor->CustomKnob(), r.editor->StepKnob(), r.editor->SmoothKnob()})
        EXPECT_EQ(knob->GetValue()->GetNormalized(), 0.0);

    g.EditSettings().value = 9.0;
    g.SetMode(1);
    r.editor->Reset();
    EXPECT_EQ(g.GetMode(), 0);
    EXPECT_EQ(g.EditSettings().value, 5.0);
    EXPECT_EQ(g.EditSettings().envelopeDepth, 0.25);
    EXPECT_EQ(g.EditSettings().stepDepth, 0.25);
    EXPECT_EQ(g.EditSettings().smoothness, 0.5);
    EXPECT_EQ(g.RenderSettings().smoothness, 0.5);
}

TEST(SignalGeneratorEditor, QuickShapesModesAndConvert) {
    EditorRig r;
    KSignalGenerator& g = r.editor->Generator();
    g.EditSettings().value = 5.3;
    r.editor->OnQuickShapeClick(ClickOn(Named(r.editor->NormalPanel(), "rect")));
    EXPECT_EQ(g.EditSettings().value, 11.0);
    EXPECT_EQ(g.RenderSettings().value, 11.0);
    EXPECT_EQ(r.editor->ShapeKnob()->GetValue()->GetText().ToUtf8(), "Rectangle");
    EXPECT_EQ(r.changes, 1);

    r.editor->OnModeButton(ClickOn(r.editor->ModeHarmonicsButton()));
    EXPECT_EQ(g.GetMode(), 1);
    EXPECT_TRUE(r.editor->HarmonicsPanel()->IsVisible());
    EXPECT_FALSE(r.editor->NormalPanel()->IsVisible());
    EXPECT_FALSE(r.editor->ConvertButton()->IsEnabled());
    EXPECT_TRUE(r.editor->ModeHarmonicsButton()->IsSwitched());
    EXPECT_FALSE(r.editor->ModeShapeButton()->IsSwitched());

    r.editor->OnModeButton(ClickOn(r.editor->ModeShapeButton()));
    EXPECT_TRUE(r.editor->ConvertButton()->IsEnabled());
    r.editor->OnConvertToHarmonicsClick(ClickOn(r.editor->ConvertButton()));
    EXPECT_EQ(g.GetMode(), 1);
    EXPECT_EQ(g.Harmonics().count, 256);
    EXPECT_TRUE(r.editor->HarmonicsPanel()->IsVisible());
}

TEST(SignalGeneratorViewer, CentreLineFillAndIndicatorColours) {
    ViewerRig r(200, 100);
    r.generator.EditorHooks().SetHighlightPosition(0.25);
    ColourRecorder& d = r.Paint();
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].colour.Alpha(), 80);
    EXPECT_EQ(d.lines[0].from, (KPoint{5, 49}));
    EXPECT_EQ(d.lines[0].to, (KPoint{194, 49}));
    ASSERT_EQ(d.graphs.size(), 1u);
    EXPECT_EQ(d.graphs[0].baseline, 49);
    EXPECT_EQ(d.graphs[0].colour.Alpha(), 100);
    EXPECT_EQ(d.outlines, 1);
    EXPECT_EQ(r.viewer->Points().Count(), 190);
    ASSERT_EQ(d.fills.size(), 1u);
    EXPECT_EQ(d.fills[0].colour.Alpha(), 78);
    // 5 + 190 x 0.25 = 52.5 (ties to even), a column one pixel wide from the top to the bottom inside.
    EXPECT_EQ(d.fills[0].rect, (KRect{53, 1, 53, 98}));
    EXPECT_TRUE(d.texts.empty());
}

TEST(SignalGeneratorViewer, IndicatorPositionsAndDepthText) {
    struct Case {
        double position;
        bool shown;
        double depth;
        size_t texts;
    };
    const Case cases[] = {{0.25, true, 0.0, 0}, {2.25, true, 1e-8, 0}, {-0.5, false, 0.5, 1}};
    for (const Case& c : cases) {
        ViewerRig r(200, 100);
        r.generator.EditorHooks().SetHighlightPosition(c.position);
        r.generator.EditSettings().customSampleDepth = c.depth;
        // The render leaves a depth alone only while a custom sample is present.
        r.generator.Operations().customSamplePresent = 1;
        ColourRecorder& d = r.Paint();
        ASSERT_EQ(d.fills.size(), c.shown ? 1u : 0u) << c.position;
        if (c.shown) { EXPECT_EQ(d.fills[0].rect.left, 53) << c.position; }
        ASSERT_EQ(d.texts.size(), c.texts) << c.depth;
        if (c.texts != 0) { EXPECT_EQ(d.texts[0], "Custom sample depth: 50.0% f4"); }
    }
}

TEST(SignalGeneratorViewer, ASmallViewerDrawsNoCurve) {
    for (KPoint size : {KPoint{10, 100}, KPoint{200, 11}}) {
        ViewerRig r(size.x, size.y);
        r.generator.EditorHooks().SetHighlightPosition(0.5);
        ColourRecorder& d = r.Paint();
        EXPECT_EQ(d.lines.size(), 1u);
        EXPECT_TRUE(d.graphs.empty());
        EXPECT_EQ(d.outlines, 0);
        EXPECT_EQ(d.fills.size(), 1u);
    }
}

TEST(SignalGeneratorViewer, WheelStepsThePhase) {
    struct Case {
        int32_t delta;
        uint8_t modifiers;
        double change;
        bool used;
    };
    const Case cases[] = {{240, 0, 0.02, true},   {60, 0, 0.01, true}, {-1, 0, -0.01, true},
                          {-360, 0, -0.03, true}, {0, 0, 0.0, true},   {120, kModifierShift, 0.0, false}};
    for (const Case& c : cases) {
        ViewerRig r;
        r.generator.EditSettings().phase = 0.5;
        EXPECT_EQ(r.Wheel(c.delta, c.modifiers) != 0, c.used) << c.delta;
        EXPECT_NEAR(r.generator.EditSettings().phase, 0.5 + c.change, 1e-12) << c.delta;
    }
    ViewerRig r;
    r.generator.EditSettings().phase = 0.995;
    r.Wheel(240, 0);
    EXPECT_EQ(r.generator.EditSettings().phase, 1.0);
}

TEST(SignalGeneratorViewer, DragAndDoubleClickMoveThePhase) {
    ViewerRig r(200, 100);
    KInputEvent e;
    e.code = kInputLeftDown;
    e.x = 20;
    EXPECT_EQ(r.viewer->OnEvent(e), 1);
    EXPECT_TRUE(r.viewer->IsDraggingPhase());
    e.code = kInputMouseMove;
    e.x = 70;  // a quarter of the width
    r.viewer->OnEvent(e);
    EXPECT_NEAR(r.generator.EditSettings().phase, 0.25, 1e-12);
    e.x = 5000;
    r.viewer->OnEvent(e);
    EXPECT_EQ(r.generator.EditSettings().phase, 1.0);
    e.code = kInputLeftUp;
    r.viewer->OnEvent(e);
    EXPECT_FALSE(r.viewer->IsDraggingPhase());
    e.code = kInputLeftDoubleClick;
    r.viewer->OnEvent(e);
    EXPECT_EQ(r.generator.EditSettings().phase, 0.0);

    // Without a bound number the viewer only shows.
    KSignalGeneratorViewer display(r.window, KString("Display"), &r.generator, nullptr);
    display.SetSize(200, 100);
    e.code = kInputLeftDown;
    EXPECT_EQ(display.OnEvent(e), 0);
    KCursorImage* extra = nullptr;
    EXPECT_EQ(r.viewer->GetCursorAt(KPoint{10, 10}, extra), 12);
    EXPECT_NE(display.GetCursorAt(KPoint{10, 10}, extra), 12);
}

TEST(SignalGeneratorChangePath, AnOwnedGeneratorPostsOnceAndAFreeOneRendersAtOnce) {
    EditorRig r;
    KSignalGenerator& g = r.editor->Generator();
    EventLog log;
    g.ChangeEvent().AddHandler(&log, &EventLog::OnGenerator);
    int owner = 0;
    g.SetOwnerLink(&owner);
    g.EditSettings().value = 11.0;
    const float before = g.TableData()[1000];
    const KControlEventArgs edit{nullptr, r.editor->ShapeKnob()};
    r.editor->OnGeneratorSettingsChanged(edit);
    r.editor->OnGeneratorSettingsChanged(edit);
    EXPECT_EQ(g.ChangeEvent().PendingCount(), 1);
    EXPECT_EQ(g.GetChangedMark(), 1);
    EXPECT_EQ(g.GetShapeMark(), 0);
    EXPECT_EQ(g.TableData()[1000], before);
    EXPECT_EQ(r.changes, 2);

    // A generator that is not assignable, or has no owner, renders now.
    g.Flags().assignable = 0;
    r.editor->OnGeneratorSettingsChanged(edit);
    EXPECT_EQ(g.RenderSettings().value, 11.0);
    EXPECT_NE(g.TableData()[1000], before);
    EXPECT_EQ(g.ChangeEvent().PendingCount(), 1);
    g.ChangeEvent().RemoveReceiver(&log);
}

TEST(SignalGeneratorEditor, KeptWindowsAreReusedAndFreshOnesRecreated) {
    EditorRig r;
    const KMouseEventArgs click = ClickOn(nullptr);
    r.editor->ToggleAdvancedSettingsWindow(click);
    KSignalGeneratorAdvancedWindow* advanced = r.editor->AdvancedWindow();
    ASSERT_NE(advanced, nullptr);
    EXPECT_TRUE(advanced->IsVisibleInTree());
    r.editor->ToggleAdvancedSettingsWindow(click);
    EXPECT_EQ(r.editor->AdvancedWindow(), advanced);
    EXPECT_FALSE(advanced->IsVisibleInTree());
    r.editor->ToggleAdvancedSettingsWindow(click);
    EXPECT_EQ(r.editor->AdvancedWindow(), advanced);
    EXPECT_TRUE(advanced->IsVisibleInTree());

    // Every opening of the step sequencer takes a fresh backup: a new window.
    r.editor->ToggleStepSequencerWindow(click);
    KStepSequence* first = r.editor->StepSequencerWindow();
    ASSERT_NE(first, nullptr);
    r.editor->ToggleStepSequencerWindow(click);
    EXPECT_EQ(r.editor->StepSequencerWindow(), nullptr);
    r.editor->ToggleStepSequencerWindow(click);
    ASSERT_NE(r.editor->StepSequencerWindow(), nullptr);
    // A window closed by other means is replaced by the next click.
    r.editor->StepSequencerWindow()->OnCloseWindow();
    r.editor->ToggleStepSequencerWindow(click);
    ASSERT_NE(r.editor->StepSequencerWindow(), nullptr);
    EXPECT_TRUE(r.editor->StepSequencerWindow()->IsVisibleInTree());

    r.editor->ToggleHarmonicsGeneratorWindow(click);
    KHarmonicsGeneratorWindow* harmonics = r.editor->HarmonicsGeneratorWindow();
    ASSERT_NE(harmonics, nullptr);
    r.editor->ToggleHarmonicsGeneratorWindow(click);
    r.editor->ToggleHarmonicsGeneratorWindow(click);
    EXPECT_EQ(r.editor->HarmonicsGeneratorWindow(), harmonics);
    EXPECT_TRUE(harmonics->IsVisibleInTree());

    // The custom shape: open, close (deleted), open again: a new window whose
    // Cancel goes back to the shape of the third click.
    r.editor->ToggleCustomShapeEditorWindow(click);
    ASSERT_NE(r.editor->CustomShapeWindow(), nullptr);
    r.editor->ToggleCustomShapeEditorWindow(click);
    EXPECT_EQ(r.editor->CustomShapeWindow(), nullptr);
    KEnvelope& shape = r.editor->Generator().Operations().envelope;
    const int32_t points = shape.GetPointCount();
    r.editor->ToggleCustomShapeEditorWindow(click);
    ASSERT_NE(r.editor->CustomShapeWindow(), nullptr);
    EXPECT_EQ(r.editor->CustomShapeWindow()->Backup().GetPointCount(), points);

    // An edit in any window reaches the editor's change path.
    for (KControl* window : {static_cast<KControl*>(advanced), static_cast<KControl*>(harmonics),
                             static_cast<KControl*>(r.editor->CustomShapeWindow()),
                             static_cast<KControl*>(r.editor->StepSequencerWindow())}) {
        const int32_t before = r.changes;
        ExecuteOnChange(*window);
        EXPECT_EQ(r.changes, before + 1) << window->GetName().ToUtf8();
    }
}

TEST(SignalGeneratorEditor, ABarDrawnInTheHarmonicsGraphReachesTheGenerator) {
    EditorRig r;
    KSignalGenerator& g = r.editor->Generator();
    r.editor->OnConvertToHarmonicsClick(ClickOn(r.editor->ConvertButton()));
    KHarmonicsDisplay& display = r.editor->HarmonicsDisplay();
    EXPECT_EQ(r.editor->MagnitudesEditor()->GraphCount(), 1);
    EXPECT_EQ(display.levels.HarmonicCount(), 256);
    const float before = g.TableData()[700];
    const int32_t changes = r.changes;
    display.levels.SetHarmonic(*r.editor->MagnitudesEditor(), 2, 1.0);
    EXPECT_EQ(g.RenderShape().magnitudes[2], 1.0f);
    EXPECT_NE(g.TableData()[700], before);
    EXPECT_EQ(r.changes, changes + 1);
}

TEST(SignalGeneratorAdvancedWindow, HarmonicButtonsRunTheirEventWithTheIndex) {
    EditorRig r;
    KSignalGenerator& g = r.editor->Generator();
    KSignalGeneratorAdvancedWindow window(g, r.editor);
    EventLog log;
    g.EditorHooks().harmonicLevel.AddHandler(&log, &EventLog::OnLevel);
    g.EditorHooks().harmonicPhase.AddHandler(&log, &EventLog::OnPhase);
    window.ChangeEvent.AddHandler(&log, &EventLog::OnWindow);
    struct Case {
        int32_t harmonic;
        bool phase;
        int32_t tag;
    };
    for (const Case& c : {Case{5, true, 7}, Case{2, false, 0}, Case{8, false, 12}, Case{8, true, 13}}) {
        KValueButton* button = window.HarmonicButton(c.harmonic, c.phase);
        ASSERT_NE(button, nullptr);
        const int32_t slot = button->TagSlots().Find(KSignalGeneratorAdvancedWindow::kHarmonicTag);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(static_cast<int32_t>(button->TagSlots()[slot].value), c.tag);
        log.levels.clear();
        log.phases.clear();
        const int32_t before = log.windowChanges;
        ExecuteOnChange(*button);
        EXPECT_EQ(log.windowChanges, before + 1);
        EXPECT_EQ(c.phase ? log.phases : log.levels, std::vector<int32_t>{c.tag / 2});
        EXPECT_TRUE((c.phase ? log.levels : log.phases).empty());
    }
    // The fundamental resets to 100 %, the added harmonics to 0 %.
    g.Operations().fundamental = 0.3;
    g.EditSettings().harmonic[0] = 0.3;
    static_cast<KParameterControl*>(window.FindControl("1"))->GetValue()->ResetToDefault();
    window.HarmonicButton(2, false)->GetValue()->ResetToDefault();
    EXPECT_EQ(g.Operations().fundamental, 1.0);
    EXPECT_EQ(g.EditSettings().harmonic[0], 0.0);
    g.EditorHooks().harmonicLevel.RemoveReceiver(&log);
    g.EditorHooks().harmonicPhase.RemoveReceiver(&log);
    window.ChangeEvent.RemoveReceiver(&log);
}

TEST(SignalGeneratorAdvancedWindow, PositionSwitchAndSampleControls) {
    EditorRig r;
    KSignalGenerator& g = r.editor->Generator();
    {
        KSignalGeneratorAdvancedWindow window(g, r.editor);
        EXPECT_EQ(window.FindControl("Position"), nullptr);
        EXPECT_NE(window.FindControl("Interpolate10"), nullptr);
    }
    g.EditorHooks().SetHighlightPosition(0.0);
    KSignalGeneratorAdvancedWindow window(g, r.editor);
    EXPECT_NE(window.FindControl("Position"), nullptr);

    EXPECT_FALSE(window.DepthKnob()->IsEnabled());
    EXPECT_FALSE(window.ClearButton()->IsEnabled());
    KAudioSample sample;
    sample.Setup(1, 48000.0, 1000, true);
    for (int32_t i = 0; i < 1000; ++i) sample.GetChannel(0)[i] = static_cast<float>(std::sin(i * 0.0062831853));
    window.LoadSample(sample);
    EXPECT_EQ(g.Operations().customSamplePresent, 1);
    EXPECT_TRUE(window.DepthKnob()->IsEnabled());
    EXPECT_TRUE(window.ClearButton()->IsEnabled());
    window.OnClearSample(ClickOn(window.ClearButton()));
    EXPECT_EQ(g.Operations().customSamplePresent, 0);
    EXPECT_FALSE(window.DepthKnob()->IsEnabled());

    // "Scale" reaches 1000 %.
    KRangedValue* scale = static_cast<KParameterControl*>(window.FindControl("Scale"))->GetValue();
    EXPECT_EQ(scale->GetText().ToUtf8(), "100.0%");
    scale->SetNormalized(1.0);
    EXPECT_EQ(g.EditSettings().postScale, 10.0);
}

// The mode panels' help and the editor's help info ask for named texts. The
// product registers none (every name then reads empty); a product that does
// sees them, placeholders expanded.
TEST(SignalGeneratorEditor, NamedTextsFillThePanelsHelpWhereAProductRegistersThem) {
    const auto info = [](KSignalGeneratorEditor& editor) {
        KXmlNode node(KString("help"));
        editor.WriteHelpInfo(node);
        KString text;
        node.GetAttributeText(text, KXmlName("info"), KString("<absent>"));
        return text.ToUtf8();
    };
    {
        EditorRig r;
        EXPECT_TRUE(r.editor->NormalPanel()->GetHelp().IsEmpty());
        EXPECT_TRUE(r.editor->HarmonicsPanel()->GetHelp().IsEmpty());
        EXPECT_EQ(info(*r.editor), "");
        r.editor->SetHelp(KString("Shape. "));
        EXPECT_EQ(info(*r.editor), "Shape. ");
    }
    static const char* const kTexts[] = {"F_SignalGenerator_Normal",
                                         "Draw {{{F_Shape}}}.",
                                         "F_SignalGenerator_Harmonics",
                                         "Harmonic bars.",
                                         "F_SignalGenerator",
                                         " See the manual.",
                                         "F_Shape",
                                         "the shape",
                                         nullptr};
    RegisterNamedTexts(kTexts);
    {
        EditorRig r;
        EXPECT_EQ(r.editor->NormalPanel()->GetHelp().ToUtf8(), "Draw the shape.");
        EXPECT_EQ(r.editor->HarmonicsPanel()->GetHelp().ToUtf8(), "Harmonic bars.");
        r.editor->SetHelp(KString("Shape."));
        EXPECT_EQ(info(*r.editor), "Shape. See the manual.");
    }
    NamedTextTable().Clear();
}

TEST(SignalGeneratorEditor, ThePicture) {
    EditorRig r;
    KSignalGenerator& g = r.editor->Generator();
    g.EditSettings().value = 12.3;
    g.EditSettings().envelopeDepth = 0.5;
    g.EditorHooks().SetHighlightPosition(0.3);
    g.SyncShapeCopies();
    g.Update();
    r.window->SetClientControl(r.editor);
    r.window->RecalculateLayout();
    r.rig.Pump();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintControlTreePicture(*r.editor), "signal_generator_editor");
}

TEST(SignalGeneratorEditor, TheDescriptionTypeMakesAnEditor) {
    HeadlessWindowRig rig;
    KControl* window = rig.MakeWindow();
    KGuiTypeRegistry registry{KGuiTypeRegistry::Empty{}};
    RegisterSignalGeneratorEditor(registry);
    RegisterSignalGeneratorEditor(registry);
    EXPECT_EQ(registry.ElementCount(), 1);
    const KGuiElementFactory* factory = registry.FindElement(KString("SignalGeneratorEditor"));
    ASSERT_NE(factory, nullptr);
    KXmlNode element(KString("signalgeneratoreditor"));
    factory->Create(window, element, false);
    ASSERT_EQ(window->ChildCount(), 1);
    auto* editor = dynamic_cast<KSignalGeneratorEditor*>(window->Child(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetControlType(), kControlTypeDisplay);
}

TEST(SignalGeneratorEditor, TheWindowStateCarriesTheGenerator) {
    EditorRig r;
    r.editor->Generator().EditSettings().value = 7.25;
    r.editor->Generator().EditSettings().stepDepth = 0.4;
    KXmlNode state(KString("state"));
    EXPECT_TRUE(r.editor->SaveWindowState(state));
    ASSERT_NE(state.FindSubItem(KString("value")), nullptr);

    auto* other = new KSignalGeneratorEditor(r.window, KString("Other"));
    other->LoadWindowState(state);
    EXPECT_EQ(other->Generator().EditSettings().value, 7.25);
    EXPECT_EQ(other->Generator().RenderSettings().stepDepth, 0.4);
    EXPECT_EQ(other->ShapeKnob()->GetValue()->GetText().ToUtf8(), "75% More harmonics, 25% Disharmonics");
}

TEST(SignalGeneratorAdvancedWindow, EnableSwitchesTakeTheirControlsInAndOut) {
    EditorRig r;
    KSignalGenerator& g = r.editor->Generator();
    g.Operations().transformEnable = 1;
    KSignalGeneratorAdvancedWindow window(g, r.editor);
    EXPECT_FALSE(window.TransformationsPanel()->IsCollapsed());
    EXPECT_FALSE(window.FindControl("Offset")->IsEnabled());
    EXPECT_TRUE(window.ShapeTransformEditor()->Child(0)->IsEnabled());
    EXPECT_FALSE(window.AmplitudeTransformEditor()->Child(0)->IsEnabled());
    g.EditSettings().postEnable = 1;
    window.OnPostEnableChanged(KControlEventArgs{nullptr, window.PostProcessingPanel()});
    EXPECT_TRUE(window.FindControl("Offset")->IsEnabled());

    // Switched off again from its caption bar, the panel keeps that bar's
    // "Enable" button usable, so it can be switched back on.
    window.UpdateMinimalSize();
    KControl* enable = nullptr;
    for (const auto& item : window.PostProcessingPanel()->AttachedItems())
        if (item->name.ToUtf8() == "Enable") enable = FindCaptionButton(item.get());
    ASSERT_NE(enable, nullptr);
    g.EditSettings().postEnable = 0;
    window.OnPostEnableChanged(KControlEventArgs{nullptr, window.PostProcessingPanel()});
    EXPECT_FALSE(window.FindControl("Offset")->IsEnabled());
    EXPECT_TRUE(enable->IsEnabledInTree());

    // Both transformations off: the panel starts collapsed.
    g.Operations().transformEnable = 0;
    KSignalGeneratorAdvancedWindow folded(g, r.editor);
    EXPECT_TRUE(folded.TransformationsPanel()->IsCollapsed());
}
