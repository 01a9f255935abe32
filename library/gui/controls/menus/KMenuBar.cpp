#include "gui/controls/menus/KMenuBar.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "io/xml/KXmlNode.h"

#include "gui/controls/lists/KListKeys.h"

#include <algorithm>

KMenuBarItem::KMenuBarItem(const KTextLabel& label, KPopupMenu* submenu, uint8_t flags)
    : label_(label), submenu_(submenu), flags_(flags) {
    if (submenu_) submenu_->DestroyEvent.AddHandler(this, &KMenuBarItem::OnSubmenuDestroyed);
}

KMenuBarItem::~KMenuBarItem() {
    KPopupMenu* submenu = submenu_;
    submenu_ = nullptr;
    if (flags_ & kOwnsSubmenu) delete submenu;
}

void KMenuBarItem::OnSubmenuDestroyed(const KControlEventArgs&) { submenu_ = nullptr; }

KMenuBar::KMenuBar(KControl* parent, const KString& name) : KControl(parent, name) {
    SetControlType(kControlTypeMenuBar);
    SetStateBit(5, 4, true);
}

KMenuBar::~KMenuBar() { entries_.clear(); }

KMenuBarItem* KMenuBar::AddItem(std::unique_ptr<KMenuBarItem> item) {
    entries_.push_back(std::move(item));
    return entries_.back().get();
}

KMenuBarItem* KMenuBar::GetItem(int32_t index) const {
    return index >= 0 && index < GetCount() ? entries_[static_cast<size_t>(index)].get() : nullptr;
}

void KMenuBar::ReadProperties(KXmlNode& node) {
    KControl::ReadProperties(node);
    const KString itemName("item");
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, itemName) != 0) continue;
        KTextLabel label;
        label.ReadDescription(*child);
        KPopupMenu* popup = nullptr;
        if (child->CountSubItems(itemName) > 0) {
            auto* menu = new KDescribedPopupMenu(this);
            menu->ReadProperties(*child);
            popup = menu;
        }
        AddItem(std::make_unique<KMenuBarItem>(label, popup, KMenuBarItem::kOwnsSubmenu | KMenuBarItem::kEnabled));
    }
}

int32_t KMenuBar::Metric(int32_t index) const {
    KStyleInterface* style = GetWindowStyle();
    return style ? style->GetMetric(index) : 0;
}

void KMenuBar::MeasureEntries(int32_t limitHeight) {
    KDrawerToKBitmap drawer(nullptr, GetWindowStyle(), this, GetPaintState());
    for (auto& entry : entries_) {
        KTextLabelData& data = entry->Label().Edit();
        data.placement = 0;
        data.GetSize(drawer, entry->width, entry->height);
        if (entry->height < limitHeight && data.CanWrap()) {
            entry->width = std::max(entry->width, data.GetWidthForHeight(drawer, limitHeight));
            entry->height = limitHeight;
        }
    }
}

void KMenuBar::GetContentSize(KSize& size) {
    MeasureEntries(size.height);
    if (entries_.empty()) {
        size = KSize{0, 0};
        return;
    }
    const int32_t a = Metric(15), b = Metric(16), c = Metric(17);
    int32_t width = 0, height = 0;
    for (const auto& entry : entries_) {
        width += a + b + entry->width;
        height = std::max(height, entry->height);
    }
    size = KSize{width - (GetCount() - 1) * c, height};
}

void KMenuBar::UpdateRectangles() {
    KControl::UpdateRectangles();
    MeasureEntries(static_cast<int32_t>(GetClientRect().Height()));
}

KRect KMenuBar::GetItemRect(int32_t index) const {
    if (index < 0 || index >= GetCount()) return KRect::Empty();
    const int32_t a = Metric(15), b = Metric(16), c = Metric(17);
    int32_t x = GetClientRect().left;
    for (int32_t i = 0; i < index; ++i) x += a + b + entries_[static_cast<size_t>(i)]->width - c;
    const int32_t height = GetEffectiveSize().height;
    return KRect{x, 0, x + a + b + entries_[static_cast<size_t>(index)]->width - 1, height - 1};
}

int32_t KMenuBar::HitTest(int32_t x, int32_t y) const {
    const KRect client = GetClientRect();
    if (y < client.top || y > client.bottom) return -1;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const KRect rect = GetItemRect(i);
        if (x >= rect.left && x <= rect.right) return i;
    }
    return -1;
}

void KMenuBar::PaintItem(KDrawer& drawer, int32_t index, const KRect& rect, uint8_t paintState) {
    const uint8_t saved = drawer.GetPaintState();
    drawer.SetPaintState(paintState);
    if (const KTextLabelData* data = entries_[static_cast<size_t>(index)]->Label().Data())
        data->Paint(drawer, rect, -1, 255);
    drawer.SetPaintState(saved);
}

void KMenuBar::PaintContent(KDrawer& drawer) {
    if (entries_.empty()) return;
    KStyleInterface* style = GetWindowStyle();
    const uint8_t state = GetPaintState();
    const int32_t a = Metric(15);
    const KRect client = GetClientRect();
    const KRect saved = drawer.GetClipRect();
    auto paint = [&](int32_t i) {
        const KRect rect = GetItemRect(i);
        const KRect clip = rect.Intersected(client).Intersected(saved);
        if (clip.IsEmpty()) return;
        drawer.SetClipRect(clip);
        KMenuBarItem* entry = entries_[static_cast<size_t>(i)].get();
        const bool highlighted = i == highlighted_;
        if (style) style->PaintMenuBarItem(this, drawer, rect, highlighted, entry->IsEnabled());
        if (highlighted && !style) drawer.FillRectangle(rect, drawer.GetStyleColor(1), KDrawMode::AlphaBlend);
        PaintItem(drawer, i, KRect{rect.left + a, client.top, rect.left + a + entry->width - 1, client.bottom}, state);
        drawer.SetClipRect(saved);
    };
    for (int32_t i = 0; i < GetCount(); ++i)
        if (i != highlighted_) paint(i);
    if (highlighted_ >= 0 && highlighted_ < GetCount()) paint(highlighted_);
}

