#include "gui/graphs/editor/KGraphEditor.h"

#include "core/text/formatting/KValueText.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/containers/KZoomer.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/windows/KGpuSettings.h"

#include <algorithm>
#include <cmath>

// KCornerLayout: two controls along the bottom and the right edge of their
// owner's client area, meeting at the bottom-right corner without
// overlapping: the first control added takes the bottom strip (as high as
// it is, as wide as the area less the right strip), the second the right
// strip (as wide as it is). Hidden controls take no room.

class KCornerLayout : public KLayout {
public:
    explicit KCornerLayout(KControl* owner) : KLayout(owner) {}
    void Place(KRect& rect, KControl* owner) override;
    void Measure(KControl* owner, KLayoutMeasure& measure) override;
    uint8_t GetResizableFlags() const override { return 3; }
    KLayout* CloneFor(KControl* owner, const ControlMap& map) const override;

private:
    KSize Strips() const;
};

namespace {

KSize OuterSizeOf(const KControl* control) {
    if (!control || !control->IsVisible()) return KSize{0, 0};
    const KSize size = control->GetEffectiveSize();
    const KPoint border = control->GetEffectiveBorder();
    return KSize{std::max(control->GetMinimalWidth(), size.width) + 2 * border.x,
                 std::max(control->GetMinimalHeight(), size.height) + 2 * border.y};
}

}  // namespace

KSize KCornerLayout::Strips() const {
    const KControl* bottom = items_.size() > 0 ? items_[0] : nullptr;
    const KControl* right = items_.size() > 1 ? items_[1] : nullptr;
    return KSize{OuterSizeOf(right).width, OuterSizeOf(bottom).height};
}

void KCornerLayout::Place(KRect& rect, KControl*) {
    const KSize strips = Strips();
    if (!items_.empty() && items_[0]->IsVisible())
        items_[0]->PlaceInRect(
            KRect{rect.left, rect.bottom - strips.height + 1, rect.right - strips.width, rect.bottom});
    if (items_.size() > 1 && items_[1]->IsVisible())
        items_[1]->PlaceInRect(KRect{rect.right - strips.width + 1, rect.top, rect.right, rect.bottom - strips.height});
    rect.right -= strips.width;
    rect.bottom -= strips.height;
}

void KCornerLayout::Measure(KControl*, KLayoutMeasure& measure) {
    const KSize strips = Strips();
    measure.extent.width += strips.width;
    measure.extent.height += strips.height;
}

KLayout* MakeCornerLayout(KControl* owner) { return new KCornerLayout(owner); }

KLayout* KCornerLayout::CloneFor(KControl* owner, const ControlMap& map) const {
    auto* copy = new KCornerLayout(owner);
    copy->AddMappedControls(*this, map);
    return copy;
}

namespace {

// The plain child that paints one graph on its own while the software
// drawer paints the window: the graph keeps painting in editor coordinates.
class KGraphOverlay final : public KControl {
public:
    KGraphOverlay(KGraphEditor* editor, KGraph* graph) : KControl(editor, KString()), editor_(editor), graph_(graph) {
        SetControlType(kControlTypeNoBackground);
        SetStateBit(4, 2, true);  // placed in the editor's own frame, not its client area
        SetStateBit(5, 3, true);  // mouse events stay with the editor
    }
    void PaintContent(KDrawer& drawer) override {
        const KPoint at = GetPosition();
        KPlainOffsetDrawer shifted(drawer, KPoint{-at.x, -at.y}, drawer.GetClipRect());
        graph_->Paint(*editor_, shifted);
    }

private:
    KGraphEditor* editor_;
    KGraph* graph_;
};

}  // namespace

KString& FormatTimeLabel(KString& out, const KGraphEditor*, double value) {
    out = FormatTimeMs(value);
    return out;
}

void KGraphEditorBase::Reset() {
    KControl::Reset();
    KControlEventArgs args{nullptr, this};
    OnReset.ExecuteImmediately(&args);
}

bool KGraphEditorBase::WriteSubWindowHelp(KManualWriter& writer) {
    KManualEventArgs args{nullptr, this, &writer};
    return OnWriteSubWindowHelp.ExecuteImmediately(&args);
}

// ---- construction

KGraphEditor::KGraphEditor(KControl* parent, const KString& name) : KGraphEditorBase(parent, name) {
    SetControlType(kControlTypeDisplay);
    auto* corners = new KCornerLayout(this);
    // Option bits of our zoomer differ: 0 keeps it zooming by itself.
    xZoomer_ = new KZoomer(this, KString("ZoomerX"), 1, 0.0, 1.0, 0, 1e-8);
    yZoomer_ = new KZoomer(this, KString("ZoomerY"), 2, 0.0, 1.0, 0, 1e-8);
    xZoomer_->ChangeEvent.AddHandler(this, &KGraphEditor::OnZoomerChange);
    yZoomer_->ChangeEvent.AddHandler(this, &KGraphEditor::OnZoomerChange);
    corners->AddControl(xZoomer_);
    corners->AddControl(yZoomer_);
}

