#pragma once
// KStepGraph: one bar per step of a step sequence in a graph editor, edited
// with the mouse as every bar graph is (KBarGraph).
// KStepSequenceGraph shows, when a signal generator is attached, the
// generator's rendered step output instead of the bars.
//
// Neither owns the values, the count or the generator it points to.
#include "core/events/KEvent.h"
#include "gui/graphs/KBarGraph.h"

#include <cstdint>
#include <vector>

class KSignalGenerator;

struct KStepChange {
    KEventQueue* queue;
    KGraph* graph;
    int32_t step;
};

class KStepGraph : public KBarGraph {
public:
    KStepGraph() : KBarGraph(-1.0) {}

    static constexpr int32_t kMaxSteps = 32;
    static constexpr int32_t kShapeCount = 37;
    // Layout bits.
    static constexpr uint8_t kStepsAlongX = 0x01;
    static constexpr uint8_t kOneBarColour = 0x02;

    void Paint(KGraphEditor& editor, KDrawer& drawer) override;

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
    int32_t barColourIndex = 1;
    uint8_t barAlpha = 220;
    uint8_t layoutFlags = kStepsAlongX | kOneBarColour;

    KEvent<KStepChange> ChangeEvent;

protected:
    int32_t BarCount() const override { return StepCount(); }
    double BarValue(int32_t index) const override { return values[index]; }
    void SetBar(KGraphEditor& editor, int32_t index, double value) override { SetStep(editor, index, value); }
};

class KStepSequenceGraph : public KStepGraph {
public:
    static constexpr int32_t kRenderLength = 8192;
    void Paint(KGraphEditor& editor, KDrawer& drawer) override;

private:
    std::vector<float> render_;
};