void KMenuBar::CloseOpenPopups(int32_t index) {
    KMenuBarItem* entry = GetItem(index);
    if (!entry || !entry->IsEnabled() || !entry->GetSubmenu()) return;
    KPopupMenu* popup = entry->GetSubmenu();
    popup->CloseSubmenuChain();
    popup->OnCloseWindow();
}

void KMenuBar::Highlight(int32_t index) {
    if (!(index == highlighted_ && menuMode_)) {
        CloseOpenPopups(highlighted_);
        if (index != highlighted_) {
            highlighted_ = index;
            Invalidate();
            KControlEventArgs args{nullptr, this};
            ChangeEvent.Post(&GetMainEventQueue(), args);
        }
    }
    OpenSubmenu(index);
}

void KMenuBar::OpenSubmenu(int32_t index) {
    KMenuBarItem* entry = GetItem(index);
    if (!menuMode_ || !entry || !entry->IsEnabled() || !entry->GetSubmenu()) return;
    KPopupMenu* popup = entry->GetSubmenu();
    popup->UpdateMinimalSize();
    popup->SetSize(popup->GetMinimalWidth(), popup->GetMinimalHeight());
    KControl* window = GetWindow() ? GetWindow() : this;
    const KPoint origin = GetOriginInWindow();
    popup->SetWindowPositionClamped(KPoint{window->GetPosition().x + origin.x + GetItemRect(index).left,
                                           window->GetPosition().y + origin.y + GetEffectiveSize().height});
    popup->ClearChoice();
    popup->SetCurrentRow(-1, false);
    popup->SetParentMenu(nullptr);
    popup->SetOwnerControl(this);
    popup->ShowWindow();
    popup->UpdateNow();
}

void KMenuBar::PostChoice(KPopupMenu* popup, void* chosen) {
    KMenuBarChooseArgs args{nullptr, this, nullptr, popup, chosen};
    ChooseEvent.Post(&GetMainEventQueue(), args);
}

int32_t KMenuBar::OnEvent(KInputEvent& event) {
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    const KRect client = GetClientRect();
    switch (event.code) {
    case kInputLeftDown:
    case kInputMouseMove: {
        const int32_t index = HitTest(local.x, (client.top + client.bottom) / 2);
        if (event.code == kInputLeftDown) menuMode_ = menuMode_ ? 0 : 1;
        KMenuBarItem* entry = GetItem(index);
        if (entry && !entry->GetSubmenu() && event.code == kInputLeftDown) {
            KMenuBarItemEventArgs args{nullptr, entry};
            entry->SelectEvent.Post(&GetMainEventQueue(), args);
            PostChoice(nullptr, entry);
            Highlight(-1);
            menuMode_ = 0;
        } else {
            Highlight(index);
        }
        return 1;
    }
    case kInputMouseLeave:
        if (!HasFocus() && !menuMode_) Highlight(-1);
        return KControl::OnEvent(event);
    case kInputFocusLost:
        // Showing the open menu's window takes the focus from the bar's
        // window: that loss must not close the menu.
        if (!menuMode_) Highlight(-1);
        return KControl::OnEvent(event);
    case kInputFocusGained:
        if (highlighted_ < 0) Highlight(0);
        return KControl::OnEvent(event);
    case kInputKeyDown:
        if (event.keyCode == klistkeys::kEnter) {
            menuMode_ = 1;
            OpenSubmenu(highlighted_);
            return 1;
        }
        if (event.keyCode == klistkeys::kLeft || event.keyCode == klistkeys::kRight) {
            const int32_t step = event.keyCode == klistkeys::kRight ? 1 : -1;
            Highlight(std::max(0, std::min(GetCount() - 1, highlighted_ + step)));
            return 1;
        }
        if (highlighted_ < 0) Highlight(0);
        return KControl::OnEvent(event);
    case kInputKeyUp:
        if (event.keyCode == klistkeys::kEnter || event.keyCode == klistkeys::kLeft ||
            event.keyCode == klistkeys::kRight)
            return 1;
        if (highlighted_ < 0) Highlight(0);
        return KControl::OnEvent(event);
    case kInputWindowEnded: {
        // Activation sends the same code without a menu: not a menu's closing.
        if (event.extra1 == 0) return KControl::OnEvent(event);
        menuMode_ = 0;
        auto* popup = reinterpret_cast<KPopupMenu*>(static_cast<uintptr_t>(event.extra1));
        int32_t next = highlighted_;
        if (event.extra2 != 2) {
            PostChoice(popup, popup ? popup->GetChosenItem() : nullptr);
            next = -1;
        }
        Highlight(next);
        Activate();
        return 1;
    }
    default: return KControl::OnEvent(event);
    }
}

int32_t KMenuBar::GetCursorAt(KPoint point, KCursorImage*& bitmap) {
    const KMenuBarItem* entry = GetItem(HitTest(point.x, point.y));
    if (entry && entry->IsEnabled()) return klistkeys::kCursorHand;
    return KControl::GetCursorAt(point, bitmap);
}