KGraphEditor::~KGraphEditor() {
    for (KGraph* graph : graphs_)
        if (graph->owner_ == this) {
            graph->owner_ = nullptr;
            graph->overlay_ = nullptr;  // goes with the editor's children
        }
    graphs_.clear();
}

// ---- graphs

void KGraphEditor::AddGraph(KGraph* graph, bool fit) {
    if (!graph) return;
    graphs_.push_back(graph);
    graph->owner_ = this;
    if (fit && graphs_.size() == 1) graph->GetDefaultRange(xRange[0], xRange[1], leftYRange[0], leftYRange[1]);
    if (graph->HasFlag(KGraph::kOwnLayer) && GpuSettings().enable == 0 && !graph->overlay_)
        graph->overlay_ = new KGraphOverlay(this, graph);
    graph->OnViewChanged(*this);
    Invalidate();
}

void KGraphEditor::RemoveGraph(KGraph* graph) {
    const auto found = std::find(graphs_.begin(), graphs_.end(), graph);
    if (found == graphs_.end()) return;
    graph->owner_ = nullptr;
    delete graph->overlay_;
    graph->overlay_ = nullptr;
    graphs_.erase(found);
}

// ---- formatters and hint

void KGraphEditor::SetXLabelFormatter(KLabelFormatter f) { xFormatter_ = f ? f : FormatPercentLabel; }
void KGraphEditor::SetLeftYLabelFormatter(KLabelFormatter f) { leftFormatter_ = f ? f : FormatPercentLabel; }
void KGraphEditor::SetRightYLabelFormatter(KLabelFormatter f) { rightFormatter_ = f ? f : FormatPercentLabel; }
void KGraphEditor::SetHintFormatter(KHintFormatter f) { hintFormatter_ = f ? f : DefaultHintText; }

KString KGraphEditor::FormatXValue(double value) const {
    KString out;
    return xFormatter_(out, this, value);
}

KString KGraphEditor::FormatYValue(double value) const {
    KString out;
    return leftFormatter_(out, this, value);
}

KString KGraphEditor::FormatRightYValue(double value) const {
    KString out;
    return rightFormatter_(out, this, value);
}

KString& KGraphEditor::DefaultHintText(KString& out, const KGraphEditor* editor, const double* xy) {
    out = editor->FormatXValue(xy[0]) + KString("\n") + editor->FormatYValue(xy[1]);
    return out;
}

void KGraphEditor::SetHint(const KString& text, uint32_t colour) {
    hintText_ = text;
    hintColor = colour;
    hintPosition = KPoint{kUnsetHintPosition, kUnsetHintPosition};
}

// ---- view

KValueReference& KGraphEditor::ViewReference(int32_t index) {
    switch (index) {
    case 0: return xStart_;
    case 1: return xEnd_;
    case 2: return yStart_;
    default: return yEnd_;
    }
}

double KGraphEditor::RelativeToPixelX(double x) const {
    const double span = xEnd_.Get() - xStart_.Get();
    return plot_.left + (span != 0.0 ? (x - xStart_.Get()) * (plot_.right - plot_.left) / span : 0.0);
}

double KGraphEditor::RelativeToPixelY(double y) const {
    const double span = yEnd_.Get() - yStart_.Get();
    return plot_.bottom - (span != 0.0 ? (y - yStart_.Get()) * (plot_.bottom - plot_.top) / span : 0.0);
}

double KGraphEditor::PixelToRelativeX(double px) const {
    const int32_t w = plot_.right - plot_.left;
    return xStart_.Get() + (w != 0 ? (xEnd_.Get() - xStart_.Get()) * (px - plot_.left) / w : 0.0);
}

double KGraphEditor::PixelToRelativeY(double py) const {
    const int32_t h = plot_.bottom - plot_.top;
    return yStart_.Get() + (h != 0 ? (yEnd_.Get() - yStart_.Get()) * (plot_.bottom - py) / h : 0.0);
}

void KGraphEditor::BindViewRange(KGraphView& view) {
    xStart_.Bind(&view.MinX);
    xEnd_.Bind(&view.MaxX);
    yStart_.Bind(&view.MinY);
    yEnd_.Bind(&view.MaxY);
    xZoomer_->BindZoomLock(&view.LX);
    yZoomer_->BindZoomLock(&view.LY);
    UpdateRectangles();
}

void KGraphEditor::SetPlainDisplay() {
    displayFlags &= static_cast<uint8_t>(~(kZoomX | kZoomY | kXLabels | kLeftLabels | kRightLabels));
    axisFlags &= static_cast<uint8_t>(~kAxisLines);
    xZoomer_->SetVisible(false);
    yZoomer_->SetVisible(false);
}

void KGraphEditor::NotifyGraphsOfView() {
    for (size_t i = 0; i < graphs_.size(); ++i) graphs_[i]->OnViewChanged(*this);
}

