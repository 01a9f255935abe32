#pragma once
// A marker line on the audio range 20 Hz to 20 kHz, log-scaled: the EQ's
// high-pass and low-pass corner markers.
#include "gui/graphs/KLineMarkerGraph.h"

class KFrequencyCurveGraph : public KVerticalLineGraph {
public:
    KFrequencyCurveGraph() : KVerticalLineGraph(true) {}
};
