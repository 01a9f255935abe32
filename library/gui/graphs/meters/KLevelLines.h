#pragma once
// KLevelLines: the two level lines of a modulator's graph, "Level Min" and
// "Level Max": decibel lines (-80 dB at the bottom of the axis, 0 dB at the
// top) bound to the modulator's two level parameters. A drag sets the
// parameter through its own path (its value, then its deferred change), so
// the modulator and the host hear it like any other edit; Sync brings the
// lines to the parameters before they paint. GUI thread.
#include "core/events/KEventReceiver.h"
#include "gui/graphs/KLineMarkerGraph.h"

class KParameterDouble;

class KLevelLines : public KEventReceiver {
public:
    KLevelLines(KParameterDouble& minimum, KParameterDouble& maximum);
    ~KLevelLines() override;
    KLevelLines(const KLevelLines&) = delete;
    KLevelLines& operator=(const KLevelLines&) = delete;

    KLevelLineGraph& Minimum() { return lines_[0]; }
    KLevelLineGraph& Maximum() { return lines_[1]; }
    // Each line at its parameter's value.
    void Sync();

private:
    int32_t OnChange(const KGraphEventArgs& args);

    KParameterDouble* parameters_[2];
    double values_[2] = {0.0, 0.0};
    KLevelLineGraph lines_[2];
};
