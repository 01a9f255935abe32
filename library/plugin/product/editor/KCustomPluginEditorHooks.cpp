// CustomPlugin's editor operations: the product's images, the editor built
// from the plug-in definition, and its teardown.
#include "core/errors/KGuard.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "plugin/product/editor/KEditorBuilder.h"
#include "plugin/product/images/KProductImages.h"
#include "plugin/product/plugin/CustomPlugin.h"

int32_t CustomPlugin::LoadResources() {
    RegisterProductImages();
    return 1;
}

std::unique_ptr<KPluginEditorRoot> CustomPlugin::CreateEditorContents(KControl* parent, const KString& name) {
    auto editor = std::make_unique<KCustomPluginEditor>(parent, name, *this);
    BuildEditorContents(*editor);
    return editor;
}

void CustomPlugin::BuildEditorContents(KCustomPluginEditor& editor) { BuildPluginGUI(editor, nullptr); }

void CustomPlugin::DestroyEditorContents() {
    KAudioPlugin::DestroyEditorContents();
    DestroyPresetWindow();
    KGuardedVoid("KAudioPlugin::DestroyEditorContents", [&] {
        if (auto* editor = dynamic_cast<KCustomPluginEditor*>(GetEditorRoot())) editor->MultiControls().ClearControls();
    });
}
