#include "gui/controls/lists/KScrollBar.h"

#include "core/events/KEventQueue.h"
#include "gui/drawing/KDrawer.h"

#include <algorithm>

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
    const bool vertical = orientation_ == kVertical;
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    const int32_t along = vertical ? local.y : local.x;
    const int32_t length = std::max(1, vertical ? GetHeight() : GetWidth());
    const int32_t extent = std::max(1, maximum_ - minimum_ + 1);
    switch (event.code) {
    case kInputWheel: {
        if (!IsScrollable()) return 0;
        const int32_t step = std::max(1, page_ / 8);
        SetScrollPosition(position_ - event.wheelDelta * step / 120, true);
        return 1;
    }
    case kInputLeftDown:
        if (!IsScrollable()) return 0;
        dragStart_ = along;
        dragPosition_ = position_;
        TakeCapture();
        return 1;
    case kInputMouseMove:
        if (dragStart_ < 0) return 0;
        SetScrollPosition(dragPosition_ + static_cast<int32_t>(int64_t{along - dragStart_} * extent / length), true);
        return 1;
    case kInputLeftUp:
        if (dragStart_ < 0) return 0;
        dragStart_ = -1;
        ReleaseCapture();
        return 1;
    default: return KControl::OnEvent(event);
    }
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
