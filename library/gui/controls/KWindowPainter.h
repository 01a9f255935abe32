#pragma once
// The per-window painting object every native window has: it records what
// changed and paints controls through the window's drawer. It belongs to the
// painting code beside the controls, the only code that touches their paint
// state; the window layer only calls it.
#include "gui/controls/KPaintRegion.h"
#include "gui/drawing/KRect.h"

class KControl;

class KWindowPainter {
public:
    virtual ~KWindowPainter() = default;
    // Told by layout after a control was placed.
    virtual void OnControlPlaced(KControl* /*control*/) {}
    // Records a dirty rectangle of the control (its own coordinates); false
    // when it lay inside the control's dirty rectangle already.
    // When enabled, the rectangle also joins the window's region of changes
    // (moved to window coordinates, clipped to the window). Under the paint lock.
    virtual bool AddDirtyRect(KControl* control, const KRect& rect);
    // Paints one control over the rectangle (its own coordinates) through
    // the window's drawer.
    virtual void PaintControl(KControl* control, const KRect& rect);
    virtual void OnControlHidden(KControl* /*control*/) {}
    // The control's style data was released or it left the tree.
    virtual void ForgetControl(KControl* /*control*/) {}

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // What PaintControl painted since the last call (window coordinates; a
    // few rectangles around it), and empties it: a software window shows
    // only these pixels of its back buffer when nothing else asked for more.
    KPaintRegion TakePainted() {
        KPaintRegion painted = painted_;
        painted_.Clear();
        return painted;
    }

private:
    bool enabled_ = true;
    KPaintRegion painted_;
};
