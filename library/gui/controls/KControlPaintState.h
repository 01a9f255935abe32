#pragma once
// What a control keeps between a change and the paint pass that shows it.
// Only the painting code reads and writes it (KControl's painting entries and
// the window's painter), always under the paint lock; a control holds it
// privately.
#include "gui/controls/KPaintRegion.h"
#include "gui/drawing/KRect.h"

#include <cstdint>

struct KControlPaintState {
    // What changed in the control since its last paint (its own
    // coordinates), and whether it has anything to repaint.
    KRect dirtyRect = KRect::Empty();
    uint8_t dirtyFlag = 0;
    // The dirty rectangle holds a change that its window's region lacks (the
    // painter recorded the control alone): the pass must paint it itself.
    uint8_t dirtyAlone = 0;
    // On a window: every change of its controls, in window coordinates.
    KPaintRegion dirtyRects;
    // What the current paint pass repaints of the control (its own
    // coordinates), and whether it takes part in the pass.
    KPaintRegion paintRects;
    uint8_t paintFlag = 0;
    // On a window: what must still be handed to the window system (window
    // coordinates, right and bottom exclusive), and whether there is any.
    KRect pendingRect = KRect::Empty();
    uint8_t pendingFlag = 0;
};
