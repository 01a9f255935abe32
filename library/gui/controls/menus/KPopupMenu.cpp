#include "gui/controls/menus/KPopupMenu.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/standard/KButton.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/windows/KWindows.h"

#include "gui/controls/lists/KListKeys.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr int32_t kArrowIcon = 1;
constexpr uint8_t kNaturalRows = 0x01;

std::atomic<KPopupMenu::Responder> g_menuResponder{nullptr};

bool IsMenuKey(int32_t key) {
    return key == klistkeys::kEnter || key == klistkeys::kSpace || key == klistkeys::kEscape ||
           key == klistkeys::kLeft || key == klistkeys::kRight;
}

int32_t IconWidth(KDrawer& drawer, int32_t icon) {
    KAlphaMask* mask = drawer.GetStyleIcon(icon);
    return mask ? mask->Width() : 0;
}

}  // namespace

KPopupMenu::Responder KPopupMenu::SetResponder(Responder responder) { return g_menuResponder.exchange(responder); }

KPopupMenu::KPopupMenu(KControl* parent, const KString& name) : KListControl(kcontrol::RootOf(parent), name) {
    if (!GetModule() && parent) SetModule(parent->GetModule());
    SetUp();
    AddCloseButton();
    CreateWindow(parent, KString(), false, KPoint{0, 0}, KSize{1, 1}, false);
}

KPopupMenu::KPopupMenu(KControl* parent, const KString& name, BareMenu) : KListControl(kcontrol::RootOf(parent), name) {
    if (!GetModule() && parent) SetModule(parent->GetModule());
    SetUp();
    CreateWindow(parent, KString(), false, KPoint{0, 0}, KSize{1, 1}, false);
}

KPopupMenu::KPopupMenu(const KPopupMenu& other, KControl* parent) : KPopupMenu(parent, other.GetName()) {
    listControlFlags_ = other.listControlFlags_;
    arrowGap_ = other.arrowGap_;
    modeFlags_ = other.modeFlags_;
    SetStyle(other.GetOwnStyle());
}

void KPopupMenu::SetUp() {
    listControlFlags_ = kSelectOnMove | kSkipDisabled;
    minVisibleRows_ = 0;
    CurrentItemEvent.AddHandler(this, &KPopupMenu::OnCurrentItemChanged);
    scrollBar_->SetVisible(false);
    SetControlType(kControlTypeMenu);
    SetCaptionType(0);
    SetStateBit(10, 3, true);  // closes when it loses the focus
    SetStateBit(9, 3, false);  // not resizable
    SetStateBit(9, 4, false);
    SetStateBit(9, 5, false);
    SetStateBit(10, 6, false);  // no window state file
    SetStateBit(10, 0, false);  // stays where it is placed
    SetMinimalClientSize(KSize{100, GetMinimalClientSize().height});
}

void KPopupMenu::AddCloseButton() {
    auto* close = new KButton(this, KString("Close"), KTextLabel(KString("Close")));
    close->SetModalValue(2);
    close->SetStateBit(1, 1, false);
    auto* bottom = new KSideLayout(this, 3);
    bottom->AddControl(close);
    new KOccupyBorderLayout(this, 0, 0, 0, 8);
}

KListItem* KPopupMenu::Add(const KString& caption, const KString& description, int32_t icon, int64_t value) {
    return AddItem(new KListItem(caption, description, icon, value));
}

void KPopupMenu::ClearChoice() {
    chosen_ = nullptr;
    result_ = -1;
}

void KPopupMenu::Prepare() {
    KWindowSystem* system = kcontrol::WindowSystem();
    const KPoint mouse = system ? system->GetScreenMousePosition() : KPoint{0, 0};
    SetWindowPositionClamped(mouse);
    UpdateMinimalSize();
    SetSize(GetMinimalWidth(), GetMinimalHeight());
    SetWindowPositionClamped(mouse);
    ClearChoice();
    openSubmenu_ = nullptr;
    parentMenu_ = nullptr;
    ownerControl_ = nullptr;
}

int32_t KPopupMenu::ShowModal() {
    Prepare();
    if (Responder responder = g_menuResponder.load()) responder(*this);
    KListControl::ShowModal();
    return result_ == -1 ? 2 : 1;
}

int32_t KPopupMenu::ShowNonModal() {
    Prepare();
    return KListControl::ShowNonModal();
}

KPopupMenu* KPopupMenu::Root() {
    KPopupMenu* root = this;
    while (root->parentMenu_) root = root->parentMenu_;
    return root;
}

bool KPopupMenu::IsInChain(const KControl* window) {
    for (KPopupMenu* m = openSubmenu_; m; m = m->openSubmenu_)
        if (m == window) return true;
    for (KPopupMenu* m = parentMenu_; m; m = m->parentMenu_)
        if (m == window) return true;
    return false;
}

