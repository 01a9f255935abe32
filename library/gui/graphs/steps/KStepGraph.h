#pragma once
// KStepGraph: one bar per step of a step sequence in a graph editor, edited
// with the mouse: drawing across the steps, a fine adjustment with Ctrl held
// (the pointer stays where it was pressed), a reset with the right button.
// KStepSequenceGraph shows, when a signal generator is attached, the
// generator's rendered step output instead of the bars.
//
// Neither owns the values, the count or the generator it points to.
#include "core/events/KEvent.h"
#include "gui/graphs/KGraph.h"

#include <array>
#include <cstdint>
#include <vector>

class KSignalGenerator;

struct KStepChange {
    KEventQueue* queue;
    KGraph* graph;
    int32_t step;
};

class KStepGraph : public KGraph {
public:
    static constexpr int32_t kMaxSteps = 32;
    static constexpr int32_t kShapeCount = 37;
    static constexpr int32_t kPointerCount = 16;
    // Layout bits.
    static constexpr uint8_t kStepsAlongX = 0x01;
    static constexpr uint8_t kOneBarColour = 0x02;

    void Paint(KGraphEditor& editor, KDrawer& drawer) override;
    int32_t OnMouse(KGraphEditor& editor, KInputEvent& event) override;
    int32_t GetCursor(KGraphEditor& editor, KPoint point, KCursorImage*& extra) override;

    // Gives the step the current draw type (with a generator) and the
    // default value, then tells and repaints.
    void ResetStep(KGraphEditor& editor, int32_t step);
    // Shape first, then the value (rounded to single precision), then the
    // change event, then the editor's repaint.
    void SetStep(KGraphEditor& editor, int32_t step, double value);

    // The step count in 0..32 (a missing or wild count shows nothing more
    // than the 32 stored values).
    int32_t StepCount() const;

    double* values = nullptr;
    int32_t* count = nullptr;
    KSignalGenerator* generator = nullptr;
    int32_t drawType = -1;
    double minimum = -1.0;
    double maximum = 1.0;
    double defaultValue = 0.0;
    int32_t levels = 1;
    int32_t barColourIndex = 1;
    uint8_t barAlpha = 220;
    uint8_t layoutFlags = kStepsAlongX | kOneBarColour;

    KEvent<KStepChange> ChangeEvent;

    // Swaps what the right button does with and without Ctrl; off unless a
    // user asks for it.
    static bool swapRightClick;

private:
    struct PointerState {
        uint8_t left = 0;
        uint8_t right = 0;
        int32_t locked = -1;
    };
    int32_t StepAt(KGraphEditor& editor, KPoint point) const;
    int32_t SetValueAt(KGraphEditor& editor, KInputEvent& event, PointerState& state, KPoint point);
    int32_t RightButtonAction(KGraphEditor& editor, KInputEvent& event, int32_t step);

    std::array<PointerState, kPointerCount> pointers_{};
    KPoint dragStart_{0, 0};
};

class KStepSequenceGraph : public KStepGraph {
public:
    static constexpr int32_t kRenderLength = 8192;
    void Paint(KGraphEditor& editor, KDrawer& drawer) override;

private:
    std::vector<float> render_;
};
