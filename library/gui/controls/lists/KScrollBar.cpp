#include "gui/controls/lists/KScrollBar.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"

#include <algorithm>
#include <climits>

KScrollBar::KScrollBar(KControl* parent, const KString& name, int32_t orientation, int32_t minimum, int32_t maximum,
                       int32_t position, int32_t page)
    : KControl(parent, name), orientation_(orientation == kHorizontal ? kHorizontal : kVertical) {
    SetControlType(orientation_ == kHorizontal ? kControlTypeHorizontalScrollBar : kControlTypeVerticalScrollBar);
    SetStateBit(1, 1, false);
    SetRange(minimum, maximum, position, page, false);
}

KScrollBar::KScrollBar(const KScrollBar& source, KControl* parent)
    : KControl(source, parent),
      orientation_(source.orientation_),
      minimum_(source.minimum_),
      maximum_(source.maximum_),
      position_(source.position_),
      page_(source.page_) {}

int32_t KScrollBar::Clamp(int32_t position) const {
    return std::max(minimum_, std::min(position, std::max(minimum_, maximum_ - page_ + 1)));
}

void KScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    page_ = std::max(1, std::min(page, maximum_ - minimum_ + 1));
    position_ = Clamp(position);
    SetEnabled(IsScrollable());
    Changed(notify);
}

void KScrollBar::EnsureVisible(int32_t a, int32_t b, bool notify) {
    int32_t position = position_;
    if (b > position + page_ - 1) position = b - page_ + 1;
    if (a < position) position = a;
    position_ = Clamp(position);
    Changed(notify);
}

void KScrollBar::ResetRange(bool notify) { SetRange(0, 99, 0, 100, notify); }

void KScrollBar::SetScrollPosition(int32_t position, bool notify) {
    const int32_t clamped = Clamp(position);
    if (clamped == position_) return;
    position_ = clamped;
    Changed(notify);
}

void KScrollBar::Changed(bool notify) {
    Invalidate();
    if (!notify) return;
    KControlEventArgs args{nullptr, this};
    ChangeEvent.Post(&GetMainEventQueue(), args);
}

void KScrollBar::GetContentSize(KSize& size) { size = KSize{kThickness, kThickness}; }

int32_t KScrollBar::OnEvent(KInputEvent& event) {
    switch (event.code) {
    case kInputWheel: {
        if (!IsScrollable()) return 0;
        const int32_t step = std::max(1, page_ / 8);
        SetScrollPosition(position_ - event.wheelDelta * step / 120, true);
        return 1;
    }
    case kInputLeftDown:
    case kInputMouseMove:
    case kInputLeftUp: {
        const bool pressed = event.code == kInputLeftDown ? IsScrollable() : IsDraggingLocator();
        if (!pressed && event.code != kInputLeftDown) return 0;
        if (KStyleInterface* style = StyleInterfaceOf(GetStyle()))
            style->HandleScrollBarMouse(this, event);
        else
            OnArrowMouse(event, 0, 0);
        return pressed ? 1 : 0;
    }
    default: return KControl::OnEvent(event);
    }
}