void KPopupMenu::CloseSubmenuChain() {
    KPopupMenu* next = openSubmenu_;
    openSubmenu_ = nullptr;
    while (next) {
        KPopupMenu* below = next->openSubmenu_;
        next->openSubmenu_ = nullptr;
        next->parentMenu_ = nullptr;
        next->OnCloseWindow();
        next = below;
    }
}

void KPopupMenu::OpenSubmenu(KPopupMenu* submenu, int32_t row) {
    if (submenu == openSubmenu_) return;
    CloseSubmenuChain();
    openSubmenu_ = submenu;
    if (!submenu) return;
    submenu->AdoptStyle(this);
    submenu->UpdateMinimalSize();
    submenu->SetSize(submenu->GetMinimalWidth(), submenu->GetMinimalHeight());
    const KRect rowRect = GetItemRect(row);
    submenu->SetWindowPositionClamped(
        KPoint{GetPosition().x + GetEffectiveSize().width, GetPosition().y + (rowRect.IsEmpty() ? 0 : rowRect.top)});
    submenu->chosen_ = nullptr;
    submenu->openSubmenu_ = nullptr;
    submenu->parentMenu_ = this;
    submenu->ShowWindow();
    Activate();
}

void KPopupMenu::ActivateCurrentRow() {
    KListItemModel* rows = GetItemModel();
    KListItem* item = rows ? rows->Row(currentRow_) : nullptr;
    if (!item) return;
    if (KPopupMenu* submenu = item->GetSubmenu()) {
        OpenSubmenu(item->IsEnabled() ? submenu : nullptr, currentRow_);
        return;
    }
    if (!item->IsEnabled()) return;
    KPopupMenu* root = Root();
    root->chosen_ = item;
    KListItemEventArgs args{nullptr, item, nullptr};
    item->SelectEvent.Post(&GetMainEventQueue(), args);
    root->result_ = item->GetValue();
    root->EndChain(1);
}

void KPopupMenu::Cancel() {
    result_ = -1;
    KPopupMenu* root = Root();
    root->EndChain(2);
}

void KPopupMenu::EndChain(int32_t result) {
    CloseSubmenuChain();
    if (!ownerControl_) {
        EndModal(result);
        return;
    }
    KInputEvent closed;
    closed.target = ownerControl_;
    closed.code = kInputWindowEnded;
    closed.extra1 = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
    closed.extra2 = static_cast<uint64_t>(result);
    ownerControl_->SendEvent(closed);
}

void KPopupMenu::CloseOnFocusLoss(KControl* gaining) {
    KPopupMenu* root = Root();
    if (root->ownerControl_ || IsInChain(gaining)) return;
    result_ = -1;
    root->CloseSubmenuChain();
    root->EndModal(2);
}

void KPopupMenu::OnCurrentItemChanged(const KControlEventArgs&) {
    KListItemModel* rows = GetItemModel();
    KListItem* item = rows ? rows->Row(currentRow_) : nullptr;
    if (item) OpenSubmenu(item->IsEnabled() ? item->GetSubmenu() : nullptr, currentRow_);
}

void KPopupMenu::OnItemMouse(KInputEvent& event, int32_t row) {
    KListControl::OnItemMouse(event, row);
    if (event.code == kInputLeftUp) ActivateCurrentRow();
}

int32_t KPopupMenu::OnEvent(KInputEvent& event) {
    if (event.code == kInputKeyDown && IsMenuKey(event.keyCode)) {
        KPopupMenu* root = Root();
        switch (event.keyCode) {
        case klistkeys::kEnter:
        case klistkeys::kSpace: ActivateCurrentRow(); break;
        case klistkeys::kEscape: Cancel(); break;
        case klistkeys::kLeft:
            if (KPopupMenu* parent = parentMenu_) {
                parent->Activate();
                parent->openSubmenu_ = nullptr;
                parentMenu_ = nullptr;
                CloseSubmenuChain();
                OnCloseWindow();
            } else if (root->ownerControl_) {
                ForwardEvent(root->ownerControl_, event);
            }
            break;
        case klistkeys::kRight: {
            KListItemModel* rows = GetItemModel();
            KListItem* item = rows ? rows->Row(currentRow_) : nullptr;
            if (item && item->GetSubmenu()) {
                OpenSubmenu(item->IsEnabled() ? item->GetSubmenu() : nullptr, currentRow_);
                if (openSubmenu_) openSubmenu_->Activate();
            } else if (root->ownerControl_) {
                ForwardEvent(root->ownerControl_, event);
            }
            break;
        }
        default: break;
        }
        return 1;
    }
    if (event.code == kInputKeyUp && IsMenuKey(event.keyCode)) return 1;
    if (event.code == kInputActivation && event.extra1 == 0 && GetEndResult() == 0 && ClosesOnDeactivation()) {
        CloseOnFocusLoss(reinterpret_cast<KControl*>(static_cast<uintptr_t>(event.extra2)));
        return 1;
    }
    return KListControl::OnEvent(event);
}

int32_t KPopupMenu::GetCursorAt(KPoint point, KCursorImage*&) {
    return HitTest(point) >= 0 ? klistkeys::kCursorHand : klistkeys::kCursorNotAllowed;
}

