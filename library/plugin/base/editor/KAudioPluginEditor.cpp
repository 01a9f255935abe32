// KAudioPlugin's editor operations that are more than a forward.
#include "core/errors/KGuard.h"
#include "plugin/base/KAudioPlugin.h"

std::unique_ptr<KPluginEditorRoot> KAudioPlugin::CreateEditorContents(KControl* parent, const KString& name) {
    KEditorRootFactory factory = KPluginEditorHooks::GetDefaultRootFactory();
    return factory != nullptr ? factory(*this, parent, name) : nullptr;
}

std::unique_ptr<KPluginEditorRoot> KAudioPlugin::CreateEditorRoot() {
    KPluginCreationContext* context = GetCreationContext();
    return CreateEditorContents(context ? context->guiParent : nullptr, GetEditorName());
}

bool KAudioPlugin::EditorMayFitScreen() const {
    const KPluginCreationContext* context = GetCreationContext();
    return !IsChild() && (context == nullptr || context->allowFitToScreen);
}

void KAudioPlugin::DestroyEditorContents() {
    KGuardedVoid("KAudioPlugin::DestroyEditorContents", [&] {
        EditorStateHook();
        editor_.SetSecondRoot(nullptr);
    });
}

void KAudioPlugin::SetupGUI() {
    // The many changes of a set-up would each lay the window out again.
    KPluginEditorRoot* root = editor_.GetOwnRoot();
    const bool wasVisible = root != nullptr && root->SetEditorVisibleFlag(false);
    try {
        KAudioPluginBase::SetupGUI();
    } catch (...) {
        if (root != nullptr) root->SetEditorVisibleFlag(wasVisible);
        throw;
    }
    if (root != nullptr) root->SetEditorVisibleFlag(wasVisible);
    editor_.RefreshLayoutIfOpen(*this);
}
