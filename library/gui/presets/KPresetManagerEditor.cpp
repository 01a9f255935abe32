#include "gui/presets/KPresetManagerEditor.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KPresetPictureLabels.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/standard/KButton.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/presets/KPresetsButton.h"
#include "gui/presets/browser/KPresetWindow.h"

namespace {

// The preset management window, unless a caller put another in its place.
KPresetManagerEditor::WindowFactory DefaultFactory() {
    return [](KPresetManager& manager, KControl* control) -> std::unique_ptr<KControl> {
        return std::make_unique<KPresetWindow>(manager, control);
    };
}

KPresetManagerEditor::WindowFactory& Factory() {
    static KPresetManagerEditor::WindowFactory factory = DefaultFactory();
    return factory;
}

// A window counts as open while it has an area and is shown with its parents.
bool IsOpenOnScreen(const KControl& window) {
    const KSize size = window.GetEffectiveSize();
    return size.width > 0 && size.height > 0 && window.IsVisibleInTree();
}

}  // namespace

KPresetManagerEditor& KPresetManagerEditor::Of(KPresetManager& manager) {
    if (auto* side = dynamic_cast<KPresetManagerEditor*>(manager.GetEditorSide())) return *side;
    auto side = std::make_unique<KPresetManagerEditor>(manager);
    KPresetManagerEditor& attached = *side;
    manager.SetEditorSide(std::move(side));
    return attached;
}

KPresetManagerEditor::~KPresetManagerEditor() {
    presetWindow.reset();
    // The buttons belong to their parent; the destroyed event of one that
    // outlives the manager is disconnected with this receiver.
}

void KPresetManagerEditor::SetPresetWindowFactory(WindowFactory factory) {
    Factory() = factory ? std::move(factory) : DefaultFactory();
}

const KPresetManagerEditor::WindowFactory& KPresetManagerEditor::GetPresetWindowFactory() { return Factory(); }

void KPresetManagerEditor::AfterLoad() {
    KControl* control = manager_->GetControl();
    if (control == nullptr) return;
    control->UpdateMinimalSize();
    control->RefreshLayout();
}

void KPresetManagerEditor::UpdatePresetsButton() {
    if (presetsButton == nullptr || !showPresetName) return;
    const KString& name = manager_->CurrentPreset().name;
    KTextLabel label(name.Length() != 0 ? name : manager_->GetCaption(), 24);
    label.Edit().SetIcon(KPresetManagerEditor::kIconPresets);
    // A preset's name stays on one line; the caption may wrap.
    if (name.Length() != 0) label.Edit().layoutFlags |= 0x10;
    presetsButton->label = label;
    // The bar's items only act for a manager bound to a preset type or folder.
    const bool bound = manager_->IsBound();
    const auto enable = [bound](KCaptionMenuItem* item) {
        item->itemFlags = static_cast<uint8_t>(bound ? item->itemFlags | KCaptionMenuItem::kEnabled
                                                     : item->itemFlags & ~KCaptionMenuItem::kEnabled);
    };
    enable(presetsButton);
    for (KCaptionMenuItem* item : buttons) enable(item);
    if (auto* button = dynamic_cast<KButton*>(FindCaptionButton(presetsButton))) {
        button->SetLabel(label);
        button->UpdateMinimalSize();
    }
    if (presetsButton->owner != nullptr) presetsButton->owner->RefreshLayout();
}

void KPresetManagerEditor::ClosePresetWindow() { presetWindow.reset(); }

int32_t KPresetManagerEditor::OnPresetsButtonDestroyed(const KEventPayload&) {
    presetsButton = nullptr;
    buttons.clear();
    buttons.shrink_to_fit();
    return 0;
}

template <class F>
void KPresetManagerEditor::Guarded(KControl* source, F action) {
    try {
        action();
    } catch (const KException& e) { ShowErrorMessage(source, KTextLabel(e.Message())); } catch (...) {
        ReportUnexpectedException("KPresetManagerEditor::Handler");
    }
}

