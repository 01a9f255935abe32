#include "gui/controls/values/KOrderControl.h"

#include "platform/window/NativeMessages.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>

namespace {

// The content size's spacing between items, in style pixels (the layout
// uses the gap member).
constexpr int32_t kOrderContentGap = 8;
constexpr int32_t kOrderPadding = 4;

int32_t ScaledBy(const KStyleInterface* style, int32_t v) {
    const double factor = style != nullptr ? style->GetScale() : 1.0;
    if (std::fabs(factor - 1.0) <= 0.01) return v;
    return static_cast<int32_t>(std::nearbyint(v * factor));
}

}  // namespace

KOrderControl::KOrderControl(KControl* parent, const KString& name, KRangedValue* bound)
    : KParameterControl(parent, name, static_cast<KParameter*>(nullptr), false), bound_(bound) {
    SetControlType(kControlTypeDisplay);
}

KOrderControl::~KOrderControl() = default;

int32_t KOrderControl::ScaledX(int32_t v) const { return ScaledBy(GetWindowStyle(), v); }

int32_t KOrderControl::ScaledY(int32_t v) const { return ScaledBy(GetWindowStyle(), v); }

void KOrderControl::AddItem(const KTextLabel& label, uint32_t colour) {
    auto item = std::make_unique<KOrderItem>();
    item->label = label;
    item->label.Edit().placement = 0;  // centred both ways
    item->colour = colour;
    items_.push_back(std::move(item));
}

int32_t KOrderControl::CodeOfBoundValue(double value) const {
    return codeOf_ ? codeOf_(value) : KItemOrder::ValueToCode(value);
}

double KOrderControl::ValueOfCode(int32_t code) const {
    if (!codeOf_) return KItemOrder::CodeToValue(code);
    const bool rising = codeOf_(1.0) >= codeOf_(0.0);
    // Whether position x plays code c or one after it (along the positions).
    const auto reaches = [&](double x, int32_t c) {
        const int32_t k = codeOf_(x);
        return rising ? k >= c : k <= c;
    };
    // The first position that reaches c; 1 when none does.
    const auto first = [&](int32_t c) {
        if (reaches(0.0, c)) return 0.0;
        if (!reaches(1.0, c)) return 1.0;
        double below = 0.0, at = 1.0;
        for (int32_t i = 0; i < 64; ++i) {
            const double middle = 0.5 * (below + at);
            if (middle <= below || middle >= at) break;
            (reaches(middle, c) ? at : below) = middle;
        }
        return at;
    };
    const int32_t next = rising ? code + 1 : code - 1;
    const double from = first(code);
    // The code's stretch runs to the end when no position plays the next one.
    const double to = reaches(1.0, next) ? first(next) : 1.0;
    return std::clamp(0.5 * (from + to), 0.0, 1.0);
}

void KOrderControl::UpdateFromParameter() {
    if (bound_ != nullptr) order_->SetCode(CodeOfBoundValue(bound_->GetNormalized()));
    Repaint();
}

void KOrderControl::SetCurrentPosition(int32_t position, bool notify) {
    if (position == current_) return;
    current_ = std::max(std::min(position, GetItemCount() - 1), 0);
    if (IsWindowVisible() || (GetWindow() && GetWindow()->IsVisible())) {
        if (IsTopLevel()) {
            RecalculateLayout();
        } else if (IsVisible()) {
            Invalidate();
            UpdateRectangles();
        }
    }
    if (notify) PostChange();
}

