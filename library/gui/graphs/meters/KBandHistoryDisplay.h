#pragma once
// KBandHistoryDisplay: a modulator's band display. It copies the two
// histories of a band history source (the smallest and the largest magnitude
// of each column) into buffers of its own and shows them in a graph editor as
// two curves, oldest column first, with the band between them filled. Its
// look ("Visible", "Alpha", "Color") and its level pair are the history
// display's.
//
// Threads: GUI only; the source is fed on the audio thread and only read
// here (Refresh), as every history display reads its source.
#include "core/containers/KAlignedArray.h"
#include "gui/controls/meters/displays/KHistoryDisplay.h"
#include "gui/graphs/KGraph.h"

class KBandHistorySource;

class KBandHistoryDisplay : public KHistoryDisplay {
public:
    explicit KBandHistoryDisplay(const KString& name);
    ~KBandHistoryDisplay() override;

    void SetBandSource(KBandHistorySource* source);
    KBandHistorySource* GetBandSource() const { return band_; }

    // Points both curves at the display's buffers and adds the graph to the
    // editor; the graph sets the editor's ranges when it is the first one.
    void AttachToEditor(KGraphEditor& editor);
    // Both histories at length n, copied and handed to the curves.
    void Refresh(int32_t length);

    KGraph& GetGraph() { return graph_; }

private:
    // The graph editor's layer of the display: the history graph mapped
    // onto the editor's plot and view.
    class BandGraph final : public KGraph {
    public:
        explicit BandGraph(KBandHistoryDisplay& display) : display_(display) {}
        void Paint(KGraphEditor& editor, KDrawer& drawer) override;

    private:
        KBandHistoryDisplay& display_;
    };

    KBandHistorySource* band_ = nullptr;
    BandGraph graph_;
    // After the graph, so that the buffers go first and the graph, which
    // leaves its editor, last.
    KAlignedBuffer<float> first_;
    KAlignedBuffer<float> second_;
};