void KScrollBar::OnArrowMouse(KInputEvent& event, int32_t arrow, int32_t least) {
    const bool vertical = orientation_ == kVertical;
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    const int32_t along = vertical ? local.y : local.x;
    const int32_t length = std::max(1, vertical ? GetHeight() : GetWidth());
    const Span span = PlaceLocator(arrow, least);
    switch (event.code) {
    case kInputLeftDown: {
        if (!IsScrollable()) return;
        const int32_t step = std::max(1, page_ / 8);
        if (along < arrow) {
            SetScrollPosition(position_ - step, true);
        } else if (along > length - 1 - arrow) {
            SetScrollPosition(position_ + step, true);
        } else if (span.end >= span.start && along < span.start) {
            SetScrollPosition(position_ - page_, true);
        } else if (span.end >= span.start && along > span.end) {
            SetScrollPosition(position_ + page_, true);
        } else {
            dragStart_ = along;
            dragPosition_ = position_;
            // Without room for a locator the whole track stands for the range.
            const int32_t thumb = span.end >= span.start ? span.end - span.start + 1 : 0;
            dragTravel_ = std::max(1, length - 2 * std::max(arrow, 0) - thumb);
            TakeCapture();
        }
        return;
    }
    case kInputMouseMove: {
        if (!IsDraggingLocator()) return;
        const int64_t travel = std::max<int64_t>(1, int64_t{maximum_} - minimum_ + 1 - page_);
        const int64_t moved = span.end >= span.start ? int64_t{along - dragStart_} * travel / dragTravel_
                                                     : int64_t{along - dragStart_} * (travel + page_) / length;
        SetScrollPosition(static_cast<int32_t>(std::clamp<int64_t>(dragPosition_ + moved, INT32_MIN, INT32_MAX)), true);
        return;
    }
    case kInputLeftUp:
        if (!IsDraggingLocator()) return;
        dragStart_ = -1;
        ReleaseCapture();
        return;
    default: return;
    }
}

int32_t KScrollBar::GetCursorForArrows(KPoint point, int32_t arrow, int32_t least) const {
    constexpr int32_t kArrow = 0, kHand = 4, kMove = 9;
    if (IsDraggingLocator()) return kMove;
    const bool horizontal = orientation_ == kHorizontal;
    const KSize size = GetEffectiveSize();
    const int32_t p = horizontal ? point.x : point.y;
    const int32_t length = horizontal ? size.width : size.height;
    if (p < arrow || p > length - arrow) return kHand;
    const Span span = PlaceLocator(arrow, least);
    if (span.end >= span.start && p >= span.start && p <= span.end) return kMove;
    return kArrow;
}

int32_t KScrollBar::GetCursorAt(KPoint point, KCursorImage*& bitmap) {
    if (KStyleInterface* style = StyleInterfaceOf(GetStyle())) return style->HitTestScrollBar(this, point);
    return KControl::GetCursorAt(point, bitmap);
}

void KScrollBar::PaintContent(KDrawer& drawer) {
    if (!IsScrollable()) return;
    const bool vertical = orientation_ == kVertical;
    const int32_t w = GetWidth(), h = GetHeight();
    const int32_t length = vertical ? h : w;
    const int64_t extent = std::max(1, maximum_ - minimum_ + 1);
    KColor track = drawer.GetStyleColor(0);
    track.SetAlpha(40);
    drawer.FillRectangle(KRect{0, 0, w - 1, h - 1}, track, KDrawMode::AlphaBlend);
    const auto from = static_cast<int32_t>((position_ - minimum_) * int64_t{length} / extent);
    const auto to = static_cast<int32_t>((position_ - minimum_ + page_) * int64_t{length} / extent) - 1;
    KColor thumb = drawer.GetStyleColor(0);
    thumb.SetAlpha(128);
    const KRect rect = vertical ? KRect{2, from, w - 3, std::max(from, to)} : KRect{from, 2, std::max(from, to), h - 3};
    drawer.FillRectangle(rect, thumb, KDrawMode::AlphaBlend);
}

KScrollBar::Span KScrollBar::PlaceLocator(int32_t arrow, int32_t least) const {
    const KSize size = GetEffectiveSize();
    const int32_t length = orientation_ == kHorizontal ? size.width : size.height;
    const int32_t track = length - 2 * std::max(arrow, 0);
    if (track <= 0) return Span{};
    const int64_t range = int64_t{maximum_} - minimum_ + 1;
    int32_t thumb = track;
    if (range > page_ && range > 0) thumb = static_cast<int32_t>(int64_t{track} * page_ / range);
    thumb = std::min(track, std::max(thumb, least));
    const int64_t travel = range - page_;
    const int32_t free = track - thumb;
    const int32_t offset = travel > 0 ? static_cast<int32_t>(int64_t{free} * (position_ - minimum_) / travel) : 0;
    const int32_t start = std::max(arrow, 0) + std::clamp(offset, 0, free);
    return Span{start, start + thumb - 1};
}
