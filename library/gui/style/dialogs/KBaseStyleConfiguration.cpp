#include "gui/style/dialogs/KBaseStyleConfiguration.h"

#include "gui/style/KStyle.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"

namespace {

KControl* GuiRootOf(KControl* owner) {
    KWindowsModule* module = owner ? owner->GetModule() : nullptr;
    return module ? module->GetRoot() : nullptr;
}

}  // namespace

KBaseStyleConfiguration::KBaseStyleConfiguration(KControl* owner, KStyle* style)
    : KControl(GuiRootOf(owner), KString("KBaseStyleConfiguration")), configured_(style) {
    KControl* ownerWindow = owner && !owner->IsGuiRoot() ? owner->GetWindow() : nullptr;
    CreateWindow(ownerWindow, KString("Style configuration"), false, KPoint{0, 0}, KSize{1, 1}, false);
    SetStyle(style);
    style->StoreSettings(opening_);
    schemes_.OnPresetLoaded.AddHandler(this, &KBaseStyleConfiguration::OnSchemeLoaded);
}

KBaseStyleConfiguration::~KBaseStyleConfiguration() { DisconnectAll(); }

void KBaseStyleConfiguration::OnSchemeLoaded(const KEventPayload&) { Apply(false, true); }

void KBaseStyleConfiguration::OnCancelClick(const KMouseEventArgs&) { OnCancel(); }

void KBaseStyleConfiguration::DetachModuleStyle() {
    KWindowsModule* module = configured_->GetModule();
    KWindows* windows = KWindows::Get();
    if (module && module->GetStyle() && windows) module->SetStyle(windows->DetachStyle(module->GetStyle()));
}

void KBaseStyleConfiguration::RefreshStyle(bool detach) {
    KStyle* style = GetStyle();
    if (detach) DetachModuleStyle();
    style->LoadDefinition(style->GetModule());
    changed_ = 1;
    if (KWindows* windows = KWindows::Get()) windows->UpdateStyle(style);
}

void KBaseStyleConfiguration::OnCancel() {
    DetachModuleStyle();
    KXmlNode opening;
    opening.Assign(opening_);
    GetStyle()->ApplySettings(opening);
    RefreshStyle(true);
    EndModal(2);
}
