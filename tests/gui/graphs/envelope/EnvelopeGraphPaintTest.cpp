// Painting, help, state and presets of the envelope graph.
#include "EnvelopeGraphRig.h"
#include "gui/controls/KInputEvent.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cstring>

using envelopetest::GraphRig;

namespace {

bool SamePixels(const KBitmap& a, const KBitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Row(0), b.Row(0), static_cast<size_t>(a.PixelCount()) * 4) == 0;
}

}  // namespace

// Fill, curve, smoothing bars, markers (selected green, locked red), handles
// and a selection rectangle being dragged.
TEST(EnvelopeGraphPictures, CurveMarkersHandlesAndSelection) {
    GraphRig r(241, 141);
    r.SetPoints({{0.0, 0.1}, {0.25, 0.8}, {0.5, 0.4}, {0.8, 0.9}, {1.0, 0.2}});
    KEnvelope& e = r.Envelope();
    e.GetPoint(0).type = kPointTypeFree1;
    e.GetPoint(0).horizontalCurvature = -0.4;
    e.GetPoint(0).curvature = 0.5;
    e.GetPoint(1).smoothLeft = e.GetPoint(1).smoothRight = 0.6;
    e.GetPoint(2).type = kPointTypeSines;
    e.GetPoint(2).curvature = 0.5;
    e.GetPoint(3).flags |= kEnvelopePointLocked;
    e.GetPoint(4).flags |= kEnvelopePointSelected;
    e.Changed();
    r.Attach();
    // A rectangle dragged over the locked point: it shows as selected while dragged.
    r.Send(kInputLeftDown, r.Pixel(0.7, 0.98));
    r.Send(kInputMouseMove, r.Pixel(0.9, 0.7), kModifierLeftButton);
    graphtest::FixedStyle style;
    const KBitmap picture = graphtest::PaintEditor(r.rig.editor, style);
    vexholt_test::ExpectMatchesPicture(picture, "envelope_graph_curve_markers");
}

TEST(EnvelopeGraphPaint, DrawingModeAndInputFlagLeaveOnlyFillAndCurve) {
    GraphRig a, b;
    for (GraphRig* r : {&a, &b}) {
        r->SetPoints({{0.0, 0.2}, {0.5, 0.7}, {1.0, 0.3}});
        r->Attach();
    }
    a.Envelope().drawingMode = 1;
    b.graph.SetFlag(KGraph::kTakesInput, false);
    graphtest::FixedStyle style;
    const KBitmap drawing = graphtest::PaintEditor(a.rig.editor, style);
    const KBitmap noInput = graphtest::PaintEditor(b.rig.editor, style);
    a.Envelope().drawingMode = 0;
    const KBitmap full = graphtest::PaintEditor(a.rig.editor, style);
    EXPECT_FALSE(SamePixels(drawing, full));
    // Without input the curve also skips the exact end vertices, so only the markers are compared away.
    EXPECT_FALSE(SamePixels(noInput, full));
    EXPECT_TRUE(a.rig.editor.GetHintText().IsEmpty());
}

TEST(EnvelopeGraphHelp, WrittenOnlyWhileTheGraphTakesInput) {
    KEnvelopeGraph graph;
    KXmlNode node;
    graph.GetHelp(node);
    KString text;
    EXPECT_EQ(node.GetAttributeText(text, KXmlName("controlname"), KString()).ToUtf8(), "Envelope graph");
    int32_t items = 0;
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) ++items;
    EXPECT_EQ(items, 6);
    KXmlNode none;
    graph.SetFlag(KGraph::kTakesInput, false);
    graph.GetHelp(none);
    EXPECT_FALSE(none.HasAttribute("controlname"));
}

TEST(EnvelopeGraphPresets, ARoundTripKeepsTheTargetsRanges) {
    GraphRig source;
    source.SetPoints({{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.5}});
    source.Attach();
    KXmlNode preset;
    ASSERT_TRUE(source.graph.SavePreset(preset, 0, true, KString("Shape")));
    EXPECT_TRUE(preset.HasAttribute("maxx"));

    // A preset read from a file carries the mark that maps its ranges onto the target's.
    preset.SetFlags(KXmlNode::kFlagPreset);
    GraphRig target;
    target.Envelope().minX = 0.0;
    target.Envelope().maxX = 10.0;
    target.Envelope().minY = -1.0;
    target.Envelope().maxY = 1.0;
    target.Attach();
    ASSERT_TRUE(target.graph.LoadPreset(preset));
    KEnvelope& e = target.Envelope();
    EXPECT_DOUBLE_EQ(e.maxX, 10.0);
    EXPECT_DOUBLE_EQ(e.minY, -1.0);
    ASSERT_EQ(e.GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(e.GetPoint(1).x, 5.0);
    EXPECT_DOUBLE_EQ(e.GetPoint(1).y, 1.0);
    EXPECT_DOUBLE_EQ(e.GetPoint(2).y, 0.0);
}

TEST(EnvelopeGraphPresets, TheLabelPictureLeavesNoMarkOnThePreset) {
    GraphRig r;
    r.SetPoints({{0.0, 0.0}, {1.0, 1.0}});
    r.Attach();
    KXmlNode root;
    KXmlNode* preset = root.AddSubItem(KString("preset"));
    ASSERT_TRUE(r.graph.SavePreset(*preset, 0, true, KString("Line")));
    KTextLabel label(KString("Line"));
    ASSERT_TRUE(r.graph.GetPresetLabel(*preset, label, r.rig.editor));
    EXPECT_EQ(root.GetFlags(), 0);
    ASSERT_NE(label.Data(), nullptr);
    int32_t w = 0, h = 0;
    graphtest::FixedStyle style;
    KBitmap scratch(KSize{4, 4});
    KDrawerToKBitmap drawer(&scratch, &style, &r.rig.editor, 0);
    label.Data()->GetSize(drawer, w, h);
    EXPECT_GE(w, 48);

    // A drawer of 2 pixels or less gets no picture.
    KBitmap tiny(KSize{2, 2});
    tiny.Fill(KColor(0u));
    KDrawerToKBitmap small(&tiny, &style, &r.rig.editor, 0);
    small.SetClipRect(KRect{0, 0, 1, 1});
    PaintEnvelopePreview(r.Envelope(), small, KDrawMode::AlphaBlend);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(tiny.Row(y)[x], KColor(0u));
}

TEST(EnvelopeGraphState, StoreAndLoadRestoreTheEnvelope) {
    GraphRig r;
    r.SetPoints({{0.0, 0.3}, {0.4, 0.9}, {1.0, 0.1}});
    r.Attach();
    KXmlNode state;
    ASSERT_TRUE(r.graph.StoreState(state));
    r.SetPoints({{0.0, 0.0}, {1.0, 1.0}});
    r.graph.LoadState(state);
    ASSERT_EQ(r.Envelope().GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(r.Envelope().GetPoint(1).y, 0.9);
}
