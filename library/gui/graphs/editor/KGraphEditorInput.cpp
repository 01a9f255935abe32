// The graph editor's input: the Alt gestures (rectangle zoom, pan, zoom by
// double click), the graphs' turn, the wheel, the arrow keys and the cursor.
// Every view change goes through the two zoomers.
#include "gui/controls/containers/KZoomer.h"
#include "gui/graphs/editor/KGraphEditor.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;

constexpr int32_t kCursorCross = 2;
constexpr int32_t kCursorMove = 9;
constexpr int32_t kCursorUpDown = 11;
constexpr int32_t kCursorLeftRight = 12;

constexpr uint8_t kModifierKeys = kModifierControl | kModifierAlt | kModifierShift;

bool Only(uint8_t modifiers, uint8_t wanted) { return (modifiers & kModifierKeys) == wanted; }

}  // namespace

void KGraphEditor::StepZoomer(KZoomer* zoomer, double z, bool in, bool force) {
    if (in)
        zoomer->ZoomInAt(z, false, force);
    else
        zoomer->ZoomOutAt(z, false, force);
}

void KGraphEditor::ZoomInAt(KPoint point, int32_t axes) {
    const double x = MouseX(point), y = MouseY(point);
    if (point.x < plot_.left) {
        StepZoomer(yZoomer_, 1.0 - y, true, true);
    } else if (point.y > plot_.bottom) {
        StepZoomer(xZoomer_, x, true, true);
    } else {
        if ((axes & 1) && (displayFlags & kZoomX)) StepZoomer(xZoomer_, x, true, false);
        if ((axes & 2) && (displayFlags & kZoomY)) StepZoomer(yZoomer_, 1.0 - y, true, false);
    }
    SyncViewFromZoomers();
}

void KGraphEditor::ZoomOutAt(KPoint point, int32_t axes) {
    const double x = MouseX(point), y = MouseY(point);
    if (point.x < plot_.left) {
        StepZoomer(yZoomer_, 1.0 - y, false, true);
    } else if (point.y > plot_.bottom) {
        StepZoomer(xZoomer_, x, false, true);
    } else {
        if ((axes & 1) && (displayFlags & kZoomX)) StepZoomer(xZoomer_, x, false, false);
        if ((axes & 2) && (displayFlags & kZoomY)) StepZoomer(yZoomer_, 1.0 - y, false, false);
    }
    SyncViewFromZoomers();
}

