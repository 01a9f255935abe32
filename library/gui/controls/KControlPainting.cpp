// How a window's picture is kept up to date. A change only records a dirty
// rectangle (any thread, under the paint lock); the GUI tick hands the box
// around each window's changes to the window system once (FlushDirtyRegion);
// the system's paint message then runs the paint pass, which repaints only
// the controls that meet the window's region of changes, each clipped to its
// share. The region keeps distant changes apart (KPaintRegion): meters at
// the two edges of an editor repaint without everything between them. A
// window in whole-window mode (OpenGL without a framebuffer object) repaints
// everything every frame, so it keeps no rectangles at all.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/KWindowPainter.h"
#include "gui/windows/KPaintLock.h"
#include "gui/windows/KWindowPaintData.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace {

KWindowSystem* CurrentWindowSystem() {
    KWindows* windows = KWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

bool VisibleWithAncestors(const KControl* control) {
    for (const KControl* c = control; c; c = c->GetParent()) {
        if (!c->IsVisible()) return false;
        if (c->IsTopLevel()) break;
    }
    return true;
}

// Every native window has a painter; a software window gets its one with
// its first change.
KWindowPainter* PainterOf(KControl* window) {
    if (!window->GetWindowPainter()) window->SetWindowPainter(std::make_unique<KWindowPainter>());
    return window->GetWindowPainter();
}

}  // namespace

void KControl::Invalidate() {
    KRect rect = GetVisibleRect();
    InvalidateRect(rect);
}

void KControl::InvalidateRect(KRect& rect) {
    KControl* window = GetWindow();
    if (!window || !window->HasNativeWindow() || !window->IsWindowLaidOut()) return;
    if (GetWidth() <= 0 || GetHeight() <= 0 || !VisibleWithAncestors(this)) return;
    KLockGuard hold(PaintLock());
    KControlPaintState& windowPaint = window->paint_;
    if (window->IsWholeWindowMode()) {
        // The whole window is repainted anyway: nothing to keep.
        windowPaint.pendingFlag = 1;
        return;
    }
    rect = rect.Intersected(GetVisibleRect());
    if (!AddDirtyRect(rect)) return;
    const KPoint origin = GetOriginInWindow();
    const KRect moved{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x + 1, rect.bottom + origin.y + 1};
    KRect& pending = windowPaint.pendingRect;
    if (!windowPaint.pendingFlag) {
        pending = moved;
        windowPaint.pendingFlag = 1;
    } else if (pending.right < pending.left || pending.bottom < pending.top) {
        pending = moved;
    } else if (moved.right >= moved.left && moved.bottom >= moved.top) {
        pending = KRect{std::min(pending.left, moved.left), std::min(pending.top, moved.top),
                        std::max(pending.right, moved.right), std::max(pending.bottom, moved.bottom)};
    }
}

bool KControl::AddDirtyRect(const KRect& rect) {
    if (rect.IsEmpty()) return false;
    KControl* window = GetWindow() ? GetWindow() : this;
    KLockGuard hold(PaintLock());
    if (window->IsWholeWindowMode()) return false;
    return PainterOf(window)->AddDirtyRect(this, rect);
}

void KControl::AddWholeDirtyRect() { AddDirtyRect(KRect{0, 0, GetWidth() - 1, GetHeight() - 1}); }

void KControl::FlushDirtyRegion() {
    KWindowSystem* system = CurrentWindowSystem();
    KLockGuard hold(PaintLock());
    if (!paint_.pendingFlag) return;
    paint_.pendingFlag = 0;
    if (!system) return;
    if (IsWholeWindowMode()) {
        // The OpenGL frame repaints everything anyway.
        system->InvalidateNativeRect(this, platform::NativeRect{0, 0, GetWidth(), GetHeight()});
        return;
    }
    const KRect pending = paint_.pendingRect;
    paint_.pendingRect = KRect::Empty();
    if (pending.right >= pending.left && pending.bottom >= pending.top)
        system->InvalidateNativeRect(this,
                                     platform::NativeRect{pending.left, pending.top, pending.right, pending.bottom});
}

void KControl::UpdateNow() {
    KControl* window = GetWindow();
    if (!window || !window->HasNativeWindow() || !window->IsWindowLaidOut()) return;
    window->FlushDirtyRegion();
    if (KWindowSystem* system = CurrentWindowSystem()) system->UpdateNativeWindow(window);
}

