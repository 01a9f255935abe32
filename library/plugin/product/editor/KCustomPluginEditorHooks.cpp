// CustomPlugin's editor operations: the product's images, the editor built
// from the plug-in definition, and its teardown.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "io/xml/KXmlNode.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "plugin/product/editor/KEditorBuilder.h"
#include "plugin/product/images/KProductImages.h"
#include "plugin/product/plugin/CustomPlugin.h"

int32_t CustomPlugin::LoadResources() {
    try {
        RegisterProductImages();
    } catch (const KException&) {
        KString(
            "Could not load the required resources. The software hasn't been installed correctly. Please "
            "reinstall the software and contact our support if that doesn't help.")
            .ShowWarning();
        return 0;
    }
    return 1;
}

void CustomPlugin::DescribeStyle(KXmlNode& description) {
    KXmlNode& root = definition_.Root();
    for (int32_t k = 0; k < 4; ++k) {
        const KString index = KString::FromInteger(k);
        const KXmlName color(KString("color") + index);
        if (root.HasAttribute(color))
            description.SetAttribute(KXmlName(KString("MainColor") + index), root.GetAttribute());
    }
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