int32_t KGraphEditor::OnEvent(KInputEvent& event) {
    const KPoint at{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    const bool inside = plot_.Contains(at);
    const uint8_t keys = event.modifiers;
    if (displayFlags & (kZoomX | kZoomY)) {
        switch (event.code) {
        case kInputLeftDown:
            if ((keys & kModifierAlt) && !(keys & kModifierShift) && inside) {
                dragAnchor_[0] = dragEnd_[0] = MouseX(at);
                dragAnchor_[1] = dragEnd_[1] = MouseY(at);
                displayFlags |= (keys & kModifierControl) ? kPanRunning : kRectangleZoomRunning;
                Invalidate();
                return 1;
            }
            break;
        case kInputLeftUp: {
            Invalidate();
            displayFlags &= static_cast<uint8_t>(~kPanRunning);
            if (!(displayFlags & kRectangleZoomRunning)) break;
            displayFlags &= static_cast<uint8_t>(~kRectangleZoomRunning);
            const double x0 = std::min(dragAnchor_[0], dragEnd_[0]), x1 = std::max(dragAnchor_[0], dragEnd_[0]);
            const double y0 = std::min(dragAnchor_[1], dragEnd_[1]), y1 = std::max(dragAnchor_[1], dragEnd_[1]);
            dragAnchor_[0] = x0;
            dragEnd_[0] = x1;
            dragAnchor_[1] = y0;
            dragEnd_[1] = y1;
            if (x1 - x0 >= 1e-10 && y1 - y0 >= 1e-10) {
                xZoomer_->SetRange(xZoomer_->GetMinimum(), xZoomer_->GetMaximum(), x0, x1 - x0, false);
                yZoomer_->SetRange(yZoomer_->GetMinimum(), yZoomer_->GetMaximum(), 1.0 - y1, y1 - y0, false);
                SyncViewFromZoomers();
            }
            return 1;
        }
        case kInputLeftDoubleClick:
            if (Only(keys, kModifierAlt) && inside) {
                ZoomOutAt(at, 3);
                return 1;
            }
            break;
        case kInputRightDoubleClick:
            if (Only(keys, kModifierAlt) && inside) {
                ZoomInAt(at, 3);
                return 1;
            }
            break;
        case kInputMouseMove:
            if ((axisFlags & (kVerticalCrosshair | kValueHint)) || (crosshairFlags & kHorizontalCrosshair))
                Invalidate();
            if (displayFlags & kPanRunning) {
                const double x = MouseX(at), y = MouseY(at);
                const double toX = xZoomer_->GetPosition() + dragAnchor_[0] - x;
                const double toY = yZoomer_->GetPosition() + y - dragAnchor_[1];
                if (toX != xZoomer_->GetPosition())
                    xZoomer_->SetRange(xZoomer_->GetMinimum(), xZoomer_->GetMaximum(), toX, xZoomer_->GetLength(),
                                       false);
                if (toY != yZoomer_->GetPosition())
                    yZoomer_->SetRange(yZoomer_->GetMinimum(), yZoomer_->GetMaximum(), toY, yZoomer_->GetLength(),
                                       false);
                SyncViewFromZoomers();
                dragAnchor_[0] = MouseX(at);
                dragAnchor_[1] = MouseY(at);
                return 1;
            }
            if (displayFlags & kRectangleZoomRunning) {
                dragEnd_[0] = MouseX(at);
                dragEnd_[1] = MouseY(at);
                Invalidate();
                return 1;
            }
            break;
        default: break;
        }
    }
    if (!plot_.IsEmpty())
        for (size_t i = 0; i < graphs_.size(); ++i) {
            KGraph* graph = graphs_[i];
            if (!graph->TakesInput()) continue;
            if (const int32_t used = graph->OnMouse(*this, event)) return used;
        }
    if (event.code == kInputWheel && !(keys & kModifierAlt)) {
        const int32_t delta = event.wheelDelta;
        const int32_t n = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
        if (keys & kModifierShift) {
            xZoomer_->ScrollSteps(n, true);
        } else if (keys & kModifierControl) {
            yZoomer_->ScrollSteps(n, true);
        } else if (delta >= 0) {
            ZoomInAt(at, 3);
        } else {
            ZoomOutAt(at, 3);
        }
        return 1;
    }
    const int32_t key = event.keyCode;
    const bool arrow = key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown;
    if (event.code == kInputKeyDown && arrow) {
        // One sixteenth of the page; ScrollSteps counts towards the start.
        if (key == kKeyLeft) xZoomer_->ScrollSteps(1, true);
        if (key == kKeyRight) xZoomer_->ScrollSteps(-1, true);
        if (key == kKeyUp) yZoomer_->ScrollSteps(1, true);
        if (key == kKeyDown) yZoomer_->ScrollSteps(-1, true);
        return 1;
    }
    if (event.code == kInputKeyUp && arrow) return 1;
    return KControl::OnEvent(event);
}

int32_t KGraphEditor::GetCursorAt(KPoint point, KCursorImage*& extra) {
    if (displayFlags & kPanRunning) return kCursorMove;
    if (displayFlags & kRectangleZoomRunning) return kCursorCross;
    for (size_t i = 0; i < graphs_.size(); ++i) {
        KGraph* graph = graphs_[i];
        if (!graph->TakesInput()) continue;
        const int32_t cursor = graph->GetCursor(*this, point, extra);
        if (cursor != -1) return cursor;
    }
    const uint8_t keys = GetModifierKeys();
    if ((keys & kModifierAlt) && !(keys & kModifierShift)) {
        const bool control = (keys & kModifierControl) != 0;
        if (displayFlags & kZoomX) {
            if (control) return kCursorMove;
            if (displayFlags & kZoomY) return kCursorCross;
        } else if (control && (displayFlags & kZoomY)) {
            return kCursorMove;
        }
    }
    if (point.x < plot_.left) return kCursorUpDown;
    if (point.y > plot_.bottom) return kCursorLeftRight;
    return KControl::GetCursorAt(point, extra);
}
