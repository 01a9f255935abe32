#include "plugin/product/settings/KSettingsFile.h"

#include "io/files/streams/KFileSave.h"
#include "io/xml/KXmlNode.h"
#include "plugin/product/presets/KProductPresets.h"

#include <string>

KString EncodeSettingsText(CustomPlugin& plugin) {
    KXmlNode tree(KString("settings"));
    StorePresetNode(plugin, tree, KString());
    KString text;
    tree.SaveKBXText(text);
    return text;
}

void SaveSettingsFile(CustomPlugin& plugin, const KString& path) {
    std::string line = EncodeSettingsText(plugin).ToUtf8();
    line += "\r\n";
    SaveFileSafely(path, line.data(), static_cast<int64_t>(line.size()));
}

void LoadSettingsFile(CustomPlugin& plugin, const KString& path) {
    KXmlNode tree;
    tree.LoadFile(path);
    ApplyPresetNode(plugin, tree, KString());
}
