#include "gui/controls/containers/KTabSet.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KStyleInterface.h"

KTabSet::KTabSet(KControl* parent, const KString& name, uint32_t flags) : KControl(parent, name), flags_(flags) {
    SetControlType(kControlTypeTabSet);
}

uint8_t KTabSet::GetResizableFlags() {
    KControl::GetResizableFlags();  // brings the layout border up to date, as for any control
    return (flags_ & kFixedSize) ? 0 : 3;
}

int32_t KTabSet::AddTab(const KTextLabel& label, KControl* page) {
    tabs_.push_back(KTabEntry{label, page});
    const int32_t index = GetTabCount() - 1;
    if (selected_ < 0) selected_ = index;
    ShowSelectedPage();
    Invalidate();
    return index;
}

void KTabSet::ShowSelectedPage() {
    for (int32_t i = 0; i < GetTabCount(); ++i)
        if (KControl* page = tabs_[static_cast<size_t>(i)].page) page->SetVisible(i == selected_);
}

void KTabSet::SetSelectedTab(int32_t index, bool notify) {
    if (index < 0 || index >= GetTabCount() || index == selected_) return;
    selected_ = index;
    ShowSelectedPage();
    Invalidate();
    if (notify) {
        KControlEventArgs change{nullptr, this};
        SelectEvent.Post(&GetMainEventQueue(), change);
    }
}

KRect KTabSet::GetTabRect(int32_t index) const {
    const int32_t n = GetTabCount();
    if (index < 0 || index >= n) return KRect::Empty();
    const KRect& client = GetClientRect();
    const int32_t width = static_cast<int32_t>(client.Width());
    const int32_t left = client.left + width * index / n;
    const int32_t right = client.left + width * (index + 1) / n - 1;
    return KRect{left, client.top, right, client.top + tabHeight_ - 1};
}

int32_t KTabSet::HitTestTab(KPoint point) const {
    for (int32_t i = 0; i < GetTabCount(); ++i)
        if (GetTabRect(i).Contains(point)) return i;
    return -1;
}

int32_t KTabSet::OnEvent(KInputEvent& event) {
    if (event.code == kInputLeftDown) {
        const int32_t tab = HitTestTab(KPoint{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y});
        if (tab >= 0) {
            SetSelectedTab(tab, true);
            return 1;
        }
    }
    return KControl::OnEvent(event);
}

void KTabSet::PaintContent(KDrawer& drawer) {
    KStyleInterface* style = GetWindowStyle();
    for (int32_t i = 0; i < GetTabCount(); ++i)
        if (i != selected_) style->PaintTab(this, drawer, GetTabRect(i), false);
    if (selected_ >= 0) style->PaintTab(this, drawer, GetTabRect(selected_), true);
    for (int32_t i = 0; i < GetTabCount(); ++i)
        if (const KTextLabelData* label = tabs_[static_cast<size_t>(i)].label.Data())
            label->Paint(drawer, GetTabRect(i), 0, 255);
}
