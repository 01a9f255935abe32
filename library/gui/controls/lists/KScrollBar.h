#pragma once
// KScrollBar: a horizontal or vertical bar over a range of pixels with a
// page (the part shown) and a position (the first pixel shown). The bar is
// enabled only while the range exceeds the page; a change of the position
// by the user, or by a call that asks for it, posts the change event.
#include "gui/controls/KControl.h"

#include <cstdint>

class KScrollBar : public KControl {
public:
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 2;
    static constexpr int32_t kThickness = 12;

    KScrollBar(KControl* parent, const KString& name, int32_t orientation, int32_t minimum, int32_t maximum,
               int32_t position, int32_t page);
    // A copy with the source's orientation, range, page and position, not dragged.
    KScrollBar(const KScrollBar& source, KControl* parent);
    KControl* Clone(KControl* parent) const override { return CopyOf(*this, parent); }

    // The range [minimum, maximum] (inclusive), the page (at least 1, at
    // most the range) and the position (clamped so the page stays inside).
    void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify);
    // Scrolls so that [a, b] is shown, keeping the page.
    void EnsureVisible(int32_t a, int32_t b, bool notify);
    // Page 100, range 100, position 0.
    void ResetRange(bool notify);
    void SetScrollPosition(int32_t position, bool notify);

    int32_t GetOrientation() const { return orientation_; }
    int32_t GetMinimum() const { return minimum_; }
    int32_t GetMaximum() const { return maximum_; }
    int32_t GetScrollPosition() const { return position_; }
    int32_t GetPage() const { return page_; }
    // The range holds more than a page.
    bool IsScrollable() const { return maximum_ - minimum_ + 1 > page_; }

    // Where the locator lies along the bar (pixels, inclusive) with room
    // for an arrow of the given length at each end and a locator of at least
    // the least length; end < start when there is no room.
    struct Span {
        int32_t start = 0;
        int32_t end = -1;
    };
    Span PlaceLocator(int32_t arrow, int32_t least) const;
    // The bar's mouse handling with arrows of the given length at both ends
    // (the style supplies the lengths): a press on an arrow steps, one on
    // the track pages towards the point, one on the locator drags it.
    void OnArrowMouse(KInputEvent& event, int32_t arrow, int32_t least);
    // The cursor over the point: the hand over an arrow, the move cursor
    // over the locator and all through a drag, else the arrow.
    int32_t GetCursorForArrows(KPoint point, int32_t arrow, int32_t least) const;
    bool IsDraggingLocator() const { return dragStart_ >= 0; }

    void GetContentSize(KSize& size) override;
    // Mouse buttons and moves go through the style, which knows the arrows.
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint point, struct KCursorImage*& bitmap) override;
    void PaintContent(KDrawer& drawer) override;

private:
    void Changed(bool notify);
    int32_t Clamp(int32_t position) const;
    int32_t orientation_;
    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    int32_t position_ = 0;
    int32_t page_ = 10;
    int32_t dragStart_ = -1;
    int32_t dragPosition_ = 0;
    // The locator's travel in pixels when the drag began.
    int32_t dragTravel_ = 1;
};