void KPresetManagerEditor::OnMenuPresets(const KControlEventArgs& args) {
    Guarded(args.source, [&] {
        if (manager_->ShowPresetsMenu(args.source, false) != 0) manager_->ShowPresetWindow(args.source, false);
    });
}

void KPresetManagerEditor::OnPlainPresets(const KControlEventArgs& args) {
    Guarded(args.source, [&] { manager_->OnPresetsButton(args.source); });
}

void KPresetManagerEditor::OnPrevious(const KControlEventArgs& args) {
    Guarded(args.source, [&] { manager_->LoadNextPreset(-1); });
}

void KPresetManagerEditor::OnNext(const KControlEventArgs& args) {
    Guarded(args.source, [&] { manager_->LoadNextPreset(1); });
}

void KPresetManagerEditor::OnRandomPreset(const KControlEventArgs& args) {
    Guarded(args.source, [&] { manager_->LoadRandomPreset(); });
}

void KPresetManagerEditor::OnSavePreset(const KControlEventArgs& args) {
    Guarded(args.source, [&] { manager_->ReplaceCurrentPreset(); });
}

void KPresetManagerEditor::OnCreatePreset(const KControlEventArgs& args) {
    Guarded(args.source, [&] { manager_->CreateNumberedPreset(); });
}

void KPresetManagerEditor::OnRandomize(const KControlEventArgs& args) {
    Guarded(args.source, [&] { manager_->OnRandomizeButton(); });
}

void KPresetManagerEditor::OnCopy(const KControlEventArgs& args) {
    Guarded(args.source, [&] { manager_->ClipboardCopy(args.source); });
}

void KPresetManagerEditor::OnPaste(const KControlEventArgs& args) {
    Guarded(args.source, [&] { manager_->ClipboardPaste(args.source); });
}

// ---- the manager's editor operations

void KPresetManager::SetTarget(KPresetObject* target, const KString& typeName, KControl* control,
                               const KString& overridePath) {
    control_ = control;
    KPresetManagerEditor::Of(*this);
    SetTarget(target, typeName, overridePath);
}

void KPresetManager::ShowPresetWindow(KControl* control, bool nonModal) {
    KPresetManagerEditor& side = KPresetManagerEditor::Of(*this);
    if (side.presetWindow && IsOpenOnScreen(*side.presetWindow)) {
        // A second click on the Presets button closes the window.
        side.presetWindow.reset();
        return;
    }
    const KPresetManagerEditor::WindowFactory& factory = KPresetManagerEditor::GetPresetWindowFactory();
    if (!factory) throw KException(KString("Preset window is not implemented."));
    // The hidden window before goes only once the new one exists.
    std::unique_ptr<KControl> window = factory(*this, control);
    if (!window) throw KException(KString("Preset window is not implemented."));
    side.presetWindow = std::move(window);
    KControl* shown = side.presetWindow.get();
    KControl* owner = control != nullptr ? control->GetWindow() : nullptr;
    const bool overDialog = owner != nullptr && (owner->IsShownWithResult() || owner->IsShownNonModal());
    if (nonModal || overDialog) {
        shown->ShowNonModal();
    } else {
        shown->ShowWindow();
    }
}

void KPresetManager::OnPresetsButton(KControl* control) {
    if (!IsBound()) return;
    if (control != nullptr && (control->GetModifierKeys() & KPresetManagerEditor::kModifierCtrl) != 0) {
        LoadRandomPreset();
        return;
    }
    ShowPresetWindow(control, false);
}

int32_t KPresetManager::OnRandomizeButton() { return Randomize(); }

bool GetPresetListLabel(KPresetObject& target, KXmlNode& node, KTextLabel& label, KControl* control) {
    if (auto* pictures = dynamic_cast<KPresetPictureLabels*>(&target); pictures != nullptr && control != nullptr)
        return pictures->GetPresetLabel(node, label, *control);
    KString text;
    const bool listed = target.GetPresetLabel(node, text);
    label = KTextLabel(text, 24);
    return listed;
}
