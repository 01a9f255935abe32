// The envelope graph as an object: construction, the link to its envelope,
// the view mapping, the grid divisions and the change notifications.
#include "gui/graphs/envelope/KEnvelopeGraph.h"

#include "core/locks/KLockGuard.h"
#include "gui/graphs/editor/KGraphEditor.h"

namespace {

// The grid of n divisions: n labels 1..n at (k - 1) / (n - 1).
bool IsGridDivision(int32_t n) { return n >= 3 && n <= 100; }

}  // namespace

KEnvelopeGraph::KEnvelopeGraph() {
    colorIndex = 1;
    customColor = 0x00FFFFFFu;
    alphaFactor = 1.0f;
    SetFlags(static_cast<uint8_t>((GetFlags() & 0x80u) | 0x73u));
    ResetPointers();
    gridX_.BuildCountLabels(0, 10, 1);
    gridY_.BuildCountLabels(0, 10, 1);
    CreateEnvelope();
    envelope_->Evaluate(evaluator_, false, true);
}

KEnvelopeGraph::~KEnvelopeGraph() {
    // The editor must not paint with our lock or scales once we are gone.
    if (KGraphEditor* editor = GetOwner()) {
        if (editor->paintLock == &gridLock_) editor->paintLock = nullptr;
        if (editor->xOverrideScale == &gridX_) editor->xOverrideScale = nullptr;
        if (editor->leftYOverrideScale == &gridY_) editor->leftYOverrideScale = nullptr;
    }
    envelope_ = nullptr;
    ownedEnvelope_.reset();
}

void KEnvelopeGraph::ResetPointers() {
    for (PointerState& state : pointers_) state.Reset();
}

// ---- the envelope

void KEnvelopeGraph::CreateEnvelope() { SetEnvelope(new KEnvelope(), true); }

void KEnvelopeGraph::SetEnvelope(KEnvelope* envelope, bool owns) {
    if (envelope == envelope_) {
        if (owns && !ownedEnvelope_) ownedEnvelope_.reset(envelope);
        if (!owns && ownedEnvelope_) (void)ownedEnvelope_.release();
        return;
    }
    std::unique_ptr<KEnvelope> old = std::move(ownedEnvelope_);
    envelope_ = envelope;
    if (owns) ownedEnvelope_.reset(envelope);
    // The old envelope goes last, after nothing refers to it any more.
    old.reset();
    evaluator_.Reset();
}

void KEnvelopeGraph::GetDefaultRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) {
    if (!envelope_) {
        KGraph::GetDefaultRange(xMinimum, xMaximum, yMinimum, yMaximum);
        return;
    }
    xMinimum = envelope_->minX;
    xMaximum = envelope_->maxX;
    yMinimum = envelope_->minY;
    yMaximum = envelope_->maxY;
}

// ---- view mapping and grid

void KEnvelopeGraph::OnViewChanged(KGraphEditor& editor) {
    if (!envelope_) return;
    KEnvelopeViewMapping& m = mapping_;
    m.minX = envelope_->minX;
    m.maxX = envelope_->maxX;
    m.minY = envelope_->minY;
    m.maxY = envelope_->maxY;
    const double dx = m.maxX - m.minX;
    const double dy = m.maxY - m.minY;
    const KRect& plot = editor.GetPlotRect();

    double start = m.minX, width = dx;
    if (HasFlag(0x20)) {
        start = m.minX + editor.ViewXStart() * dx;
        width = (editor.ViewXEnd() - editor.ViewXStart()) * dx;
    }
    const double plotWidth = static_cast<double>(plot.right) - plot.left;
    m.xOffset = -start;
    m.xOrigin = plot.left;
    m.xScale = plotWidth / width;
    m.xInvScale = width / plotWidth;

    start = m.minY;
    double height = dy;
    if (HasFlag(0x40)) {
        start = m.minY + editor.ViewYStart() * dy;
        height = (editor.ViewYEnd() - editor.ViewYStart()) * dy;
    }
    const double plotHeight = static_cast<double>(plot.top) - plot.bottom;
    m.yOffset = -start;
    m.yOrigin = plot.bottom;
    m.yScale = plotHeight / height;
    m.yInvScale = height / plotHeight;

    m.xNorm = 1.0 / dx;
    m.yNorm = 1.0 / dy;
    UpdateGrid(editor);
}

void KEnvelopeGraph::UpdateGrid(KGraphEditor& editor) {
    if (!editor.paintLock) editor.paintLock = &gridLock_;
    KLockGuard hold(*editor.paintLock);
    const int32_t nx = envelope_ ? envelope_->overrideUnitsX : 0;
    const int32_t ny = envelope_ ? envelope_->overrideUnitsY : 0;
    if (IsGridDivision(nx)) {
        gridX_.BuildCountLabels(1, nx, 1);
        editor.xOverrideScale = &gridX_;
    } else {
        editor.xOverrideScale = nullptr;
    }
    if (IsGridDivision(ny)) {
        gridY_.BuildCountLabels(1, ny, 1);
        editor.leftYOverrideScale = &gridY_;
    } else {
        editor.leftYOverrideScale = nullptr;
    }
}

// ---- notifications

void KEnvelopeGraph::FireEdit(int32_t index) {
    if (!envelope_) return;
    envelope_->AdvanceChangeCounter();
    lastNotifiedPoint_ = index;
    const KEventPayload payload{nullptr, this};
    envelope_->changeEvent.ExecuteImmediately(&payload);
}

void KEnvelopeGraph::NotifyEnvelopeChanged() { FireEdit(-1); }

void KEnvelopeGraph::NotifyChanged() { FireEdit(-1); }

void KEnvelopeGraph::NotifyPointChanged(int32_t index) { FireEdit(index); }

void KEnvelopeGraph::NotifyDragged(const PointerState& state) {
    if (!envelope_) return;
    const int32_t selected = envelope_->CountSelectedPoints();
    if (state.mode == DragLine || selected < 2) {
        FireEdit(state.index);
        if (state.mode == DragLine) FireEdit(state.index + 1);
        return;
    }
    // The list may change under a handler; walk it by index.
    for (int32_t i = 0; i < envelope_->GetPointCount(); ++i)
        if (envelope_->GetPoint(i).flags & kEnvelopePointSelected) FireEdit(i);
}

void KEnvelopeGraph::GetSelection(std::vector<KEnvelopePoint*>& list) {
    list.clear();
    if (!envelope_) return;
    KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
    KEnvelope::PointList& points = envelope_->GetPoints();
    for (int32_t i = 0; i < points.Count(); ++i)
        if (points[i]->flags & kEnvelopePointSelected) list.push_back(points[i]);
    if (list.empty())
        for (int32_t i = 0; i < points.Count(); ++i) list.push_back(points[i]);
}
