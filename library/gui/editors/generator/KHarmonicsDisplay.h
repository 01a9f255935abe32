#pragma once
// The harmonics display of the signal generator editor's harmonics mode: two
// bar charts with one bar per harmonic, the levels in the "Magnitudes"
// graph editor and the phases in the "Phases" graph editor. Octave
// harmonics (the 1st, 2nd, 4th, 8th ...) are highlighted and labelled. The
// user edits the bars with the mouse as in every bar graph (KBarGraph).
//
// The graphs own none of the numbers they show: the editor points them at
// the generator's harmonic table and count. A stored count is outside
// input, so the graphs show at most 256 harmonics whatever it says.
// GUI thread only.
#include "core/events/KEvent.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/graphs/KBarGraph.h"
#include "gui/graphs/scales/KScale.h"

#include <cstdint>
#include <map>
#include <memory>

class KControl;

struct KHarmonicChange {
    KEventQueue* queue;
    KGraph* graph;
    int32_t harmonic;
};

// A text turned a quarter turn (reading upwards), with the text it shows.
struct KRotatedTextLabel {
    KAlphaMask mask;
    KString text;
};

class KHarmonicsGraph : public KBarGraph {
public:
    KHarmonicsGraph() : KBarGraph(0.0) {}

    static constexpr int32_t kMaxHarmonics = 256;
    // Layout bits.
    static constexpr uint8_t kHarmonicsAlongX = 0x01;
    static constexpr uint8_t kFullBarAlpha = 0x02;

    void Paint(KGraphEditor& editor, KDrawer& drawer) override;

    // The harmonic back to the default value; tells and repaints.
    void ResetHarmonic(KGraphEditor& editor, int32_t index);
    // The value stored as a float, then the change event, then the repaint.
    void SetHarmonic(KGraphEditor& editor, int32_t index, double value);
    // The harmonics shown: the count limited to 0..256 (0 without a table).
    int32_t HarmonicCount() const;
    // The label of harmonic index (0-based): "Fundamental", "+1 oct" ... for
    // octaves, empty for the others.
    static KString LabelText(int32_t index);
    static bool IsOctave(int32_t index) { return ((index + 1) & index) == 0; }
    // The cached label image of a harmonic, or null.
    const KRotatedTextLabel* CachedLabel(int32_t index) const;

    float* values = nullptr;
    int32_t* count = nullptr;
    int32_t barColourIndex = 1;
    int32_t highlightColourIndex = 4;
    uint8_t barAlpha = 220;
    uint8_t layoutFlags = kHarmonicsAlongX | kFullBarAlpha;

    KEvent<KHarmonicChange> ChangeEvent;

protected:
    int32_t BarCount() const override { return HarmonicCount(); }
    double BarValue(int32_t index) const override { return values[index]; }
    void SetBar(KGraphEditor& editor, int32_t index, double value) override { SetHarmonic(editor, index, value); }

private:
    void PaintLabel(KDrawer& drawer, int32_t index, const KRect& column, KColor base, int32_t top, int32_t bottom);

    std::map<int32_t, std::unique_ptr<KRotatedTextLabel>> labels_;
};

// The harmonic numbers along the x axis: 0 .. n at i / n.
class KHarmonicAxisScale : public KScale {
public:
    void Build(int32_t count);
};

class KGraphEditor;

class KHarmonicsDisplay {
public:
    KHarmonicsDisplay();
    ~KHarmonicsDisplay();

    KHarmonicsGraph levels;
    KHarmonicsGraph phases;
    KGraphEditor* levelsEditor = nullptr;
    KGraphEditor* phasesEditor = nullptr;
    KHarmonicAxisScale axis;
};

// Rebuilds the axis labels of both editors for count harmonics and repaints
// the signal generator editor.
void UpdateHarmonicAxisLabels(KHarmonicsDisplay& display, int32_t count, KControl* editor);
