// The caption bar of captioned windows and its buttons.
#include "gui/style/elements/KCaptionButtonBar.h"

#include "gui/controls/KLayout.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/style/KStyle.h"
#include "gui/style/elements/KCaptionElement.h"

#include <algorithm>

namespace {

constexpr uint32_t kCaptionBarTag = KCaptionButtonBar::kTag;

KCaptionButtonBar* AttachedCaptionRecord(const KControl* window) {
    return window ? dynamic_cast<KCaptionButtonBar*>(window->TagSlots().FindObject(kCaptionBarTag)) : nullptr;
}

// A window that deleted its children took the caption bar with them (the
// panel then told the record): the record must not be used any more.
bool CaptionBarStillThere(const KControl*, const KCaptionButtonBar* bar) { return bar->captionBar != nullptr; }

// Standard icons of the caption buttons.
constexpr int32_t kIconClose = 26;
constexpr int32_t kIconMinimize = 29;
constexpr int32_t kIconCollapse = 31;
constexpr int32_t kIconMaximize = 33;

// Caption button flags of a window.
constexpr uint8_t kCaptionCloseBit = 0x01;
constexpr uint8_t kCaptionMaximizeBit = 0x02;
constexpr uint8_t kCaptionMinimizeBit = 0x04;
constexpr uint8_t kCaptionCollapseBit = 0x10;

template <int32_t N>
bool HasFreeTagSlot(const KTagSlotsN<N>& slots) {
    for (int32_t i = 0; i < N; ++i)
        if (slots[i].tag == KTagSlotsN<N>::kFree) return true;
    return false;
}

// The holder of the item's button in the item's own slots, made on first
// use (null when every slot of the item is taken).
KCaptionButtonHolder* ButtonHolderOf(KControlItem& item, bool make) {
    auto* holder = dynamic_cast<KCaptionButtonHolder*>(item.attachments.FindObject(KCaptionButtonBar::kItemButtonTag));
    if (holder || !make) return holder;
    auto made = std::make_unique<KCaptionButtonHolder>();
    if (item.attachments.SetFrom(1, KCaptionButtonBar::kItemButtonTag, KTagKind::Owned,
                                 static_cast<uint64_t>(reinterpret_cast<uintptr_t>(made.get()))) < 0)
        return nullptr;
    return made.release();
}

// The item forgets its button: the holder goes, the pointer is cleared.
void UnlinkItem(KControlItem& item) {
    item.attachments.ClearTag(KCaptionButtonBar::kItemButtonTag);
    item.captionButton = nullptr;
}

uint64_t AsSlotValue(const void* pointer) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)); }

KControl* CaptionWindowOf(const KControl* control) {
    for (KControl* c = control ? control->GetParent() : nullptr; c; c = c->GetParent())
        if (!dynamic_cast<KCaptionPanel*>(c)) return c;
    return nullptr;
}

const KCaptionMenuItem* AsCaptionItem(const KControlItem* item) { return dynamic_cast<const KCaptionMenuItem*>(item); }

}  // namespace

// ---- KCaptionButton

KCaptionButton::KCaptionButton(KControl* parent, const KString& name, const KTextLabel& icon)
    : KButton(parent, name, icon) {
    SetControlType(kControlTypeCaptionButton);
    SetStateBit(1, 1, false);
    SetCaptionBarControl(true);
}

int32_t KCaptionButton::OnEvent(KInputEvent& event) {
    // A switch button turns over on its click before the handlers run, so
    // they see the new state.
    if (switch_ && event.code == 3 && IsPressed()) SetSwitched(!IsSwitched());
    return KButton::OnEvent(event);
}

// ---- KCaptionPanel

KCaptionPanel::~KCaptionPanel() {
    KCaptionButtonBar* record = AttachedCaptionRecord(window_);
    if (record && record->captionBar == this) record->Forget(window_);
}

