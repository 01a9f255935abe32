#pragma once
// KPositionMarkerGraph: one vertical marker line at an x value of a graph's
// view (the play position of the envelope and step editors), with optional
// glow lines beside it that fade with their distance.
#include "core/events/KEvent.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KDrawer;
class KEventQueue;
class KPositionMarkerGraph;

struct KPositionMarkerArgs {
    KEventQueue* queue = nullptr;
    KPositionMarkerGraph* graph = nullptr;
};

class KPositionMarkerGraph {
public:
    // Runs BeforePaint, then draws the marker at x over plot, where the
    // view shows minimum .. maximum. Nothing when x lies outside the view or
    // the view has no extent.
    void Paint(KDrawer& drawer, const KRect& plot, double minimum, double maximum);

    // The marker's x: the bound value when one is set, else the own one.
    double GetX() const { return bound_ != nullptr ? *bound_ : x_; }
    void SetX(double x) { x_ = x; }
    void Bind(const double* x) { bound_ = x; }

    KEvent<KPositionMarkerArgs> BeforePaint;
    KColor color{0xFFFFFFFFu};
    int32_t leftGlow = 0;
    int32_t rightGlow = 0;
    int32_t markerCount = 1;
    // Lines on whole pixels (else at the exact position).
    bool integerLines = false;
    // The line 3 style units wide (else 1 pixel).
    bool scaledWidth = false;

private:
    double x_ = 0.0;
    const double* bound_ = nullptr;
};
