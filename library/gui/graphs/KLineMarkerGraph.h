#pragma once
// Line markers: a value shown as a straight line across a graph editor's
// plot, dragged by the user: a vertical line for a value of the horizontal
// axis, a horizontal line for one of the vertical axis. A marker may carry
// its name as a caption, a small filled tag at the line. A drag changes the
// value in place and fires the graph's change event; with Ctrl it creeps
// (0.0002 of the axis per pixel) while the pointer is put back where it was.
//
// Grabbing: a press on the caption, or within the grab distance of the line
// (8 style units), takes the marker; the line keeps its offset to the
// pointer so that it does not jump.
#include "gui/graphs/KCurveGraph.h"

class KLineMarkerGraph : public KCurveGraph {
public:
    // 0 centred on the line, 255 before it (left, or below), 1 after it.
    static constexpr uint8_t kCaptionCentred = 0;
    static constexpr uint8_t kCaptionBefore = 255;
    static constexpr uint8_t kCaptionAfter = 1;

    void Paint(KGraphEditor& editor, KDrawer& drawer) override;
    int32_t OnMouse(KGraphEditor& editor, KInputEvent& event) override;
    int32_t GetCursor(KGraphEditor& editor, KPoint point, KCursorImage*& extra) override;

    // The value in axis units (a relative position of the graph's range) and back.
    virtual double ValueToPosition(double v) const { return v; }
    virtual double PositionToValue(double position) const { return position; }
    virtual KString FormatValue(KGraphEditor& editor, double v) = 0;

    bool IsVertical() const { return vertical_; }
    bool IsDragging() const { return dragPointer != -1; }
    const KRect& GetCaptionArea() const { return captionArea_; }

    // Where along the line the caption sits (0 start, 1 end) and on which side.
    double captionPlace = 0.0;
    uint8_t captionSide = kCaptionCentred;
    // 3 style units wide instead of one pixel.
    bool thickLine = false;
    // While dragging, the value's text as the editor's hint.
    bool showValueHint = true;

protected:
    explicit KLineMarkerGraph(bool vertical) : vertical_(vertical) {}

private:
    // The line's pixel across the plot (x for a vertical line, y otherwise).
    double LinePixel() const;
    bool Grabs(KGraphEditor& editor, KPoint point) const;
    void PaintCaption(KGraphEditor& editor, KDrawer& drawer, double line, KColor colour);

    bool vertical_;
    KPoint pressPoint_;
    int32_t grabOffset_ = 0;
    KRect captionArea_ = KRect::Empty();
};

// A value of the horizontal axis: plain (axis units, texts from a function
// of the marker) or a frequency (log10 of hertz, 20 Hz .. 20 kHz on the axis).
class KVerticalLineGraph : public KLineMarkerGraph {
public:
    using TextFunction = KString (*)(double value);

    explicit KVerticalLineGraph(bool frequency = false) : KLineMarkerGraph(true), frequency_(frequency) {}
    double ValueToPosition(double v) const override;
    double PositionToValue(double position) const override;
    // The frequency text of 10^v, or the text function's (the number itself without one).
    KString FormatValue(KGraphEditor& editor, double v) override;
    bool IsFrequency() const { return frequency_; }

    TextFunction textFunction = nullptr;

private:
    bool frequency_;
};

// A value of the vertical axis in axis units; its text is the editor's left axis text.
class KHorizontalLineGraph : public KLineMarkerGraph {
public:
    KHorizontalLineGraph() : KLineMarkerGraph(false) {}
    KString FormatValue(KGraphEditor& editor, double v) override;
};

// A level in dB: -80 dB at the bottom of the axis, 0 dB at the top.
class KLevelLineGraph : public KHorizontalLineGraph {
public:
    double ValueToPosition(double v) const override { return v * 0.0125 + 1.0; }
    double PositionToValue(double position) const override { return 80.0 * position - 80.0; }
};
