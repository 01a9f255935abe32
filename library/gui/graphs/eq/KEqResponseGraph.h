#pragma once
// The EQ's frequency response in its graph: KEqShapeGraph takes a private
// copy of the EQ's filters at every paint (KEqResponseSnapshot::TryTakeFrom:
// a short hold of the lock, never a wait the audio thread could feel, and no
// filter rebuild on this thread) and evaluates the response from the copy
// without any lock; KEqResponseGraph maps it to pixels and draws the curve
// with its fill, one evaluation per visible pixel column.
//
// The EQ's filters are rebuilt by the thread that processes it (the next
// block after a change); until then the graph shows the filters as built.
#include "dsp/eq/response/KEqResponseSnapshot.h"
#include "gui/drawing/KDrawer.h"
#include "gui/graphs/KGraph.h"

#include <array>
#include <cstdint>

class KEqShapeProcessor;
struct KEqBand;

class KEqShapeGraph : public KGraph {
public:
    // Takes the snapshot; draws nothing.
    void Paint(KGraphEditor& editor, KDrawer& drawer) override;
    // Renews the copy when the owner is set up (rate of 1 Hz or more) and
    // its lock is free; false when the previous copy stays.
    bool TakeSnapshot();
    // dB at x (log10 Hz) for the graph's channel, from the copy.
    double GetResponse(double x) const { return ::GetResponse(snapshot_, x); }
    const KEqResponseSnapshot& Snapshot() const { return snapshot_; }

    KEqShapeProcessor* owner = nullptr;
    int32_t channel = 0;
    const KEqBand* soloBand = nullptr;

protected:
    KEqResponseSnapshot snapshot_;
};

// The fill colour of a column: nine rainbow stops over the width.
class KEqGradientColors : public KColorSource {
public:
    static constexpr std::array<uint32_t, 9> kStops = {0xFF500000u, 0xFFFF0000u, 0xFFFF7600u, 0xFFFFE600u, 0xFF17B82Fu,
                                                       0xFF02DCF8u, 0xFF1D0298u, 0xFF8F2FE6u, 0xFFB40AEEu};
    // base: the graph colour; stopAlpha replaces every stop's alpha.
    KEqGradientColors(KColor base, uint8_t stopAlpha);
    bool IsSingleColor() const override { return true; }
    void GetColor(KColor& out, float position) const override { out = ColorAt(position); }
    void GetFillColor(KColor& out, float) const override { out = base_; }
    void ScaleAlpha(float factor) override;
    KColor ColorAt(double position) const;

private:
    KColor base_;
    std::array<KColor, 9> stops_;
};

class KEqResponseGraph : public KEqShapeGraph {
public:
    static constexpr uint8_t kSplitFill = 0x01;

    void Paint(KGraphEditor& editor, KDrawer& drawer) override;
    void OnViewChanged(KGraphEditor& editor) override;

    // The vertical bounds: -r..r (r from rangeValue, 24 without one) when
    // symmetricRange is set, else the two integer bounds.
    void GetYBounds(double& yMinimum, double& yMaximum) const;
    double ToPixelX(double x) const { return (x + xOffset_) * xScale_ + xOrigin_; }
    double ToPixelY(double y) const { return (y + yOffset_) * yScale_ + yOrigin_; }
    double ToValueX(double px) const { return (px - xOrigin_) * xInverse_ - xOffset_; }
    double ToValueY(double py) const { return (py - yOrigin_) * yInverse_ - yOffset_; }
    // The curve of the last paint: one point per column.
    const KArray<KPoint2D>& Curve() const { return upper_; }

    double xBounds[2] = {1.3010299956639813, 4.301029995663981};
    bool symmetricRange = true;
    const double* rangeValue = nullptr;
    int32_t rangeBounds[2] = {-60, 20};
    float lineAlpha = 1.0f;
    int32_t lineWidth = 2;  // style units
    float fillAlpha = 0.3f;
    uint8_t curveFlags = 0;
    double baseline = 0.0;  // dB
    bool gradientFill = false;
    float gradientAlpha = 1.0f;

private:
    double xOffset_ = 0.0, xScale_ = 1.0, xInverse_ = 1.0, xOrigin_ = 0.0;
    double yOffset_ = 0.0, yScale_ = -1.0, yInverse_ = -1.0, yOrigin_ = 0.0;
    KArray<KPoint2D> upper_;
    KArray<KPoint2D> lower_;
};
