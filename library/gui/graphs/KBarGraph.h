#pragma once
// KBarGraph: the mouse input of a bar chart in a graph editor, one bar per
// entry along X: drawing across the bars (quantised to a number of levels
// when asked), a fine adjustment of one bar with Ctrl held (the pointer goes
// back to where it was pressed, so the drag can go on), and on the right
// button a reset or a small menu with the default value. How many bars
// there are, what they hold and what setting one means (the events, the
// repaint) is the derived graph's; so is painting.
#include "gui/graphs/KGraph.h"

#include <array>
#include <cstdint>

class KBarGraph : public KGraph {
public:
    static constexpr int32_t kPointerCount = 16;

    int32_t OnMouse(KGraphEditor& editor, KInputEvent& event) override;
    int32_t GetCursor(KGraphEditor& editor, KPoint point, KCursorImage*& extra) override;

    double minimum;
    double maximum = 1.0;
    double defaultValue = 0.0;
    int32_t levels = 1;

    // Swaps what the right button does with and without Ctrl; off unless a
    // user asks for it.
    static bool swapRightClick;

protected:
    explicit KBarGraph(double minimumValue) : minimum(minimumValue) {}

    virtual int32_t BarCount() const = 0;
    virtual double BarValue(int32_t index) const = 0;
    virtual void SetBar(KGraphEditor& editor, int32_t index, double value) = 0;

    // Where count bars go in the editor's plot at its present view: bar i
    // spans the columns from plotLeft + 1 + (i * width - scale * xStart) to
    // plotLeft + ((i + 1) * width - scale * xStart), and a value v lies
    // (v - minimum) * rows / (maximum - minimum) - rows * yStart rows above
    // the inner bottom.
    struct BarFrame {
        KRect inner;     // the plot without its border
        KRect previous;  // the drawer's clip before
        KRect clip;      // the clip while the bars are drawn
        double scale;    // pixels per unit of relative X
        double width;    // pixels per bar
        double rows;     // pixels per unit of relative Y
        double xStart;
        double yStart;
    };
    // False when there is nothing to draw (no bars, an empty view or range,
    // bars under a pixel wide, nothing visible); otherwise the drawer is
    // clipped to the visible inner plot, to be put back to frame.previous.
    bool BeginBars(KGraphEditor& editor, KDrawer& drawer, int32_t count, BarFrame& frame) const;

private:
    struct PointerState {
        uint8_t left = 0;
        uint8_t right = 0;
        int32_t locked = -1;
    };
    int32_t BarAt(KGraphEditor& editor, KPoint point) const;
    int32_t SetValueAt(KGraphEditor& editor, KInputEvent& event, PointerState& state, KPoint point);
    int32_t RightButtonAction(KGraphEditor& editor, KInputEvent& event, int32_t index);

    std::array<PointerState, kPointerCount> pointers_{};
    KPoint dragStart_{0, 0};
};
