// Measuring and placing: the bottom-up pass that computes minimal sizes, the
// top-down pass that gives every control its rectangles, the full layout of
// a window, sizes of windows within their monitor's work area, and resizing
// by the window's border.
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/KWindowPainter.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"

#include <algorithm>
#include <cmath>

namespace {

using kcontrol::WindowSystem;

int32_t Rounded(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

KStyleInterface& PainterOf(const KControl* control) {
    KStyleInterface* painter = control->GetWindowStyle();
    return painter ? *painter : *StyleInterfaceOf(&NeutralStyle())->GetWindowStyle(nullptr);
}

constexpr const char* kPlacementNames[] = {"center,center", "left,center", "right,center", "yyy",
                                           "center,top",    "left,top",    "right,top",    "xxx",
                                           "center,bottom", "left,bottom", "right,bottom"};

}  // namespace

uint8_t KControl::PlacementFromName(const KString& name) {
    for (uint8_t i = 0; i < std::size(kPlacementNames); ++i)
        if (name.CompareNoCase(0, KString::FromLatin1(kPlacementNames[i])) == 0) return i;
    return 0;
}

void KControl::ComputeLayoutBorder() {
    const KSize minimal = PainterOf(this).GetMinimalBorder(this);
    effectiveBorder_ = KPoint{std::max(layoutBorder_.x, minimal.width), std::max(layoutBorder_.y, minimal.height)};
}

int32_t KControl::ComputePlasticSize(int32_t, int32_t) {
    throw KException(KString("Service \"compute plastic control size\" is not implemented."),
                     KException::NotImplemented);
}

void KControl::UpdateMinimalSize() {
    KStyleInterface& painter = PainterOf(this);
    ComputeLayoutBorder();
    painter.PrepareControl(this);
    for (KControl* child : children_) child->UpdateMinimalSize();

    KLayoutMeasure measure;
    if (StateBit(4, 0))
        for (KLayout* layout : layouts_) layout->Measure(this, measure);
    KSize& extent = measure.extent;
    KSize& clientMin = measure.clientMinimum;
    if (minClientSize_.width != 0)
        clientMin.width =
            std::max(clientMin.width, std::max(painter.ToPixelsX(minClientSize_.width) - extent.width, 0));
    if (minClientSize_.height != 0)
        clientMin.height =
            std::max(clientMin.height, std::max(painter.ToPixelsY(minClientSize_.height) - extent.height, 0));

    bool contributed = false;
    if (StateBit(4, 0) && clientControl_ && clientControl_->IsVisible()) {
        KControl* client = clientControl_;
        KSize size;
        if (client->StateBit(4, 4)) {
            const int32_t fromHeight = std::max(client->minHeight_, clientMin.height);
            KSize a;
            a.height = fromHeight;
            a.width = painter.PlasticToPixels(
                client, 0, client->ComputePlasticSize(1, painter.PixelsToPlastic(client, 1, fromHeight)));
            KSize b;
            b.width = std::max(client->minWidth_, clientMin.width);
            b.height = painter.PlasticToPixels(
                client, 1, client->ComputePlasticSize(0, painter.PixelsToPlastic(client, 0, b.width)));
            auto excess = [&](KSize s) {
                return std::max(s.width - clientMin.width, 0) + std::max(s.height - clientMin.height, 0);
            };
            size = excess(a) < excess(b) ? a : b;
        } else if (client->IsCollapsed()) {
            size = KSize{std::max(client->collapsedSize_.width, clientMin.width), client->collapsedSize_.height};
        } else {
            size = KSize{std::max(client->minWidth_, clientMin.width), std::max(client->minHeight_, clientMin.height)};
        }
        clientMin = KSize{size.width + 2 * client->effectiveBorder_.x, size.height + 2 * client->effectiveBorder_.y};
        contributed = true;
    }
    KSize lowerBound;
    for (KControl* child : children_)
        if (child->IsVisible() && child->IsPartOfParent()) lowerBound = child->GetMinimalSize();
    if (StateBit(3, 7)) {
        for (KControl* child : children_) {
            if (!child->IsVisible() || child->IsClientControl() || child->IsOverlay()) continue;
            // A child a layout places was measured by that layout; where
            // the last layout put it says how large the window was, not how
            // small it may become.
            if (StateBit(4, 0) && child->GetOwningLayout() != nullptr) continue;
            const KSize s = child->GetEffectiveSize();
            clientMin.width = std::max(clientMin.width, child->position_.x + s.width);
            clientMin.height = std::max(clientMin.height, child->position_.y + s.height);
            contributed = true;
        }
    }
    auto dropInsets = [&] {
        extent.width -= measure.insets[0] + measure.insets[2];
        extent.height -= measure.insets[1] + measure.insets[3];
    };
    if (StateBit(4, 5)) {
        PlasticAdaptSize(clientMin);
        if (!contributed) dropInsets();
    } else {
        KSize content;
        GetContentSize(content);
        clientMin.width = std::max(clientMin.width, content.width);
        clientMin.height = std::max(clientMin.height, content.height);
        if ((content.width == 0 || content.height == 0) && !contributed) dropInsets();
    }
    KSize minClient{extent.width + clientMin.width, extent.height + clientMin.height};
    const KSize decoration = painter.GetMinimalDecorationSize(this);
    minClient.width = std::max(minClient.width, decoration.width);
    minClient.height = std::max(minClient.height, decoration.height);
    KSize minimal = painter.GetOuterSize(this, minClient, 0);
    if (IsCollapsed()) {
        collapsedSize_ = painter.GetCollapsedSize(this);
        minimal.width = std::max(minimal.width, collapsedSize_.width);
        minimal.height = std::max(minimal.height, collapsedSize_.height);
    }
    minimal.width = std::max(minimal.width, lowerBound.width);
    minimal.height = std::max(minimal.height, lowerBound.height);
    // The style's smallest size of a control of this type.
    const KSize typeMinimum = painter.GetMinimalSize(this);
    minimal.width = std::max(minimal.width, typeMinimum.width);
    minimal.height = std::max(minimal.height, typeMinimum.height);
    // A window is never narrower than its caption bar needs (its text and
    // buttons): the bar lies over the window's content and is not part of
    // its layout, so the content alone would leave the caption cut.
    if (IsTopLevel())
        for (KControl* child : children_)
            if (child->IsVisible() && child->IsOverlay() && child->IsCaptionBarControl())
                minimal.width = std::max(minimal.width, child->GetMinimalSize().width);
    AdjustMinimalSize(minimal);
    if (maxWidth_ != 0x7FFFFFFF) minimal.width = std::min(minimal.width, painter.ToPixelsX(maxWidth_));
    if (maxHeight_ != 0x7FFFFFFF) minimal.height = std::min(minimal.height, painter.ToPixelsY(maxHeight_));
    const bool fixed = StateBit(3, 1);
    if (StateBit(2, 6) && !fixed) minWidth_ = minimal.width;
    if (StateBit(2, 7) && !fixed) minHeight_ = minimal.height;
    if (StateBit(3, 0)) layoutRatio_ = KPoint{minWidth_, minHeight_};
    if (StateBit(3, 6)) {
        KSize size{width_, height_};
        if (StateBit(3, 4) || size.width < minWidth_) size.width = minWidth_;
        if (StateBit(3, 5) || size.height < minHeight_) size.height = minHeight_;
        if (IsTopLevel() && !StateBit(3, 3) && StateBit(9, 5)) {
            const uint8_t flags = GetResizableFlags();
            if (!(flags & 1)) size.width = minWidth_;
            if (!(flags & 2)) size.height = minHeight_;
        }
        SetSize(size.width, size.height);
    }
}

uint8_t KControl::GetResizableFlags() {
    ComputeLayoutBorder();
    if (clientControl_ && clientControl_->IsVisible() && clientControl_->GetResizableFlags() == 3) return 3;
    uint8_t flags = 0;
    for (KLayout* layout : layouts_) flags |= layout->GetResizableFlags();
    return flags;
}

void KControl::UpdateRectangles() {
    KStyleInterface& painter = PainterOf(this);
    ComputeLayoutBorder();
    for (auto& item : items_) item->OnOwnerPlaced();
    painter.PrepareControl(this);
    KControl* window = window_ ? window_ : this;
    if (window->painter_) window->painter_->OnControlPlaced(this);
    SetStateBit(2, 5, true);
    if (IsVisible()) {
        painter.GetInnerRects(this, frameRect_, clientRect_);
        styleClientRect_ = clientRect_;
        if (IsTopLevel() || !parent_) {
            windowPosition_ = KPoint{};
        } else {
            const KPoint at = GetOriginInParent();
            windowPosition_ = KPoint{at.x + parent_->windowPosition_.x, at.y + parent_->windowPosition_.y};
        }
        for (KControl* child : children_)
            if (child->IsCollapsed()) child->collapsedSize_ = painter.GetCollapsedSize(child);
        for (KLayout* layout : layouts_) layout->Place(clientRect_, this);
        frameRect_ = frameRect_.Intersected(clientRect_);
        if (clientControl_) clientControl_->PlaceInRect(clientRect_);
    }
    const KSize size = GetEffectiveSize();
    if (IsTopLevel() || !parent_) {
        visibleRect_ = KRect{0, 0, size.width - 1, size.height - 1};
        return;
    }
    // Our rectangle in the parent's coordinates.
    const KPoint at = GetOriginInParent();
    KRect own{at.x, at.y, at.x + size.width - 1, at.y + size.height - 1};
    // Ordinary children are clipped by the parent's whole client area: the
    // controls its layouts placed lie in the parts the layouts took from it.
    if (!IsOverlay()) own = own.Intersected(parent_->styleClientRect_);
    own = own.Intersected(parent_->visibleRect_);
    visibleRect_ = own.IsEmpty() ? KRect::Empty() : own.Moved(-at.x, -at.y);
}

void KControl::UpdateTreeRectangles() {
    KControl* window = window_ ? window_ : this;
    if (!window->IsWindowLaidOut()) return;
    UpdateRectangles();
    for (KControl* child : children_)
        if (child->IsVisible()) child->UpdateTreeRectangles();
    SetStateBit(0, 4, true);
}

void KControl::PlaceInRect(const KRect& r) {
    const int32_t bx = effectiveBorder_.x;
    const int32_t by = effectiveBorder_.y;
    const int32_t rw = static_cast<int32_t>(r.Width());
    const int32_t rh = static_cast<int32_t>(r.Height());
    KPoint at;
    const bool keepX = StateBit(2, 2);
    const bool keepY = StateBit(2, 3);
    if (keepX && keepY && minWidth_ > 0 && minHeight_ > 0) {
        const int64_t w = rw - 2 * bx;
        const int64_t h = rh - 2 * by;
        const int64_t v = std::min(w * minHeight_, int64_t{minWidth_} * h);
        width_ = static_cast<int32_t>(v / minHeight_);
        height_ = static_cast<int32_t>(v / minWidth_);
        at.x = std::max(r.left + bx, (r.left + r.right) / 2 - static_cast<int32_t>((v / minHeight_ + 1) / 2));
        at.y = std::max(r.top + by, (r.top + r.bottom) / 2 - static_cast<int32_t>((v / minWidth_ + 1) / 2));
    } else if (keepX || keepY || placement_ == 16) {
        at = KPoint{r.left + bx, r.top + by};
        width_ = rw - 2 * bx;
        height_ = rh - 2 * by;
    } else {
        const KSize size = GetEffectiveSize();
        int32_t w = size.width;
        if (layoutRatio_.x != 0 || StateBit(4, 4)) {
            at.x = r.left + bx;
            w = rw - 2 * bx;
            width_ = w;
        } else if (placement_ & 1) {
            at.x = r.left + bx;
        } else if (placement_ & 2) {
            at.x = r.right + 1 - w - bx;
        } else {
            at.x = r.left + (rw - w) / 2;
        }
        int32_t h = size.height;
        if (layoutRatio_.y != 0 || StateBit(4, 4)) {
            at.y = r.top + by;
            h = rh - 2 * by;
            if (!IsCollapsed()) height_ = h;
        } else if (placement_ & 4) {
            at.y = r.top + by;
        } else if (placement_ & 8) {
            at.y = r.bottom + 1 - h - by;
        } else {
            at.y = r.top + (rh - h) / 2;
        }
    }
    if (!parent_ || IsTopLevel()) {
        position_ = at;
        windowPosition_ = KPoint{};
        return;
    }
    // The rectangle is in the parent's own coordinates; an ordinary child's
    // position counts from the parent's client origin.
    if (!IsOverlay() && !IsClientControl()) {
        at.x -= parent_->styleClientRect_.left;
        at.y -= parent_->styleClientRect_.top;
    }
    position_ = at;
    const KPoint origin = GetOriginInParent();
    windowPosition_ = KPoint{origin.x + parent_->windowPosition_.x, origin.y + parent_->windowPosition_.y};
}

void KControl::RecalculateLayout() {
    if (StateBit(0, 6)) return;
    KWindowSystem* system = WindowSystem();
    for (int32_t round = 0; round < 8; ++round) {
        SetStateBit(0, 5, false);
        SetStateBit(0, 6, true);
        if (HasNativeWindow() && system) system->OnNativeWindowChanged(this);
        if (controlType_ != 1 && controlType_ != 2 && controlType_ != 23) controlType_ = 2;
        if (StateBit(10, 6) && !StateBit(11, 4)) {
            LoadWindowStateFile();
            SetStateBit(11, 4, true);
        }
        KStyleInterface* painter = GetWindowStyle();
        if (IsCollapsed()) collapsedSize_ = PainterOf(this).GetCollapsedSize(this);
        LinkTabRing();
        if ((StateBit(2, 6) || StateBit(2, 7)) && !StateBit(3, 2)) {
            ResetClientSizes();
            UpdateMinimalSize();
            SetStateBit(3, 2, true);
            if (StateBit(9, 5)) {
                const uint8_t flags = GetResizableFlags();
                SetStateBit(9, 3, flags & 1);
                SetStateBit(9, 4, flags & 2);
            }
        }
        SetStateBit(0, 5, true);
        if (HasNativeWindow() && system && system->IsWindowMaximized(this) &&
            (!(captionFlags_ & 2) || IsCollapsed() || !IsResizable(true))) {
            system->SetMouseCapture(this, false);
            system->RestoreWindow(this);
            resizeBorderCode_ = 0;
            SetStateBit(9, 1, false);
        }
        if (StateBit(10, 0) && !StateBit(11, 5)) {
            KRect area;
            if (ownerWindow_ && system)
                area = system->GetWorkAreaOfWindow(ownerWindow_);
            else if (system)
                area = system->GetWorkAreaAt(nullptr);
            const KSize size = GetEffectiveSize();
            if (system) {
                position_ = KPoint{std::max(0, (area.left + area.right) / 2 - size.width / 2),
                                   std::max(0, (area.top + area.bottom) / 2 - size.height / 2)};
                if (HasNativeWindow()) system->SetWindowPosition(this, position_);
            }
        }
        SetStateBit(10, 0, false);
        if (GetWindowStyle() == painter) {
            UpdateTreeRectangles();
            SetStateBit(0, 6, false);
            Invalidate();
            if (HasNativeWindow()) UpdateNativeWindowRect();
            UpdateCursorUnderMouse();
            return;
        }
        SetStateBit(0, 6, false);
    }
}

void KControl::InvalidateLayout() {
    if (StateBit(3, 6)) width_ = height_ = 0;
    KControl* window = window_ ? window_ : this;
    if (!window->IsWindowLaidOut()) {
        UpdateMinimalSize();
        return;
    }
    SetStateBit(3, 2, false);
    window->SetStateBit(3, 2, false);
    RefreshLayout();
}

void KControl::RefreshLayout() {
    KControl* window = window_ ? window_ : this;
    if (!window->IsWindowLaidOut()) return;
    if (IsTopLevel()) {
        RecalculateLayout();
    } else if (IsVisibleInTree()) {
        Invalidate();
        UpdateTreeRectangles();
    }
}

bool KControl::UpdateNativeWindowRect() {
    int32_t expected = 0;
    if (!busy_.compare_exchange_strong(expected, 1)) return true;
    struct Release {
        std::atomic<int32_t>& flag;
        ~Release() {
            int32_t one = 1;
            flag.compare_exchange_strong(one, 0);
        }
    } release{busy_};
    KWindowSystem* system = WindowSystem();
    if (!HasNativeWindow() || !system) return false;
    const KSize size = GetEffectiveSize();
    KRect rect{position_.x, position_.y, position_.x + size.width - 1, position_.y + size.height - 1};
    const KRect area = system->GetWorkAreaOfWindow(this);
    if (!area.IsEmpty() && !area.Contains(rect)) {
        if (rect.right > area.right) rect = rect.Moved(area.right - rect.right, 0);
        if (rect.bottom > area.bottom) rect = rect.Moved(0, area.bottom - rect.bottom);
        if (rect.left < area.left) rect = rect.Moved(area.left - rect.left, 0);
        if (rect.top < area.top) rect = rect.Moved(0, area.top - rect.top);
        rect = rect.Intersected(area);
    }
    KWindows* windows = KWindows::Get();
    const int32_t grid = windows ? windows->GetSizeGrid() : 1;
    int32_t w = static_cast<int32_t>(rect.Width());
    int32_t h = static_cast<int32_t>(rect.Height());
    if (grid >= 2) {
        w = (w + grid - 1) / grid * grid;
        h = (h + grid - 1) / grid * grid;
    }
    const KSize adjusted = AdjustNativeWindowSize(KSize{w, h});
    w = adjusted.width;
    h = adjusted.height;
    const KSize before{width_, height_};
    const bool changed = !IsCollapsed() && (w != width_ || h != height_);
    if (changed) {
        width_ = w;
        height_ = h;
    }
    position_ = KPoint{rect.left, rect.top};
    system->SetWindowRect(this, KRect{rect.left, rect.top, rect.left + w - 1, rect.top + h - 1});
    OnLayoutChanged(before, KSize{w, h});
    if (changed && IsWindowLaidOut()) RecalculateLayout();
    return false;
}

void KControl::SetSize(int32_t width, int32_t height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    KControl* window = window_ ? window_ : this;
    if (IsTopLevel()) {
        KWindowSystem* system = WindowSystem();
        if (HasNativeWindow() && system) {
            const KRect area = system->GetWorkAreaOfWindow(this);
            if (!area.IsEmpty()) {
                width_ = std::min<int32_t>(width_, static_cast<int32_t>(area.Width()));
                height_ = std::min<int32_t>(height_, static_cast<int32_t>(area.Height()));
            }
        }
        if (IsWindowLaidOut()) {
            RecalculateLayout();
            if (HasNativeWindow()) UpdateNativeWindowRect();
        }
        return;
    }
    if (!window->IsWindowLaidOut()) return;
    if (IsClientControl() && parent_) {
        parent_->UpdateTreeRectangles();
        parent_->Invalidate();
    } else {
        Invalidate();
    }
}

void KControl::RequestSize(int32_t width, int32_t height) {
    if (width < 1 || height < 1) {
        width = minWidth_;
        height = minHeight_;
    }
    if (width == width_ && height == height_) return;
    if (!IsCollapsed()) {
        KControl* window = window_ ? window_ : this;
        const bool laidOut = window->IsWindowLaidOut();
        window->SetStateBit(0, 5, false);
        width_ = std::max(width, minWidth_);
        height_ = std::max(height, minHeight_);
        window->SetStateBit(0, 5, laidOut);
    }
    RefreshLayout();
}

void KControl::SetFixedSize(int32_t width, int32_t height) {
    SetStateBit(2, 6, false);
    SetStateBit(2, 7, false);
    SetStateBit(3, 1, true);
    SetStateBit(9, 3, false);
    SetStateBit(9, 4, false);
    SetStateBit(9, 5, false);
    SetSize(width, height);
    minWidth_ = width;
    minHeight_ = height;
}

KSize KControl::GetScreenSize() {
    KWindowSystem* system = WindowSystem();
    if (!system) return KSize{};
    KControl* window = window_ ? window_ : this;
    const KRect area = system->GetWorkAreaOfWindow(window);
    const double scale = system->GetWindowScale(window);
    if (scale <= 0.0) return KSize{};
    return KSize{Rounded(area.Width() / scale), Rounded(area.Height() / scale)};
}

void KControl::StartResizing(KPoint point, uint8_t code, int32_t) {
    ClearCaptureUpwards();
    if (hoveredChild_) hoveredChild_->EndHover();
    KWindows* windows = KWindows::Get();
    const KSize size = GetEffectiveSize();
    KPoint grab{size.width - point.x, size.height - point.y};
    if (!(code & 3)) grab.x = 0;
    if (!(code & 12)) grab.y = 0;
    if (windows) windows->SetGrabOffset(grab);
    KWindowSystem* system = WindowSystem();
    if (system && system->IsWindowMaximized(this)) return;
    if (system && HasNativeWindow()) {
        const KRect native = system->GetWindowRect(this);
        if (!native.IsEmpty() && !IsEmbedded()) position_ = KPoint{native.left, native.top};
    }
    resizeBorderCode_ = code;
    ComputeResizeRect(point);
    if (system && !(system->GetComponentType() & 2)) {
        const KRect r = ConstrainResizeSize(resizeRect_);
        system->DrawResizeFrame(this, r.left, r.top, r.right, r.bottom);
    }
    SetStateBit(8, 4, true);
    KControl* window = window_ ? window_ : this;
    capturePath_ = nullptr;
    for (KControl* c = this; c->parent_; c = c->parent_) {
        if (c->parent_->hoveredChild_ && c->parent_->hoveredChild_ != c) c->parent_->hoveredChild_->EndHover();
        c->parent_->hoveredChild_ = c;
        c->parent_->capturePath_ = c;
    }
    if (system && window->HasNativeWindow()) system->SetMouseCapture(window, true);
}

void KControl::ComputeResizeRect(KPoint offset) {
    KWindows* windows = KWindows::Get();
    const KPoint grab = windows ? windows->GetGrabOffset() : KPoint{};
    int32_t x = position_.x;
    int32_t y = position_.y;
    int32_t w = width_;
    int32_t h = height_;
    if (resizeBorderCode_ & 1) {
        x += offset.x;
        w -= offset.x;
        if (w < minWidth_) {
            x += w - minWidth_;
            w = minWidth_;
        }
    } else if (resizeBorderCode_ & 2) {
        w = grab.x + offset.x;
    }
    w = std::min(w, IsResizableHorizontally() ? maxWidth_ : minWidth_);
    w = std::max(w, minWidth_);
    if (resizeBorderCode_ & 4) {
        y += offset.y;
        h -= offset.y;
        if (h < minHeight_) {
            y += h - minHeight_;
            h = minHeight_;
        }
    } else if (resizeBorderCode_ & 8) {
        h = grab.y + offset.y;
    }
    h = std::min(h, IsResizableVertically() ? maxHeight_ : minHeight_);
    h = std::max(h, minHeight_);
    resizeRect_ = KRect{x, y, w, h};
}

void KControl::PlasticAdaptSize(KSize& size) {
    SetStateBit(4, 4, true);
    auto P0 = [&](int32_t x) { return ComputePlasticSize(0, x); };
    auto P1 = [&](int32_t y) { return ComputePlasticSize(1, y); };
    KSize a{size.width, 0};
    GetContentSize(a);
    a.height = P0(a.width);
    KWindowSystem* system = WindowSystem();
    KControl* window = window_ ? window_ : this;
    KRect area;
    double scale = 1.0;
    if (system) {
        area = window->HasNativeWindow() ? system->GetWorkAreaOfWindow(window) : system->GetWorkAreaAt(nullptr);
        scale = system->GetWindowScale(window);
    }
    const int32_t W = Rounded(area.Width() / scale);
    const int32_t H = std::max(Rounded(area.Height() / scale), 1);
    const int32_t m = std::min(W, H);
    const double f = m * static_cast<double>(plasticScale_) / H;
    KSize b;
    b.height = P0(PainterOf(this).PixelsToPlastic(this, 0, m));
    b.width = P1(b.height);
    for (int32_t round = 0; round < 4; ++round) {
        KSize c;
        c.height = P0(Rounded((a.height + b.height) * f) / 2);
        c.width = P1(c.height);
        if (c.width == a.width || c.width == b.width) {
            c.height = P0((a.width + b.width) / 2);
            c.width = P1(c.height);
        }
        auto score = [&](KSize s) {
            double r = s.height * f / std::max(s.width, 1);
            return r < 1.0 && r > 0.0 ? 1.0 / r : r;
        };
        if (score(a) > score(b))
            a = c;
        else
            b = c;
    }
    size.width = std::max(size.width, b.width);
    size.height = std::max(size.height, b.height);
    SetStateBit(4, 4, false);
}

void KControl::ResetClientSizes() {
    if (IsClientControl() && StateBit(3, 6)) width_ = height_ = 0;
    for (KControl* child : children_) child->ResetClientSizes();
}
