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

bool HasFreeTagSlot(const KControlTagSlots& slots) {
    for (int32_t i = 0; i < KControlTagSlots::kSlotCount; ++i)
        if (slots[i].tag == KControlTagSlots::kFree) return true;
    return false;
}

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

void KCaptionButton::SetSwitched(bool on) {
    if (switched_ == on) return;
    switched_ = on;
    Invalidate();
}

int32_t KCaptionButton::OnEvent(KInputEvent& event) {
    // A switch button turns over on its click before the handlers run, so
    // they see the new state.
    if (switch_ && event.code == 3 && IsPressed()) switched_ = !switched_;
    return KButton::OnEvent(event);
}

// ---- KCaptionPanel

KCaptionPanel::~KCaptionPanel() {
    KCaptionButtonBar* record = AttachedCaptionRecord(window_);
    if (record && record->captionBar == this) record->Forget();
}

KCaptionPanel::KCaptionPanel(KControl* window, const KCaptionElement* element)
    : KPanel(window, KString("CaptionPanel"), false), element_(element), window_(window) {
    SetStateBit(4, 2, true);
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
    // An entry bound to a byte is a toggle: its byte follows the button
    // before its handlers read it.
    if (auto* entry = dynamic_cast<KMenuItem*>(button->GetItem())) {
        if (entry->value.present) *entry->value.Get() = button->IsSwitched() ? 1 : 0;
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

void KCaptionButtonBar::Forget() {
    captionBar = nullptr;
    closeButton = minimizeButton = maximizeButton = spareButton = collapseButton = nullptr;
    itemButtons_.clear();
    layout_ = nullptr;
}

KCaptionButton* KCaptionButtonBar::ButtonOf(const KControlItem* item) const {
    for (const ItemButton& entry : itemButtons_)
        if (entry.item == item) return entry.button;
    return nullptr;
}

bool KCaptionButtonBar::EnsureButton(KCaptionButton*& button, bool show, const KString& name, const KTextLabel& icon,
                                     ClickHandler click, ClickHandler rightClick, bool spacer, KControlItem* item) {
    if (!show) {
        if (button) button->SetVisible(false);
        return false;
    }
    bool made = false;
    if (button) {
        button->SetLabel(icon);
        button->SetVisible(true);
    } else {
        button = new KCaptionButton(captionBar, name, icon);
        const KCaptionMenuItem* menuItem = AsCaptionItem(item);
        if (menuItem && (menuItem->itemFlags & KCaptionMenuItem::kNoBackground))
            button->SetControlType(kControlTypeNoBackground);
        if (menuItem) button->SetUpperCase((menuItem->itemFlags & KCaptionMenuItem::kUpperCase) != 0);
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
    layout_ = new KSideLayout(captionBar, 2);
    layout_->AddControl(captionBar->GetTextArea());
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
        auto found = std::find_if(itemButtons_.begin(), itemButtons_.end(),
                                  [&](const ItemButton& entry) { return entry.item == item; });
        if (found == itemButtons_.end()) found = itemButtons_.insert(itemButtons_.end(), ItemButton{item, nullptr});
        const KCaptionMenuItem* menuItem = AsCaptionItem(item);
        const bool separator = menuItem && (menuItem->itemFlags & KCaptionMenuItem::kSeparator) != 0;
        const KString name = item->text.IsEmpty() ? item->name : item->text;
        EnsureButton(found->button, true, name, item->label, &KCaptionPanel::OnItemClick, nullptr,
                     buttonCount > 0 && separator, item);
        KCaptionButton* button = found->button;
        // The button knows its item through its own slots; a button whose
        // slots are all taken goes without the link.
        KControlTagSlots& slots = button->TagSlots();
        if (slots.Find(kButtonItemTag) < 0 && HasFreeTagSlot(slots))
            slots.Set(kButtonItemTag, KTagKind::Value, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item)));
        button->SetHelp(item->help);
        button->SetVisible(item->visible);
        button->SetEnabled(!menuItem || (menuItem->itemFlags & KCaptionMenuItem::kEnabled) != 0);
        if (item->hasColour) button->SetColorize(item->colour);
        if (menuItem && (menuItem->itemFlags & KCaptionMenuItem::kSwitchable)) {
            button->SetSwitch(true);
            button->SetSwitched(menuItem->checked);
        }
        if (auto* entry = dynamic_cast<KMenuItem*>(item); entry && entry->value.present) {
            button->SetSwitch(true);
            button->SetSwitched(*entry->value.Get() != 0);
        }
    }
    // Buttons of items that went away are hidden.
    for (ItemButton& entry : itemButtons_)
        if (std::find(items.begin(), items.end(), entry.item) == items.end() && entry.button)
            entry.button->SetVisible(false);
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
    KControl* captionBar = bar->captionBar;
    // The panel is still the window's child: a deleted one has cleared it.
    delete captionBar;
    window->TagSlots().ClearTag(KCaptionButtonBar::kTag);
}

KControl* FindCaptionButton(const KControlItem* item) {
    const KCaptionButtonBar* bar = item ? KCaptionButtonBar::Find(item->owner) : nullptr;
    return bar ? bar->ButtonOf(item) : nullptr;
}
