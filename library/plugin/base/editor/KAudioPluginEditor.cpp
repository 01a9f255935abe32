// KAudioPlugin's editor operations that are more than a forward.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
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

void KAudioPlugin::SetEditorExists(bool exists) {
    // Under the lock a state load holds from its start to its after-load
    // hooks: a load that runs now has finished its editor set-up before the
    // editor is made, and every later one sees the editor.
    KLockGuard parameters(ParameterLock());
    SetEditorThread(exists);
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
