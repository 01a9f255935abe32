#pragma once
// The module object a plug-in editor (or an application) creates to use
// windows. It owns the GUI root object, under which top-level windows are
// created, and shares the process's KWindows singleton with every other
// module: the first module creates it, the last one deletes it.
#include "gui/description/KGuiTypeRegistry.h"

#include "core/text/strings/KString.h"

#include <cstdint>
#include <memory>

class KControl;
class KStyle;
class KWindowSystem;
class KWindows;
class KXmlNode;

class KWindowsModule {
public:
    KWindowsModule();
    // Shutdown: closes the GUI and lets go of the singleton.
    ~KWindowsModule();
    KWindowsModule(const KWindowsModule&) = delete;
    KWindowsModule& operator=(const KWindowsModule&) = delete;

    // Sets the window system (the default one when none is given), creates
    // the GUI root object and the current style: the given one (registered
    // and owned from then on), else LoadStyle with the description node;
    // writes the style settings when asked to and no file was read. On failure shows "Could not initialize
    // the GUI subsystem.\n\nError: " with the cause, undoes what it made and
    // throws the KException on.
    void InitializeGui(const KXmlNode* description, KStyle* style, std::unique_ptr<KWindowSystem> windowSystem);
    // Deletes the root object and lets go of the style.
    void CloseKWindows();

    KControl* GetRoot() const { return root_.get(); }
    KStyle* GetStyle() const { return style_; }
    void SetStyle(KStyle* style) { style_ = style; }
    // The GUI description's types: the one registry of the process.
    KGuiTypeRegistry& GetTypeRegistry() { return GetGuiTypeRegistry(); }
    // The application-modal window: while it is set, only it takes input.
    // The data name of the plug-in module the GUI belongs to (the manual's
    // title of an editor, the screenshots' folder).
    const KString& GetDataName() const { return dataName_; }
    void SetDataName(const KString& name) { dataName_ = name; }
    // ---- the current style and its settings file ("StyleSettingsV13.cfg")
    // Makes sure a current style exists: the built-in one (the settings node
    // merged over its document), else one built from the settings file and
    // the node. Throws when no style results.
    void LoadStyle(const KXmlNode* settings);
    // which < 0: the per-module switch decides; 0 the shared file; else the
    // per-module file.
    void SaveStyleSettings(int32_t which);
    KString GetStyleSettingsPath(bool perModule) const;
    // Reads the settings file into the node; true when the shared file stood
    // in for a missing per-module file. A missing file throws.
    bool LoadStyleSettings(KXmlNode& node);
    void StoreStyleConfiguration(KXmlNode& node);
    bool GetPerModuleSettings() const { return perModuleSettings_ != 0; }
    void SetPerModuleSettings(bool on) { perModuleSettings_ = on ? 1 : 0; }
    // 1 the per-module file was read, 0 the shared file, -1 none.
    int32_t GetSettingsSource() const { return settingsSource_; }
    bool GetCreateSettingsFile() const { return createSettingsFile_ != 0; }
    void SetCreateSettingsFile(bool on) { createSettingsFile_ = on ? 1 : 0; }

    KControl* GetModalWindow() const { return modalWindow_; }
    void SetModalWindow(KControl* window) { modalWindow_ = window; }

private:
    // Registers the given style with the singleton and makes it this module's.
    void AdoptStyle(KWindows& windows, KStyle* style);

    // Warnings show over the open editor while the GUI module lives.
    std::shared_ptr<void> warningBoxes_;
    std::unique_ptr<KControl> root_;
    KStyle* style_ = nullptr;
    KControl* modalWindow_ = nullptr;
    KString dataName_;
    uint8_t perModuleSettings_ = 1;
    int32_t settingsSource_ = 0;
    uint8_t createSettingsFile_ = 0;
};
