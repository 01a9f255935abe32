// The caption bar of captioned windows and its buttons.
#include "gui/style/elements/KCaptionButtonBar.h"

#include "gui/style/KStyle.h"
#include "gui/style/elements/KCaptionElement.h"

KCaptionButton::KCaptionButton(KControl* parent, const KString& name, const KTextLabel& icon)
    : KButton(parent, name, icon) {
    SetControlType(kControlTypeCaptionButton);
}

void KCaptionButton::SetSwitched(bool on) { switched_ = on; }

int32_t KCaptionButton::OnEvent(KInputEvent& event) { return KButton::OnEvent(event); }

KCaptionPanel::KCaptionPanel(KControl* window, const KCaptionElement* element)
    : KPanel(window, KString("CaptionPanel"), false), element_(element) {}

void KCaptionPanel::AdjustMinimalSize(KSize&) {}
int32_t KCaptionPanel::OnEvent(KInputEvent& event) { return KPanel::OnEvent(event); }
void KCaptionPanel::OnDoubleClick(const KMouseEventArgs&) {}
void KCaptionPanel::OnCollapseClick(const KMouseEventArgs&) {}
void KCaptionPanel::OnMinimizeClick(const KMouseEventArgs&) {}
void KCaptionPanel::OnMaximizeClick(const KMouseEventArgs&) {}
void KCaptionPanel::OnCloseClick(const KMouseEventArgs&) {}
void KCaptionPanel::OnItemClick(const KMouseEventArgs&) {}
void KCaptionPanel::OnDocumentationClick(const KMouseEventArgs&) {}

KCaptionTextArea::KCaptionTextArea(KControl* bar, const KCaptionElement* element)
    : KPanel(bar, KString("Dummy"), false), element_(element) {}

void KCaptionTextArea::GetContentSize(KSize& size) { size = KSize{}; }

KCaptionButtonBar* KCaptionButtonBar::Find(const KControl* window) {
    return window ? dynamic_cast<KCaptionButtonBar*>(window->TagSlots().FindObject(kTag)) : nullptr;
}

void KCaptionButtonBar::Update(KStyle&, KControl*, const KCaptionElement*) {}

bool KCaptionButtonBar::EnsureButton(KCaptionButton*&, bool, const KString&, const KTextLabel&, ClickHandler,
                                     ClickHandler, bool, KControlItem*) {
    return false;
}

KCaptionButton* KCaptionButtonBar::ButtonOf(const KControlItem* item) const {
    for (const ItemButton& entry : itemButtons_)
        if (entry.item == item) return entry.button;
    return nullptr;
}

void PrepareCaptionBar(KStyle&, KControl*, const KCaptionElement*) {}

void ReleaseCaptionBar(KControl*) {}

KControl* FindCaptionButton(const KControlItem* item) {
    const KCaptionButtonBar* bar = item ? KCaptionButtonBar::Find(item->owner) : nullptr;
    return bar ? bar->ButtonOf(item) : nullptr;
}
