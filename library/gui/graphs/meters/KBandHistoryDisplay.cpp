#include "gui/graphs/meters/KBandHistoryDisplay.h"

#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/meters/KBandHistorySource.h"

KBandHistoryDisplay::KBandHistoryDisplay(const KString& name) : KHistoryDisplay(name), graph_(*this) {
    graph_.SetName(name);
}

KBandHistoryDisplay::~KBandHistoryDisplay() = default;

void KBandHistoryDisplay::SetBandSource(KBandHistorySource* source) {
    band_ = source;
    SetSource(source);
}

void KBandHistoryDisplay::AttachToEditor(KGraphEditor& editor) {
    KHistoryGraph& curves = Graph();
    curves.SetHistory(first_.Data(), first_.Count(), 0);
    curves.SetSecondHistory(second_.Data(), second_.Count(), 0);
    curves.secondCurve = true;
    editor.AddGraph(&graph_, true);
}

void KBandHistoryDisplay::Refresh(int32_t length) {
    if (band_ == nullptr) return;
    band_->SetHistoryLength(length);
    int32_t firstPosition = 0, secondPosition = 0;
    band_->GetHistory(first_, firstPosition);
    band_->GetSecondHistory(second_, secondPosition);
    // The copies may have moved the buffers.
    KHistoryGraph& curves = Graph();
    curves.SetHistory(first_.Data(), first_.Count(), firstPosition);
    curves.SetSecondHistory(second_.Data(), second_.Count(), secondPosition);
    curves.CopyHistory();
}

void KBandHistoryDisplay::BandGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    KHistoryGraphView view;
    view.plot = editor.GetPlotRect();
    // The curves span the editor's whole data area; the view picks a part
    // of it (from start, as far as end).
    view.followsZoomX = view.followsZoomY = true;
    view.scrollX = editor.ViewXStart();
    view.zoomX = editor.ViewXEnd();
    view.scrollY = editor.ViewYStart();
    view.zoomY = editor.ViewYEnd();
    KHistoryGraph& curves = display_.Graph();
    display_.ApplyToGraph();
    curves.OnViewChanged(view);
    curves.Paint(drawer, view.plot);
}
