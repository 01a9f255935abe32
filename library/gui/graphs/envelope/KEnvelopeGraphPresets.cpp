// Help, stored state and presets of the envelope graph. Presets reach the
// envelope only through the KEnvelopeSource operations. A preset carries
// its ranges as "minx" ... "maxy"; loading keeps the target's ranges (the
// points are mapped onto them when the preset comes from outside), while a
// label's picture shows the preset as it was saved.
#include "core/locks/KLockGuard.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"
#include "gui/graphs/envelope/KEnvelopeGraphMenu.h"
#include "gui/manual/KManualWriter.h"
#include "io/xml/KXmlNode.h"

#include <memory>

namespace {

const char* const kEnvelopeHelpName = "Envelope graph";
const char* const kEnvelopeHelpText =
    "Envelope graph provides an extremely advanced way to edit any kind of shape that you can imagine. An envelope "
    "has a potentially unlimited number of points, connected by several types of curves with adjustable curvature "
    "(drag the dot in the middle of each arc) and the surroundings of each point can also be automatically smoothed "
    "using the smoothness (horizontal pull rod) control. You can also literally draw the shape in drawing mode "
    "(available via the main context menu).";
const char* const kEnvelopeHelpItems[] = {
    "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can move it "
    "(or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can set up its tension by "
    "dragging it. If there is a <i>line</i>, you can drag both edge points of it. If there is a <i>smoothing "
    "controller</i>, you can drag its size. Hold <control>Shift</control> to drag more precisely. Hold "
    "<control>Ctrl</control> to create a new point and to remove any points above or below.",
    "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
    "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be set. If "
    "there is a <i>smoothing controller</i>, zero size will be set.",
    "<control>Right mouse button</control> shows a context menu relevant to the object under the cursor or to the "
    "entire selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
    "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. It is "
    "the same as holding Ctrl and dragging using left mouse button.",
    "<control>Mouse wheel</control> over a point modifies its smoothing controller. If no point is selected, then "
    "all points are modified.",
    "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
};

// The mark on a tree's root that makes an envelope take the node's stored ranges.
constexpr uint8_t kRangesMark = KXmlNode::kFlagPreset;

KXmlNode& RootOf(KXmlNode& node) {
    KXmlNode* root = &node;
    while (root->GetParent()) root = root->GetParent();
    return *root;
}

void SetDoubleAttribute(KXmlNode& node, const char* name, double value) {
    KVariant v;
    v.SetDouble(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(name)), v);
}

// A label image that the label owns: the preset's picture.
class KEnvelopePreviewImage final : public KLabelDrawable {
public:
    explicit KEnvelopePreviewImage(std::unique_ptr<KBitmap> bitmap) : bitmap_(std::move(bitmap)) {}
    std::unique_ptr<KLabelDrawable> Clone() const override {
        return std::make_unique<KEnvelopePreviewImage>(std::make_unique<KBitmap>(*bitmap_));
    }
    void Paint(const KTextLabelData&, KDrawer& drawer, const KRect& rect, uint8_t alpha) override {
        KRect to{rect.left, rect.top, rect.left + bitmap_->Width() - 1, rect.top + bitmap_->Height() - 1};
        drawer.BitBlt(to, bitmap_.get(), KPoint{0, 0}, alpha, KDrawMode::AlphaBlend);
    }
    void GetSize(const KTextLabelData&, KDrawer&, int32_t& width, int32_t& height) override {
        width = bitmap_->Width();
        height = bitmap_->Height();
    }
    bool CanWrap(const KTextLabelData&) override { return false; }
    int32_t GetWidthForHeight(const KTextLabelData&, KDrawer&, int32_t) override { return bitmap_->Width(); }
    int32_t GetHeightForWidth(const KTextLabelData&, KDrawer&, int32_t, int32_t* outWidth) override {
        if (outWidth) *outWidth = bitmap_->Width();
        return bitmap_->Height();
    }
    int32_t GetMinimalWidth(const KTextLabelData&, KDrawer&) override { return bitmap_->Width(); }
    int32_t GetHeight(const KTextLabelData&, KDrawer&) override { return bitmap_->Height(); }
    const KBitmap& Bitmap() const { return *bitmap_; }

private:
    std::unique_ptr<KBitmap> bitmap_;
};

}  // namespace

// ---- help and state

void KEnvelopeGraph::GetHelp(KXmlNode& node) {
    if (!HasFlag(kTakesInput)) return;
    KVariant text;
    text.SetText(KString::FromLatin1(kEnvelopeHelpName));
    node.SetAttribute(KXmlName("controlname"), text);
    text.SetText(KString::FromLatin1(kEnvelopeHelpText));
    node.SetAttribute(KXmlName("control"), text);
    for (const char* item : kEnvelopeHelpItems)
        node.AddSubItem(KString("controlitem"))->Value().SetText(KString::FromLatin1(item));
}