KCaptionPanel::KCaptionPanel(KControl* window, const KCaptionElement* element)
    : KPanel(window, KString("CaptionPanel"), false), element_(element), window_(window) {
    SetStateBit(4, 2, true);
    // The bar takes input while its window keeps it from its contents: the
    // window's own buttons and an "Enable" entry stay usable; the item
    // buttons that must not are disabled by the bar itself.
    SetStateBit(8, 2, true);
    SetCaptionBarControl(true);
    SetPlacement(16);
    textArea_ = new KCaptionTextArea(this, element);
}

void KCaptionPanel::AdjustMinimalSize(KSize& size) {
    if (element_) size.width += element_->contentLeftBorder + element_->contentRightBorder;
}

int32_t KCaptionPanel::OnEvent(KInputEvent& event) {
    if (event.code == 6) {
        KMouseEventArgs args{nullptr, this, nullptr, KPoint{event.x, event.y}};
        DoubleClickEvent.ExecuteImmediately(&args);
        return 1;
    }
    return KPanel::OnEvent(event);
}

void KCaptionPanel::OnDoubleClick(const KMouseEventArgs&) {
    KControl* w = CaptionWindowOf(this);
    if (!w) return;
    if (w->IsCollapsible()) {
        w->SetCollapsed(!w->IsCollapsed());
    } else if (w->IsTopLevel() && (w->GetCaptionFlags() & kCaptionMaximizeBit) && w->IsResizable(true) &&
               !w->IsCollapsed() && (w->GetModifierKeys() & 0x10) == 0) {
        w->OnMaximizeButton();
    } else if (w->IsTopLevel()) {
        if (w->IsMaximized()) w->Restore();
        w->ApplyCollapsedSize(false);
        w->RefreshLayout();
    }
}

void KCaptionPanel::OnCollapseClick(const KMouseEventArgs&) {
    if (KControl* w = CaptionWindowOf(this)) w->OnCollapseButton();
}

void KCaptionPanel::OnMinimizeClick(const KMouseEventArgs&) {
    if (KControl* w = CaptionWindowOf(this)) w->OnMinimizeButton();
}

void KCaptionPanel::OnMaximizeClick(const KMouseEventArgs&) {
    if (KControl* w = CaptionWindowOf(this)) w->OnMaximizeButton();
}

void KCaptionPanel::OnCloseClick(const KMouseEventArgs&) {
    if (KControl* w = CaptionWindowOf(this)) w->OnCloseButton();
}

void KCaptionPanel::OnItemClick(const KMouseEventArgs& args) {
    auto* button = dynamic_cast<KCaptionButton*>(args.source);
    if (!button) return;
    // An entry with a byte is a toggle: its button switched the byte before
    // the handlers read it.
    if (auto* entry = dynamic_cast<KMenuItem*>(button->GetItem())) {
        KControlEventArgs event{nullptr, button};
        entry->OnAction.ExecuteImmediately(&event);
        return;
    }
    auto* item = dynamic_cast<KCaptionMenuItem*>(button->GetItem());
    if (!item) return;
    item->checked = button->IsSwitched();
    KControlEventArgs event{nullptr, button};
    item->ActivateEvent.ExecuteImmediately(&event);
}

void KCaptionPanel::OnDocumentationClick(const KMouseEventArgs&) {
    if (KControl* w = CaptionWindowOf(this)) KControl::OnCaptionClick(w);
}

// ---- KCaptionTextArea

KCaptionTextArea::KCaptionTextArea(KControl* bar, const KCaptionElement* element)
    : KPanel(bar, KString("Dummy"), false), element_(element) {
    SetCaptionBarControl(true);
}