void KGraphEditor::SyncViewFromZoomers() {
    xStart_.Set(xZoomer_->GetPosition());
    xEnd_.Set(xZoomer_->GetPosition() + xZoomer_->GetLength());
    yStart_.Set(1.0 - (yZoomer_->GetLength() + yZoomer_->GetPosition()));
    yEnd_.Set(1.0 - yZoomer_->GetPosition());
    Refresh();
    NotifyGraphsOfView();
}

void KGraphEditor::OnZoomerChange(const KControlEventArgs&) { SyncViewFromZoomers(); }

void KGraphEditor::SetZoomersFromView() {
    // Setting the zoomers from the view is no change of the view: no event.
    const bool zoomX = (displayFlags & kZoomX) != 0, zoomY = (displayFlags & kZoomY) != 0;
    xZoomer_->SetVisible(zoomX);
    yZoomer_->SetVisible(zoomY);
    if (zoomX) xZoomer_->SetRange(0.0, 1.0, xStart_.Get(), xEnd_.Get() - xStart_.Get(), false);
    if (zoomY) yZoomer_->SetRange(0.0, 1.0, 1.0 - yEnd_.Get(), yEnd_.Get() - yStart_.Get(), false);
}

// ---- layout

KGraphEditor::Margins KGraphEditor::ComputeMargins() const {
    Margins m;
    if (!(axisFlags & kAxisLines) && !(displayFlags & (kXLabels | kLeftLabels | kRightLabels))) return m;
    KStyleInterface* style = GetWindowStyle();
    m.left = m.top = m.right = m.bottom = 5;
    if (displayFlags & kXLabels) m.bottom += style->UnitsToPixelsY(12);
    if (displayFlags & kLeftLabels) m.left += style->UnitsToPixelsX(36);
    if (displayFlags & kRightLabels) m.right += style->UnitsToPixelsX(36);
    return m;
}

KRect KGraphEditor::ControlRect() const {
    const KSize size = GetEffectiveSize();
    return KRect{0, 0, size.width - 1, size.height - 1};
}

void KGraphEditor::UpdatePlotRect() {
    const Margins m = ComputeMargins();
    const KRect client = GetClientRect().IsEmpty() ? ControlRect() : GetClientRect();
    plot_ = KRect{client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom};
    frame_ = KRect{plot_.left - 2, plot_.top - 2, plot_.right + 2, plot_.bottom + 2};
    const KRect whole = ControlRect();
    overlayRect_ = KRect{plot_.left - 2, whole.top, whole.right, plot_.bottom + 2};
    SetZoomersFromView();
    for (size_t i = 0; i < graphs_.size(); ++i) {
        KGraph* graph = graphs_[i];
        graph->OnViewChanged(*this);
        if (KControl* overlay = graph->overlay_) {
            overlay->SetPosition(KPoint{overlayRect_.left, overlayRect_.top});
            overlay->SetSize(overlayRect_.right - overlayRect_.left + 1, overlayRect_.bottom - overlayRect_.top + 1);
        }
    }
}

void KGraphEditor::UpdateRectangles() {
    // The strips of hidden zoomers go to the plot in this same layout.
    xZoomer_->SetVisible((displayFlags & kZoomX) != 0);
    yZoomer_->SetVisible((displayFlags & kZoomY) != 0);
    KControl::UpdateRectangles();
    UpdatePlotRect();
}

void KGraphEditor::Refresh() {
    Invalidate();
    UpdatePlotRect();
}

void KGraphEditor::GetContentSize(KSize& size) {
    int32_t width = 0, height = 0;
    for (KGraph* graph : graphs_) {
        const KSize s = graph->GetMinimalSize(*this);
        width = std::max(width, s.width);
        height = std::max(height, s.height);
    }
    const Margins m = ComputeMargins();
    // The label spacing stands in as pixels here: a plot that shows two labels.
    size.width = m.left + m.right + std::max(width, xLabelSpacing);
    size.height = m.top + m.bottom + std::max(height, 30);
}

void KGraphEditor::Reset() {
    KGraphEditorBase::Reset();
    for (size_t i = 0; i < graphs_.size(); ++i) graphs_[i]->Reset(*this);
}

// ---- snapping

double KGraphEditor::Snap(std::vector<double>& list, bool& sorted, double value) {
    if (list.empty()) return value;
    if (!sorted) {
        list.push_back(0.0);
        list.push_back(1.0);
        std::sort(list.begin(), list.end());
        sorted = true;
    }
    // The neighbours around the value; outside the list its two end values.
    const auto upper = std::lower_bound(list.begin(), list.end(), value - 1e-10);
    size_t i = static_cast<size_t>(upper - list.begin());
    if (i == 0) i = 1;
    if (i >= list.size()) i = list.size() - 1;
    const double below = list[i - 1], above = list[i];
    return value - below < above - value ? below : above;
}

double KGraphEditor::SnapX(double x) { return Snap(xSnap_, xSnapSorted_, x); }
double KGraphEditor::SnapY(double y) { return Snap(ySnap_, ySnapSorted_, y); }