int32_t KPopupMenu::ArrowColumnWidth(KDrawer& drawer) const { return arrowGap_ + IconWidth(drawer, kArrowIcon); }

void KPopupMenu::GetContentSize(KSize& size) {
    KSize base;
    KListControl::GetContentSize(base);
    KWindowSystem* system = kcontrol::WindowSystem();
    const KRect area = !system             ? KRect{0, 0, 1919, 1079}
                       : HasNativeWindow() ? system->GetWorkAreaOfWindow(this)
                                           : system->GetWorkAreaAt(nullptr);
    const auto W = static_cast<int32_t>(area.Width()), H = static_cast<int32_t>(area.Height());
    // The room a row has when the menu is as wide as the work area: less the
    // window's frame and the column's padding (C = width + 4 below), so that
    // a wrapped row never pushes the window past the work area.
    KStyleInterface* style = GetWindowStyle();
    const int32_t frame = style ? style->GetOuterSize(this, KSize{0, 0}, 0).width : 0;
    const int32_t room = std::max(W - frame - 4, 1);
    int32_t width = 0, height = 0;
    WithMeasuringDrawer([&](KDrawer& drawer) {
        const int32_t count = GetCount();
        hasSubmenus_ = 0;
        for (int32_t i = 0; i < count; ++i)
            if (model_->GetItem(i)->GetSubmenu()) hasSubmenus_ = 1;
        int32_t X = hasSubmenus_ ? ArrowColumnWidth(drawer) : 0;
        if (ShowsItemChecks()) X += checkBoxSize_ + 2 * checkSpacing_;
        int32_t M = rowHeightEstimate_;
        const int32_t T = drawer.GetStyleMetric(kTextRowMetric);
        width = X + 1;
        if (modeFlags_ & kNaturalRows) {
            for (int32_t i = 0; i < count; ++i) {
                const KTextLabel label = model_->GetItem(i)->GetLabel();
                int32_t w = 0, h = 0;
                if (const KTextLabelData* data = label.Data()) data->GetSize(drawer, w, h);
                width = std::max(width, w + X);
                M = std::max(M, h);
            }
            itemHeight_ = 0;
            columns_ = 1;
            height = count * M;
            return;
        }
        int32_t hMax = M - 2;
        for (int32_t i = 0; i < count; ++i) {
            const KTextLabel label = model_->GetItem(i)->GetLabel();
            const KTextLabelData* data = label.Data();
            const int32_t w = (data ? data->GetWidthForHeight(drawer, M - 2) : 0) + X;
            if (w > room) {
                hMax = 1;
                width = 1;
                break;
            }
            width = std::max(width, w);
        }
        for (int32_t i = 0; i < count; ++i) {
            const KTextLabel label = model_->GetItem(i)->GetLabel();
            const KTextLabelData* data = label.Data();
            if (!data) continue;
            int32_t used = 0;
            const int32_t h = data->GetHeightForWidth(drawer, room - X, &used);
            width = std::max(width, used + X);
            hMax = std::max(hMax, h);
        }
        const int32_t R = std::max({hMax + 2, T, M});
        itemHeight_ = R;
        SetRowHeightInPixels(true);
        const int32_t C = width + 4;
        const int32_t F = std::max(1, H / R);
        const int32_t needed = (count - 1 + F) / F;
        columns_ = std::max(1, std::min(std::max(columns_, needed), W / C));
        height = R * ((count + columns_ - 1) / columns_);
        width = C * columns_;
    });
    size = KSize{std::max(width, base.width), std::max(height, base.height)};
}

void KPopupMenu::PaintItemLabel(KDrawer& drawer, const KTextLabel& label, KRect rect, uint8_t state, int32_t row) {
    if (hasSubmenus_) {
        const int32_t A = ArrowColumnWidth(drawer);
        KListItemInterface* item = model_->GetItem(row);
        if (item && item->GetSubmenu())
            if (KAlphaMask* arrow = drawer.GetStyleIcon(kArrowIcon)) {
                KRect drawn;
                drawer.DrawBitmapFitted(drawn, KRect{rect.right - A + 1, rect.top, rect.right, rect.bottom}, arrow,
                                        arrow->Bounds(), 0, drawer.GetStyleColor(1), KDrawMode::AlphaBlend,
                                        KSize{-1, -1});
            }
        rect.right -= A;
    }
    KListControl::PaintItemLabel(drawer, label, rect, state, row);
}

void RunPopupMenu(std::unique_ptr<KRunMenu> menu, std::function<void(int64_t value)> chosen) {
    if (!KWindows::IsInsideHostCall()) {
        const int64_t value = menu->ShowModal() == 1 ? menu->GetResult() : -1;
        menu.reset();
        if (chosen) chosen(value);
        return;
    }
    menu.release()->OpenNonModal([chosen = std::move(chosen)](KDescribedPopupMenu& closed) {
        if (chosen) chosen(closed.GetResult());
    });
}
