#include "hosts/aax/KAAXGUI.h"

#include "core/errors/KGuard.h"
#include "gui/controls/KControl.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "hosts/shared/editor/KHostEditor.h"
#include "plugin/base/KAudioPlugin.h"

KAAXGUI::~KAAXGUI() {
    KGuardedVoid("KAAXGUI::~KAAXGUI", [&] {
        if (adapter_ == nullptr) return;
        adapter_->SetGUI(nullptr);
        if (KAudioPlugin* plugin = adapter_->GetPlugin()) plugin->DestroyPluginWindow();
        adapter_ = nullptr;
    });
}

void KAAXGUI::CreateViewContents() {
    KGuardedVoid("KAAXGUI::CreateViewContents", [&] {
        if (adapter_ != nullptr) return;
        auto* adapter = dynamic_cast<KAudioPluginAAXAdapter*>(GetEffectParameters());
        if (adapter == nullptr) return;
        adapter_ = adapter;
        adapter_->SetGUI(this);
        if (KAudioPlugin* plugin = adapter_->GetPlugin())
            khost::CreateEditorIn(adapter_->EditorGui(), *plugin, adapter_->GetKModule());
    });
}

void KAAXGUI::CreateViewContainer() {
    KGuardedVoid("KAAXGUI::CreateViewContainer", [&] {
        CreateViewContents();
        KAudioPlugin* plugin = adapter_ != nullptr ? adapter_->GetPlugin() : nullptr;
        void* handle = GetViewContainerPtr();
        if (plugin == nullptr || handle == nullptr || GetViewContainerType() != AAX_IViewContainer::kTypeNativeWindow)
            return;
        KControl* root = khost::EditorRootControl(*plugin);
        if (root == nullptr) return;
        plugin->ShowEditorContents(false);
        root->SetHostWindow(reinterpret_cast<uint64_t>(handle));
        plugin->SetEditorOpen(true);
        root->ShowWindow();
        khost::KEditorPump::Pump();
    });
}

void KAAXGUI::DeleteViewContainer() {
    KGuardedVoid("KAAXGUI::DeleteViewContainer", [&] {
        KAudioPlugin* plugin = adapter_ != nullptr ? adapter_->GetPlugin() : nullptr;
        if (plugin != nullptr && khost::EditorRootControl(*plugin) != nullptr) plugin->SetEditorOpen(false);
    });
}

AAX_Result KAAXGUI::GetViewSize(AAX_Point* size) const {
    return KGuarded("KAAXGUI::GetViewSize", AAX_ERROR_NULL_OBJECT, [&]() -> AAX_Result {
        KAudioPlugin* plugin = adapter_ != nullptr ? adapter_->GetPlugin() : nullptr;
        KControl* root = plugin != nullptr ? khost::EditorRootControl(*plugin) : nullptr;
        if (root == nullptr || size == nullptr) return AAX_ERROR_NULL_OBJECT;
        const KSize view = khost::EditorViewSize(*root, false);
        size->vert = static_cast<float>(view.height);
        size->horz = static_cast<float>(view.width);
        return AAX_SUCCESS;
    });
}