void KCaptionTextArea::GetContentSize(KSize& size) {
    KControl* window = CaptionWindowOf(this);
    if (!window || !element_) return;
    KStyleInterface* style = window->GetWindowStyle();
    const int32_t fontIndex = std::clamp(element_->font, 0, 7);
    const bool upper = IsUpperCase();
    SetUpperCase(window->IsUpperCaseCaption());
    int32_t width = 0;
    if (window->HasCaptionObject()) {
        KDrawerToKBitmap drawer(nullptr, style, this, GetPaintState());
        KTextLabel label = window->GetCaptionObject();
        label.Edit().fontIndex = fontIndex;
        int32_t h = 0;
        label.Data()->GetSize(drawer, width, h);
    } else if (KFont* font = style ? style->GetFont(fontIndex, nullptr, GetPaintState()) : nullptr) {
        width = font->GetTextSize(window->GetCaption()).width;
    }
    SetUpperCase(upper);
    size.width = width + 8;
    // The row's strip is as high as its tallest member: the text area stands
    // for the whole band.
    if (GetParent()) size.height = std::max(size.height, GetParent()->GetHeight());
}

// ---- KCaptionButtonBar

KCaptionButtonBar* KCaptionButtonBar::Find(const KControl* window) {
    KCaptionButtonBar* bar = AttachedCaptionRecord(window);
    return bar && CaptionBarStillThere(window, bar) ? bar : nullptr;
}

void KCaptionButtonBar::Forget(KControl* window) {
    captionBar = nullptr;
    closeButton = minimizeButton = maximizeButton = spareButton = collapseButton = nullptr;
    layout_ = nullptr;
    if (window)
        for (const auto& item : window->AttachedItems()) UnlinkItem(*item);
}

KCaptionButton* KCaptionButtonBar::ButtonOf(const KControlItem* item) {
    if (!item) return nullptr;
    auto* holder = dynamic_cast<KCaptionButtonHolder*>(item->attachments.FindObject(KCaptionButtonBar::kItemButtonTag));
    return holder ? holder->button : nullptr;
}

bool KCaptionButtonBar::EnsureButton(KCaptionButton*& button, bool show, const KString& name, const KTextLabel& icon,
                                     ClickHandler click, ClickHandler rightClick, bool spacer, KControlItem* item) {
    if (!show) {
        if (button) button->SetVisible(false);
        return false;
    }
    bool made = false;
    if (button) {
        // Measured again in the look it is shown in now (it may have been
        // made before its window had its style).
        button->SetLabel(icon);
        button->SetVisible(true);
        button->UpdateMinimalSize();
    } else {
        button = new KCaptionButton(captionBar, name, icon);
        const KCaptionMenuItem* menuItem = AsCaptionItem(item);
        if (menuItem && (menuItem->itemFlags & KCaptionMenuItem::kNoBackground))
            button->SetControlType(kControlTypeNoBackground);
        if (item) {
            // An item's button is drawn a little faded unless the item asks
            // for full strength, and takes the focus only when the item says so.
            const uint8_t itemFlags = menuItem ? menuItem->itemFlags : 0;
            button->SetDisplayAlpha((itemFlags & KCaptionMenuItem::kFullAlpha) ? 255 : 180);
            button->SetUpperCase((itemFlags & KCaptionMenuItem::kUpperCase) != 0);
            button->SetStateBit(1, 1, (itemFlags & KCaptionMenuItem::kFocusable) != 0);
            if (menuItem && (menuItem->fixedSize.width > 0 || menuItem->fixedSize.height > 0))
                button->SetMinimalClientSize(menuItem->fixedSize);
        }
        // The text area takes the room the buttons leave.
        button->SetLayoutRatio(KPoint{0, 100});
        button->SetItem(item);
        button->UpdateMinimalSize();
        if (click) button->OnClick.AddHandler(captionBar, click);
        if (rightClick) button->RightClickEvent.AddHandler(captionBar, rightClick);
        made = true;
    }
    if (layout_) layout_->AddControl(button);
    button->SetColorize(captionBar->GetColorize());
    ++buttonCount;
    if (spacer) {
        if (!button->GetSpacer()) {
            auto* gap = new KControl(captionBar, KString("Spacer"));
            gap->SetControlType(kControlTypeEmpty);
            gap->SetMinimalClientSize(KSize{8, 1});
            gap->SetLayoutRatio(KPoint{0, 100});
            gap->SetCaptionBarControl(true);
            button->SetSpacer(gap);
        }
        button->GetSpacer()->UpdateMinimalSize();
        if (layout_) layout_->AddControl(button->GetSpacer());
    }
    return made;
}