bool KEnvelopeGraph::StoreState(KXmlNode& node) {
    if (!envelope_) return false;
    envelope_->Store(node, KStoreContext{1u}, false);
    return true;
}

void KEnvelopeGraph::LoadState(KXmlNode& node) {
    if (!envelope_) return;
    envelope_->Store(node, KStoreContext{0u}, true);
}

// ---- presets

bool KEnvelopeGraph::GetPresetLabel(KXmlNode& node, KString& label) { return KGraph::GetPresetLabel(node, label); }

bool KEnvelopeGraph::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (!KGraph::SavePreset(node, count, silent, name)) return false;
    KEnvelope* envelope = GetEnvelope();
    if (!envelope) return true;
    KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
    envelope->Store(node, KStoreContext{1u}, false);
    SetDoubleAttribute(node, "minx", envelope->minX);
    SetDoubleAttribute(node, "maxx", envelope->maxX);
    SetDoubleAttribute(node, "miny", envelope->minY);
    SetDoubleAttribute(node, "maxy", envelope->maxY);
    return true;
}

bool KEnvelopeGraph::LoadPreset(KXmlNode& node) {
    KEnvelope* envelope = GetEnvelope();
    if (!envelope) return true;
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        envelope->Store(node, KStoreContext{0u}, true);
    }
    NotifyEnvelopeChanged();
    return true;
}

bool KEnvelopeGraph::GetPresetLabel(KXmlNode& node, KTextLabel& label, KControl& control) {
    KEnvelope* envelope = GetEnvelope();
    if (!envelope) return true;
    KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
    KEnvelope preview;
    preview.minX = envelope->minX;
    preview.maxX = envelope->maxX;
    preview.minY = envelope->minY;
    preview.maxY = envelope->maxY;
    {
        // The mark is ours for this read only: a preset node read later for
        // loading must not find it.
        KXmlNode& root = RootOf(node);
        const uint8_t before = root.GetFlags();
        root.SetFlags(static_cast<uint8_t>(before | kRangesMark));
        try {
            preview.Store(node, KStoreContext{0u}, true);
        } catch (...) {
            root.SetFlags(before);
            throw;
        }
        root.SetFlags(before);
    }

    KStyleInterface* style = control.GetWindowStyle();
    const int32_t w = style->UnitsToPixelsX(48);
    const int32_t h = style->UnitsToPixelsY(48);
    auto bitmap = std::make_unique<KBitmap>(KSize{w, h});
    const KColor ground(control.GetStyleColor(4));
    bitmap->Fill(KColor::FromArgb(0, ground.Red(), ground.Green(), ground.Blue()));
    const uint32_t a1 = ((ground.Alpha() + 1u) * 32u) >> 8;
    const uint32_t a2 = ((a1 + 1u) * 255u) >> 8;
    const KColor frame = KColor::FromArgb(static_cast<uint8_t>(a2), ground.Red(), ground.Green(), ground.Blue());
    for (int32_t x = 0; x < w; ++x) bitmap->Row(0)[x] = bitmap->Row(h - 1)[x] = frame;
    for (int32_t y = 0; y < h; ++y) bitmap->Row(y)[0] = bitmap->Row(y)[w - 1] = frame;
    {
        KDrawerToKBitmap drawer(bitmap.get(), style, &control, 0);
        drawer.SetClipRect(KRect{0, 0, w - 1, h - 1});
        PaintEnvelopePreview(preview, drawer, KDrawMode::Overlay);
    }
    KTextLabelData& data = label.Edit();
    data.SetDrawable(std::make_unique<KEnvelopePreviewImage>(std::move(bitmap)));
    return true;
}

void PaintEnvelopePreview(const KEnvelope& envelope, KDrawer& drawer, KDrawMode mode) {
    const int32_t w = drawer.GetWidth();
    const int32_t h = drawer.GetHeight();
    if (w <= 2 || h <= 2) return;
    KEnvelopeEvaluator evaluator;
    envelope.Evaluate(evaluator, false, true);
    const int32_t n = w - 2;
    const double step = (envelope.maxX - envelope.minX) / n;
    const double span = envelope.maxY - envelope.minY;
    const KPen pen{drawer.GetStyleColor(1), 1, mode};
    for (int32_t k = 1; k <= n; ++k) {
        const double v = evaluator.ValueAt(envelope.minX + (k - 1) * step);
        const double y = (envelope.minY - v) * (h - 2) / span + (h - 2);
        drawer.LineToF(KPoint2D{static_cast<float>(k), static_cast<float>(y)}, pen);
    }
    drawer.EndLineStrip();
    evaluator.Reset();
}

void KEnvelopeGraph::WriteSubWindowHelp(KGraphEditor& editor, KManualWriter& writer) {
    if (GetDocumentationMode() == 2 || !envelope_) return;
    std::vector<KEnvelopePoint*> list;
    GetSelection(list);
    const KPoint origin{0, 0};
    KEnvelopeGraphMenu menu(&editor, this, &origin, list, true);
    menu.DocumentSubWindow(writer, KString(), 1);
}
