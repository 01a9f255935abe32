#include "gui/controls/dialogs/KScrollerContainer.h"

#include "gui/controls/KLayout.h"
#include "gui/controls/lists/KScrollBar.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

KScrollerContainer::KScrollerContainer(KControl* parent, const KString& name, uint8_t scrollMode, int32_t controlType)
    : KControl(parent, name), scrollMode_(scrollMode) {
    SetControlType(controlType);
    SetStateBit(1, 1, false);
    horizontal_ = new KScrollBar(this, KString("hscrollbar"), KScrollBar::kHorizontal, 0, 100, 0, 10);
    vertical_ = new KScrollBar(this, KString("vscrollbar"), KScrollBar::kVertical, 0, 100, 0, 10);
    (new KSideLayout(this, 3))->AddControl(horizontal_);
    (new KSideLayout(this, 1))->AddControl(vertical_);
    horizontal_->ChangeEvent.AddHandler(this, &KScrollerContainer::OnBarChanged);
    vertical_->ChangeEvent.AddHandler(this, &KScrollerContainer::OnBarChanged);
    inner_ = new KControl(this, KString("ScrollerContainer"));
    inner_->SetControlType(kControlTypeEmpty);
    inner_->SetStateBit(1, 1, false);
}

void KScrollerContainer::OnBarChanged(const KControlEventArgs&) {
    RefreshLayout();
    Invalidate();
    UpdateNow();
}

void KScrollerContainer::ReadProperties(KXmlNode& node) {
    KControl::ReadProperties(node);
    if (node.HasAttribute(KXmlName("hscrollbar"))) horizontal_->SetVisible(node.GetAttribute().GetInteger() != 0);
    if (node.HasAttribute(KXmlName("vscrollbar"))) vertical_->SetVisible(node.GetAttribute().GetInteger() != 0);
}

void KScrollerContainer::GetContentSize(KSize& size) {
    if (!Scrolls(kScrollHorizontal)) size.width = inner_->GetMinimalWidth();
    if (!Scrolls(kScrollVertical)) size.height = inner_->GetMinimalHeight();
}

int32_t KScrollerContainer::ScrollDirection(KScrollBar* bar, bool visible, int32_t free, int32_t content) {
    if (!visible) return free;
    if (free < content)
        bar->SetRange(0, content, bar->GetScrollPosition(), free, false);
    else
        bar->ResetRange(false);
    return std::max(free, content);
}

void KScrollerContainer::UpdateRectangles() {
    const bool horizontal = Scrolls(kScrollHorizontal), vertical = Scrolls(kScrollVertical);
    horizontal_->SetStateBit(0, 3, horizontal);
    vertical_->SetStateBit(0, 3, vertical);
    const bool scrolling = (flags_ & kScrollingOn) != 0;
    SetClientControl(scrolling ? nullptr : inner_);
    KControl* window = GetWindow() ? GetWindow() : this;
    const bool shown = window->StateBit(0, 5);
    window->SetStateBit(0, 5, false);
    inner_->UpdateMinimalSize();
    window->SetStateBit(0, 5, shown);
    KControl::UpdateRectangles();
    if (!scrolling) {
        inner_->SetScrollOffset(KPoint{0, 0});
        return;
    }
    const KRect client = GetClientRect();
    const int32_t freeWidth = static_cast<int32_t>(client.Width()) - (vertical ? vertical_->GetWidth() : 0);
    const int32_t freeHeight = static_cast<int32_t>(client.Height()) - (horizontal ? horizontal_->GetHeight() : 0);
    const int32_t width = ScrollDirection(horizontal_, horizontal, freeWidth, inner_->GetMinimalWidth());
    KPoint offset{horizontal ? -horizontal_->GetScrollPosition() : 0, 0};
    inner_->SetSize(width, inner_->GetHeight());
    if (flags_ & kRemeasureAfterWidth) {
        inner_->UpdateTreeRectangles();
        inner_->UpdateMinimalSize();
    }
    const int32_t height = ScrollDirection(vertical_, vertical, freeHeight, inner_->GetMinimalHeight());
    offset.y = vertical ? -vertical_->GetScrollPosition() : 0;
    inner_->SetScrollOffset(offset);
    inner_->SetSize(width, height);
}

int32_t KScrollerContainer::OnEvent(KInputEvent& event) {
    if (event.code == kInputWheel &&
        ((flags_ & kWheelWithoutModifier) || (event.modifiers & (kModifierControl | kModifierAlt | kModifierShift)))) {
        if (Scrolls(kScrollVertical) && vertical_->OnEvent(event)) return 1;
        if (Scrolls(kScrollHorizontal) && horizontal_->OnEvent(event)) return 1;
    }
    return KControl::OnEvent(event);
}