void KCaptionButtonBar::Update(KStyle& style, KControl* window, const KCaptionElement* element) {
    if (!captionBar || !window) return;
    if (window->GetCaptionType() == kCaptionNone || !element) {
        captionBar->SetVisible(false);
        return;
    }
    captionBar->SetElement(element);
    captionBar->GetTextArea()->SetElement(element);
    const int32_t width = window->GetEffectiveSize().width - element->contentLeftBorder - element->contentRightBorder;
    const int32_t height = element->captionImageHeight - element->contentTopBorder - element->contentBottomBorder;
    captionBar->SetColorize(window->GetColorize());

    captionBar->DeleteLayouts();
    // One row across the bar: the text area takes what the buttons leave,
    // so the caption text is centred in the free part of the band.
    layout_ = new KLinearLayout(captionBar, true);
    KCaptionTextArea* area = captionBar->GetTextArea();
    area->SetLayoutRatio(KPoint{1, 100});
    layout_->AddControl(area);
    buttonCount = 0;

    // Items in the order of their order byte; equal ones keep their places.
    std::vector<KControlItem*> items;
    for (const auto& item : window->AttachedItems()) items.push_back(item.get());
    std::stable_sort(items.begin(), items.end(), [](const KControlItem* a, const KControlItem* b) {
        const KCaptionMenuItem* x = AsCaptionItem(a);
        const KCaptionMenuItem* y = AsCaptionItem(b);
        return (x ? x->order : 0) < (y ? y->order : 0);
    });
    for (KControlItem* item : items) {
        // The item keeps its button in its own slots; an item whose slots
        // are all taken gets no button.
        KCaptionButtonHolder* holder = ButtonHolderOf(*item, true);
        if (!holder) continue;
        const KCaptionMenuItem* menuItem = AsCaptionItem(item);
        const bool separator = menuItem && (menuItem->itemFlags & KCaptionMenuItem::kSeparator) != 0;
        const KString name = item->text.IsEmpty() ? item->name : item->text;
        EnsureButton(holder->button, true, name, item->label, &KCaptionPanel::OnItemClick, nullptr,
                     buttonCount > 0 && separator, item);
        KCaptionButton* button = holder->button;
        // The button knows its item through its own slots (from slot 11 on);
        // a button whose slots are all taken goes without the link.
        button->TagSlots().Link(11, kButtonItemTag, AsSlotValue(item));
        item->captionButton = button;
        // What other layers keep for the item under tag 0 the button shows too.
        if (const int32_t at = item->attachments.Find(0); at >= 0)
            button->TagSlots().Link(0, 0, item->attachments[at].value);
        button->SetHelp(item->help);
        button->SetVisible(item->visible);
        auto* entry = dynamic_cast<KMenuItem*>(item);
        bool enabled = !menuItem || (menuItem->itemFlags & KCaptionMenuItem::kEnabled) != 0;
        if (entry)
            enabled = (entry->menuFlags & KMenuItem::kFlagEnabled) != 0 &&
                      ((entry->menuFlags & KMenuItem::kFlagNeedsContentInput) == 0 || window->EnablesSubControls());
        button->SetEnabled(enabled);
        if (item->hasColour) button->SetColorize(item->colour);
        if (menuItem && (menuItem->itemFlags & KCaptionMenuItem::kSwitchable)) {
            button->SetSwitch(true);
            button->SetSwitched(menuItem->checked);
        }
        if (entry && entry->value.present) {
            // A toggle entry: the button switches the entry's byte itself.
            button->SetSwitch(true);
            button->BindSwitchState(entry->value.Get());
            button->SetStateLabels(entry->label2, entry->label3);
        }
    }
    // Buttons of items that went away are hidden: their item is not among
    // the window's, or no longer names them.
    for (int32_t i = 0; i < captionBar->ChildCount(); ++i) {
        auto* button = dynamic_cast<KCaptionButton*>(captionBar->Child(i));
        if (!button || !button->GetItem()) continue;
        const bool current = std::find(items.begin(), items.end(), button->GetItem()) != items.end() &&
                             ButtonOf(button->GetItem()) == button;
        if (!current) {
            button->SetVisible(false);
            // Its item's byte may go with the item.
            button->BindSwitchState(nullptr);
        }
    }
    if (spareButton) spareButton->SetVisible(false);

    const uint8_t flags = window->GetCaptionFlags();
    const bool top = window->IsTopLevel();
    const ClickHandler doc = &KCaptionPanel::OnDocumentationClick;
    EnsureButton(collapseButton, window->IsCollapsible() && (flags & kCaptionCollapseBit), KString("Collapse"),
                 MakeIconLabel(kIconCollapse, 0), &KCaptionPanel::OnCollapseClick, doc, false, nullptr);
    EnsureButton(minimizeButton, (flags & kCaptionMinimizeBit) && top && window->CanMinimize(), KString("Minimize"),
                 MakeIconLabel(kIconMinimize, 0), &KCaptionPanel::OnMinimizeClick, doc, false, nullptr);
    EnsureButton(
        maximizeButton, top && (flags & kCaptionMaximizeBit) && window->IsResizable(true) && !window->IsCollapsed(),
        KString("Maximize"), MakeIconLabel(kIconMaximize, 0), &KCaptionPanel::OnMaximizeClick, doc, false, nullptr);
    EnsureButton(closeButton, (flags & kCaptionCloseBit) && top, KString("Close"), MakeIconLabel(kIconClose, 0),
                 &KCaptionPanel::OnCloseClick, doc, false, nullptr);
    if (maximizeButton) {
        maximizeButton->SetSwitch(true);
        maximizeButton->SetSwitched(window->IsMaximized());
    }
    (void)style;
    captionBar->SetVisible(true);
    captionBar->PlaceInRect(KRect{element->contentLeftBorder, element->contentTopBorder,
                                  element->contentLeftBorder + width - 1, element->contentTopBorder + height - 1});
}

