#pragma once
// Clicking where the user sees a control. A shown framework window on the
// headless back-end is painted by its own paint pass (the tick's flush, the
// paint message, the software back buffer shown in the window) and read back
// from the window; a control's (or a list row's) painted place is found in those pictures (the
// pixels that change while the control is left out of the paint pass);
// a left click at a point goes through the window procedure like the user's,
// and the tick's posted click handlers run after it.
#include "core/events/KEventQueue.h"
#include "gui/controls/KControl.h"
#include "gui/controls/lists/KListControl.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/windows/KGpuSettings.h"
#include "platform/window/WindowPixels.h"
#include "support/HeadlessWindowRig.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace testsupport {

// The window scale (1 or 2) of every window made from now on, and the
// software paint pass whose back buffer the pictures read.
inline void UseWindowScale(HeadlessWindowRig& rig, int32_t scale) {
    GpuSettings().enable = 0;
    if (scale == 1) return;
    rig.backend.SetProcessDpiAwareness(2);
    GpuSettings().hdpi = true;
    rig.backend.SetWindowDpi(96 * static_cast<uint32_t>(scale));
}

// The window's picture as its own paint pass shows it: pending changes
// handed to the window system, the paint messages handled, the window's
// pixels read back. Empty when the window shows nothing.
inline KBitmap PaintedWindowPicture(HeadlessWindowRig& rig, KControl& window) {
    window.FlushDirtyRegion();
    rig.Pump();
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    if (!platform::ReadWindowPixels(rig.backend, rig.Native(&window), pixels, width, height)) return KBitmap();
    KBitmap picture(KSize{width, height});
    // A colour is its 0xAARRGGBB number: the rows copy whole (the test
    // programs are built unoptimised, where a call a pixel adds up).
    static_assert(sizeof(KColor) == sizeof(uint32_t) && std::is_trivially_copyable_v<KColor>);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > 0 && pixels.size() >= count)
        std::memcpy(static_cast<void*>(picture.Pixels()), pixels.data(), count * sizeof(uint32_t));
    return picture;
}

// The bounding box of the pixels that differ between two pictures of a
// window; empty when none differs or the sizes differ.
inline KRect ChangedRect(const KBitmap& before, const KBitmap& after) {
    KRect found = KRect::Empty();
    if (before.Width() != after.Width() || before.Height() != after.Height()) return found;
    const size_t rowBytes = static_cast<size_t>(before.Width()) * sizeof(KColor);
    for (int32_t y = 0; y < before.Height(); ++y) {
        const KColor* was = before.Row(y);
        const KColor* is = after.Row(y);
        // Most rows are the same: one comparison each.
        if (std::memcmp(was, is, rowBytes) == 0) continue;
        for (int32_t x = 0; x < before.Width(); ++x) {
            if (was[x] == is[x]) continue;
            found = found.IsEmpty() ? KRect{x, y, x, y}
                                    : KRect{std::min(found.left, x), std::min(found.top, y), std::max(found.right, x),
                                            std::max(found.bottom, y)};
        }
    }
    return found;
}

// Where the control shows in its window's picture (window coordinates): the
// bounding box of the pixels that differ while the control is left out of
// the paint pass (its place repainted without it; nothing else about it
// changes, no focus and no layout). Empty when no pixel of it shows.
inline KRect PaintedRect(HeadlessWindowRig& rig, KControl& control) {
    KControl& window = *control.GetWindow();
    const KBitmap before = PaintedWindowPicture(rig, window);
    control.Invalidate();
    control.SetStateBit(0, 3, false);
    const KBitmap after = PaintedWindowPicture(rig, window);
    control.SetStateBit(0, 3, true);
    control.Invalidate();
    PaintedWindowPicture(rig, window);
    return ChangedRect(before, after);
}

// Where a list's row shows in its window's picture: the pixels that change
// when the row becomes the current (highlighted) one while no row was. The
// list is left without a current row.
inline KRect PaintedRowRect(HeadlessWindowRig& rig, KListControl& list, int32_t row) {
    KControl& window = *list.GetWindow();
    // Both pictures are repaints of the whole list (the first paint of a
    // window may differ from its repaints in the last bit of a shade).
    list.SetCurrentRow(row, false);
    PaintedWindowPicture(rig, window);
    list.SetCurrentRow(-1, false);
    const KBitmap before = PaintedWindowPicture(rig, window);
    list.SetCurrentRow(row, false);
    const KBitmap after = PaintedWindowPicture(rig, window);
    list.SetCurrentRow(-1, false);
    PaintedWindowPicture(rig, window);
    return ChangedRect(before, after);
}

inline KPoint CentreOf(const KRect& rect) { return KPoint{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// A left click at a point of the window's client area through its window
// procedure, then the tick's work: the posted click handlers run. The clock
// moves on first, so two clicks never make a double click.
inline void ClickAt(HeadlessWindowRig& rig, KControl& window, KPoint at) {
    const platform::NativeWindow native = rig.Native(&window);
    rig.backend.Advance(1000);
    rig.backend.InjectMouseMove(native, {at.x, at.y});
    rig.backend.InjectButton(native, 0, true, {at.x, at.y});
    rig.backend.InjectButton(native, 0, false, {at.x, at.y});
    rig.Pump();
    GetMainEventQueue().ExecutePendingEvents();
}

// Every control of the window's tree (the window first) that the predicate
// picks, in tree order.
template <class Pick>
std::vector<KControl*> ControlsOf(KControl& root, Pick pick) {
    std::vector<KControl*> found;
    if (pick(root)) found.push_back(&root);
    for (int32_t i = 0; i < root.ChildCount(); ++i) {
        std::vector<KControl*> below = ControlsOf(*root.Child(i), pick);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

}  // namespace testsupport
