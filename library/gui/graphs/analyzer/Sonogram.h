#pragma once
// Sonogram: the spectrum's history as a scrolling picture in a graph
// editor: one pixel line per analysis frame, the newest at the bottom,
// frequency along the editor's horizontal view, each level shown through a
// five-colour map. Rows live in a ring of as many curves as the graph area
// is high; they are rendered into bitmaps of 64 lines each.
//
// Threads. The analysis thread announces frames (OnSpectrumFrame, with the
// channel's lock held) and the curve is fetched into a pending buffer under
// the sonogram's lock. The GUI thread paints: it moves the pending curves
// into rows under that lock; rows, bitmaps and indices belong to it alone.
// Clear may come from any thread (the analyzer's configuration): it only
// drops the pending curves and marks the picture for release, which the next
// paint carries out, so no thread frees what the painter is reading.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/graphs/analyzer/KSpectrumCurveGraph.h"
#include "multiband/analyzer/engine/KSpectrumListener.h"

// The colour of a display level 0..1 between the five gradient colours c0..c4
// (0xAARRGGBB): levels from 0.8 up give c4.
KColor SonogramColour(float level, const std::array<uint32_t, 5>& colours);

class Sonogram : public KSpectrumCurveGraph, public KSpectrumListener {
public:
    static constexpr int32_t kLinesPerBitmap = 64;
    static constexpr int32_t kMaxPending = 256;

    Sonogram();
    ~Sonogram() override;

    void Paint(KGraphEditor& editor, KDrawer& drawer) override;
    void ProcessCurve() override {}
    void NormalizeCurve() override {}
    void FetchCurve(float* /*curve*/) override {}
    // The sonogram never raises the common peak.
    float RefreshCurve() override { return 0.0f; }

    void OnSpectrumFrame(KSpectrumChannel& channel) override;
    void Clear();
    // Renders one row into its bitmap line (GUI thread).
    void CreateBitmap(KGraphEditor& editor, int32_t row);

    // The analyzer's "Colors"; unset: the defaults.
    const std::array<uint32_t, 5>* colours = nullptr;

    // GUI thread.
    int32_t RowCount() const { return rowCount_; }
    int32_t BitmapCount() const { return static_cast<int32_t>(bitmaps_.size()); }
    const KBitmap& BitmapAt(int32_t i) const { return *bitmaps_[static_cast<size_t>(i)]; }
    int32_t WriteIndex() const { return writeIndex_; }
    const float* Row(int32_t r) const { return rows_[static_cast<size_t>(r)].data(); }
    // Rows rendered since construction (a rebuild renders them all).
    int64_t RenderedRows() const { return rendered_; }
    int32_t PendingCount();

private:
    struct Stored {
        double slope = 0.0, gain = 0.0, widest = 0.0, narrowest = 0.0;
        double xmin = 0.0, xmax = 0.0, floor = 0.0;
        int32_t width = 0;
        std::array<uint32_t, 5> colours = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    };
    void ReleasePicture();
    const std::array<uint32_t, 5>& Colours() const;
    double Floor() const;

    std::vector<std::array<float, kPoints>> rows_;
    std::vector<std::unique_ptr<KBitmap>> bitmaps_;
    int32_t rowCount_ = 0;
    int32_t writeIndex_ = 0;
    int32_t renderIndex_ = 0;
    int64_t rendered_ = 0;
    Stored stored_;
    // The area of the current paint, for CreateBitmap.
    KRect area_ = KRect::Empty();

    // Under lock_: the pending curves, their count, whether frames are taken
    // and whether a clear waits for the painter.
    KCriticalSectionLock lock_;
    std::vector<std::unique_ptr<std::array<float, kPoints>>> pending_;
    int32_t pendingCount_ = 0;
    bool accepting_ = false;
    bool clearRequested_ = false;
};

// The analyzer's sonogram, fed by one channel's curve of kind 0.
class KAnalyzerSonogram : public Sonogram {
public:
    void FetchCurve(float* curve) override;
    KSpectrumChannel* channel = nullptr;
    int32_t kind = 0;
};