// ---- the style's hooks

void PrepareCaptionBar(KStyle& style, KControl* window, const KCaptionElement* element) {
    if (!window) return;
    if (KCaptionButtonBar* stale = AttachedCaptionRecord(window); stale && !CaptionBarStillThere(window, stale))
        window->TagSlots().ClearTag(KCaptionButtonBar::kTag);
    KCaptionButtonBar* bar = KCaptionButtonBar::Find(window);
    if (!bar) {
        if (!element) return;
        // A window whose slots are all taken gets no bar: the probe for a
        // free slot goes once round the table.
        if (!HasFreeTagSlot(window->TagSlots())) return;
        auto made = std::make_unique<KCaptionButtonBar>();
        made->captionBar = new KCaptionPanel(window, element);
        made->captionBar->DoubleClickEvent.AddHandler(made->captionBar, &KCaptionPanel::OnDoubleClick);
        made->captionBar->GetTextArea()->RightClickEvent.AddHandler(made->captionBar,
                                                                    &KCaptionPanel::OnDocumentationClick);
        bar = made.release();
        window->TagSlots().SetOwned(KCaptionButtonBar::kTag, bar);
    }
    bar->Update(style, window, element);
}

void ReleaseCaptionBar(KControl* window) {
    KCaptionButtonBar* bar = AttachedCaptionRecord(window);
    if (!bar) return;
    // The items forget their buttons, last to first.
    const auto& items = window->AttachedItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) UnlinkItem(**it);
    KControl* captionBar = bar->captionBar;
    // The panel is still the window's child: a deleted one has cleared it.
    delete captionBar;
    window->TagSlots().ClearTag(KCaptionButtonBar::kTag);
}

KControl* FindCaptionButton(const KControlItem* item) { return KCaptionButtonBar::ButtonOf(item); }