void KControl::PerformPaintDispatch() {
    try {
        if (!IsWholeWindowMode()) PropagateDirtyRegion(nullptr);
        UpdatePaintTree();
    } catch (const KException&) {
        // What was painted stays; the rest comes with the next invalidation.
    } catch (...) { ReportUnexpectedException("KControl::PerformPaintDispatch"); }
}

void KControl::PropagateDirtyRegion(const KPaintRegion* extra) {
    KControl* window = GetWindow() ? GetWindow() : this;
    if (window->IsWholeWindowMode()) return;
    KLockGuard hold(PaintLock());
    KControlPaintState& paint = paint_;
    // What the parent repaints here comes first: its rectangles are disjoint
    // already. A window adds the region of its controls' changes.
    paint.paintRects.Clear();
    paint.paintFlag = paint.dirtyFlag;
    if (extra) {
        paint.paintFlag = 1;
        paint.paintRects = *extra;
    }
    if (paint.paintRects.IsEmpty())
        paint.paintRects = paint.dirtyRects;
    else
        for (const KRect& r : paint.dirtyRects) paint.paintRects.Add(r);
    // A change the window's region holds is painted through the parents'
    // shares (the control's own box around two distant changes would repaint
    // it where nothing behind it was); one the region lacks, or that no share
    // reached, is painted from here.
    if (paint.dirtyFlag && (paint.dirtyAlone || paint.paintRects.IsEmpty()) &&
        !paint.paintRects.Covers(paint.dirtyRect))
        paint.paintRects.Add(paint.dirtyRect);
    KPaintRegion share;
    for (int32_t i = 0; i < ChildCount(); ++i) {
        KControl* child = Child(i);
        if (child->GetWidth() <= 0 || child->GetHeight() <= 0 || !child->IsVisible()) {
            // Skipped with its subtree: the hidden subtree is repainted
            // whole when it shows again.
            child->paint_.dirtyFlag = child->paint_.paintFlag = child->paint_.dirtyAlone = 0;
            child->paint_.dirtyRect = KRect::Empty();
            child->paint_.dirtyRects.Clear();
            continue;
        }
        const KPoint at = child->GetOriginInParent();
        paint.paintRects.IntersectInto(KRect{at.x, at.y, at.x + child->GetWidth() - 1, at.y + child->GetHeight() - 1},
                                       -at.x, -at.y, share);
        child->PropagateDirtyRegion(share.IsEmpty() ? nullptr : &share);
    }
    paint.dirtyFlag = paint.dirtyAlone = 0;
    paint.dirtyRect = KRect::Empty();
    paint.dirtyRects.Clear();
}

void KControl::UpdatePaintTree() {
    if (!IsVisible() || GetWidth() <= 0 || GetHeight() <= 0) return;
    KControl* window = GetWindow() ? GetWindow() : this;
    KWindowPainter* painter = window->GetWindowPainter();
    if (KStyleInterface* style = GetWindowStyle()) style->PreparePaint(this);
    SetStateBit(5, 7, StateBit(5, 6));
    if (painter) {
        const KRect& visible = GetVisibleRect();
        if (window->IsWholeWindowMode()) {
            if (!visible.IsEmpty()) painter->PaintControl(this, visible);
        } else if (paint_.paintFlag) {
            // Once per rectangle: they are disjoint, so no pixel is painted twice.
            for (const KRect& r : paint_.paintRects) {
                const KRect part = visible.Intersected(r);
                if (!part.IsEmpty()) painter->PaintControl(this, part);
            }
        }
    }
    SetStateBit(5, 6, StateBit(5, 7));
    for (int32_t i = 0; i < ChildCount(); ++i) Child(i)->UpdatePaintTree();
}

bool KControl::HasDirtyRegion() const {
    KLockGuard hold(PaintLock());
    return paint_.dirtyFlag != 0 || !paint_.dirtyRects.IsEmpty();
}

bool KControl::SetUpWindowPainter(KDrawerOpenGL* drawer) {
    {
        KLockGuard hold(PaintLock());
        SetWindowPainter(std::make_unique<KWindowPainter>());
    }
    if (!drawer || !drawer->HasContext()) return false;
    SetUpWindowOpenGL(drawer, this);
    return true;
}