const KOrderItem* KOrderControl::ItemAt(int32_t position) const {
    if (position < 0 || position >= KItemOrder::kMaxItems) return nullptr;
    const int32_t index = order_->At(position);
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void KOrderControl::LayOutItems() {
    const int32_t n = GetItemCount();
    if (n == 0) return;
    const KRect& client = GetClientRect();
    const int32_t g = IsVertical() ? ScaledY(gap_) : ScaledX(gap_);
    const int32_t length = IsVertical() ? client.bottom - client.top + 1 : client.right - client.left + 1;
    int32_t rest = length - (n - 1) * g;
    int32_t at = IsVertical() ? client.top : client.left;
    for (int32_t p = 0; p < n; ++p) {
        const int32_t share = rest / (n - p);
        if (auto* item = const_cast<KOrderItem*>(ItemAt(p))) {
            item->rect = IsVertical() ? KRect{client.left, at, client.right, at + share - 1}
                                      : KRect{at, client.top, at + share - 1, client.bottom};
        }
        rest -= share;
        at += share + g;
    }
}

KRect KOrderControl::DraggedRect(const KRect& laidOut) const {
    KRect r = laidOut;
    if (!IsDragging()) return r;
    const KRect& client = GetClientRect();
    // Along the layout axis: at the drag coordinate, one pixel longer, then
    // shifted back inside the client (its start edge winning).
    auto place = [&](int32_t& low, int32_t& high, int32_t first, int32_t last) {
        high = dragCoordinate_ + (high - low) + 1;
        low = dragCoordinate_;
        if (high > last) {
            low -= high - last;
            high = last;
        }
        if (low < first) {
            high += first - low;
            low = first;
        }
    };
    if (IsVertical())
        place(r.top, r.bottom, client.top, client.bottom);
    else
        place(r.left, r.right, client.left, client.right);
    return r;
}

int32_t KOrderControl::HitTest(KPoint point) const {
    const int32_t c = AlongAxis(point);
    for (int32_t p = 0; p < GetItemCount(); ++p) {
        const KOrderItem* item = ItemAt(p);
        if (item == nullptr) continue;
        const int32_t from = IsVertical() ? item->rect.top : item->rect.left;
        const int32_t to = IsVertical() ? item->rect.bottom : item->rect.right;
        if (c >= from && c <= to) return p;
    }
    return -1;
}

bool KOrderControl::IsItemEnabled(int32_t position) const {
    const int32_t index = order_->At(std::clamp(position, 0, KItemOrder::kMaxItems - 1));
    if (index < 0 || index >= static_cast<int32_t>(enableParameters_.size())) return true;
    const KParameter* parameter = enableParameters_[static_cast<size_t>(index)];
    return parameter == nullptr || parameter->GetNormalizedValue() >= 0.5;
}

bool KOrderControl::SetItemEnabled(int32_t position, bool on) {
    const int32_t index = order_->At(std::clamp(position, 0, KItemOrder::kMaxItems - 1));
    if (index < 0 || index >= static_cast<int32_t>(enableParameters_.size())) return false;
    KParameter* parameter = enableParameters_[static_cast<size_t>(index)];
    if (parameter == nullptr) return true;
    const bool isOn = parameter->GetNormalizedValue() >= 0.5;
    if (isOn == on) return false;
    parameter->SetNormalizedValue(on ? 1.0 : 0.0);
    parameter->Update(true, false, true);
    return true;
}

void KOrderControl::PaintItem(KDrawer& drawer, int32_t position, KOrderItem& item, const KRect& rect, bool current) {
    const bool enabled = IsItemEnabled(position);
    KColor c(item.colour);
    if (c.Red() == c.Green() && c.Green() == c.Blue()) {
        const KColor styled = GetWindowStyle()->GetColor(1, this, GetPaintState());
        c = KColor((styled.argb & 0x00FFFFFFu) | (c.argb & 0xFF000000u));
    }
    if (!enabled) c.SetAlpha(static_cast<uint8_t>((c.Alpha() * 80 + 80) / 256));
    const uint32_t background = current ? currentBackgroundAlpha : backgroundAlpha;
    KColor fill = c;
    fill.SetAlpha(static_cast<uint8_t>((background * (uint32_t{c.Alpha()} + 1)) / 256));
    drawer.FillRectangle(rect, fill, KDrawMode::AlphaBlend);
    if (current && (orderFlags_ & kFrameCurrent) != 0) {
        uint8_t h = 0, s = 0, v = 0;
        ColorToHSV(c, h, s, v);
        v = static_cast<uint8_t>(v < 128 ? v + 60 : v - 60);
        KColor frame = c;
        HSVToColor(frame, h, s, v);
        KFrameBox box;
        box.left = rect.left;
        box.top = rect.top;
        box.right = rect.right;
        box.bottom = rect.bottom;
        box.borderMode = 1;
        box.fillMode = 0;
        box.borderWidth = ScaledX(4);
        box.cornerSize = 0;
        box.borderColour = frame.argb;
        box.frameKind = 1;
        drawer.PaintFrame(box);
    }
    item.label.Edit().alpha = enabled ? 255 : 80;
    item.label.Data()->Paint(drawer, rect, -1, 255);
}

void KOrderControl::GetContentSize(KSize& size) {
    int32_t w = 0, h = 0;
    KDrawerToKBitmap measuring(nullptr, GetWindowStyle(), this, GetPaintState());
    for (const auto& item : items_) {
        int32_t iw = 0, ih = 0;
        if (const KTextLabelData* data = item->label.Data()) data->GetSize(measuring, iw, ih);
        w = std::max(w, iw);
        h = std::max(h, ih);
    }
    const int32_t n = GetItemCount();
    const int32_t pad = 3 * ScaledX(kOrderPadding);
    if (IsVertical()) {
        size = KSize{w + pad + ScaledX(kOrderContentGap), n * (h + pad) + (n - 1) * ScaledY(kOrderContentGap)};
    } else {
        size = KSize{n * (w + pad) + (n - 1) * ScaledX(kOrderContentGap), h + pad + ScaledY(kOrderContentGap)};
    }
}

void KOrderControl::UpdateRectangles() {
    KParameterControl::UpdateRectangles();
    Repaint();
}

void KOrderControl::PaintContent(KDrawer& drawer) {
    const int32_t n = GetItemCount();
    if (n == 0) return;
    TakeBoundOrder();
    for (int32_t p = 0; p < n; ++p) {
        if (p == current_) continue;
        auto* item = const_cast<KOrderItem*>(ItemAt(p));
        if (item == nullptr || item->rect.IsEmpty()) continue;
        PaintItem(drawer, p, *item, item->rect, false);
    }
    if (auto* item = const_cast<KOrderItem*>(ItemAt(current_)); item != nullptr && !item->rect.IsEmpty())
        PaintItem(drawer, current_, *item, DraggedRect(item->rect), true);
}

void KOrderControl::TakeBoundOrder() {
    if (bound_ != nullptr) order_->SetCode(CodeOfBoundValue(bound_->GetNormalized()));
    LayOutItems();
}

void KOrderControl::EndDragging() {
    dragOffset_ = 0;
    dragCoordinate_ = -1;
}

int32_t KOrderControl::OnEvent(KInputEvent& event) {
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    const KRect& client = GetClientRect();
    const bool inside = client.Contains(local);
    switch (event.code) {
    case kInputLeftDoubleClick: {
        TakeBoundOrder();
        const int32_t p = inside ? HitTest(local) : -1;
        if (p >= 0 && SetItemEnabled(p, !IsItemEnabled(p))) {
            EndDragging();
            PostChange();
            Invalidate();
            return 1;
        }
        [[fallthrough]];
    }
    case kInputLeftDown: {
        TakeBoundOrder();
        const int32_t p = inside ? HitTest(local) : -1;
        if (p < 0) break;
        SetCurrentPosition(p, true);
        if (!IsDragging()) {
            const KOrderItem* item = ItemAt(p);
            dragCoordinate_ = IsVertical() ? item->rect.top : item->rect.left;
            dragOffset_ = dragCoordinate_ - AlongAxis(local);
        }
        return 1;
    }
    case kInputLeftUp:
        EndDragging();
        Invalidate();
        break;
    case kInputMouseMove: {
        if ((event.modifiers & kModifierLeftButton) == 0 || !IsDragging()) return 1;
        dragCoordinate_ = AlongAxis(local) + dragOffset_;
        const int32_t d = HitTest(local);
        if (d >= 0 && d != current_) {
            order_->Move(current_, d);
            LayOutItems();
            SetCurrentPosition(d, false);
            if (bound_ != nullptr) bound_->SetNormalized(ValueOfCode(order_->GetCode()));
            KControlEventArgs args{nullptr, this};
            OnOrderChange.ExecuteImmediately(&args);
        }
        Invalidate();
        return 1;
    }
    case kInputKeyDown:
        if (static_cast<uint32_t>(event.keyCode) == platform::native::VK_RIGHT) {
            if (current_ < GetItemCount() - 1) SetCurrentPosition(current_ + 1, true);
            return 1;
        }
        if (static_cast<uint32_t>(event.keyCode) == platform::native::VK_LEFT) {
            if (current_ > 0) SetCurrentPosition(current_ - 1, true);
            return 1;
        }
        break;
    case kInputKeyUp:
        if (static_cast<uint32_t>(event.keyCode) == platform::native::VK_LEFT ||
            static_cast<uint32_t>(event.keyCode) == platform::native::VK_RIGHT)
            return 1;
        break;
    default: break;
    }
    return KParameterControl::OnEvent(event);
}
