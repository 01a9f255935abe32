#include "plugin/product/editor/KSettingsFileChoice.h"

#include "platform/gui/FileChooser.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/settings/KSettingsFile.h"

namespace {

// The chosen path, or empty when the window was cancelled.
KString ChooseSettingsFile(bool save) {
    platform::FileChooserRequest request;
    request.title = save ? "Save settings" : "Load settings";
    request.stateKey = "SettingsFile";
    request.typeName = "Settings files";
    request.extensions = {"settings"};
    request.options = save ? 1 : 0;
    const platform::FileChoice choice = platform::ChooseFile(request);
    if (!choice.chosen || choice.fileName.empty()) return KString();
    std::string path = choice.folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += choice.fileName;
    return KString::FromUtf8(path);
}

}  // namespace

void SaveSettingsFileChosen(CustomPlugin& plugin) {
    const KString path = ChooseSettingsFile(true);
    if (!path.IsEmpty()) SaveSettingsFile(plugin, path);
}

void LoadSettingsFileChosen(CustomPlugin& plugin) {
    const KString path = ChooseSettingsFile(false);
    if (!path.IsEmpty()) LoadSettingsFile(plugin, path);
}
