#pragma once
// The module object a plug-in editor (or an application) creates to use
// windows. It owns the GUI root object, under which top-level windows are
// created, and shares the process's KWindows singleton with every other
// module: the first module creates it, the last one deletes it.
#include "gui/controls/dialogs/KEditorWarningBoxes.h"
#include "gui/description/KGuiTypeRegistry.h"

#include <cstdint>
#include <memory>

class KControl;
class KStyle;
class KWindowSystem;
class KXmlNode;

class KWindowsModule {
public:
    KWindowsModule();
    // Shutdown: closes the GUI and lets go of the singleton.
    ~KWindowsModule();
    KWindowsModule(const KWindowsModule&) = delete;
    KWindowsModule& operator=(const KWindowsModule&) = delete;

    // Sets the window system (the default one when none is given) and
    // creates the GUI root object. On failure shows "Could not initialize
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
    KControl* GetModalWindow() const { return modalWindow_; }
    void SetModalWindow(KControl* window) { modalWindow_ = window; }

private:
    // Warnings show over the open editor while the GUI module lives.
    KEditorWarningBoxes warningBoxes_;
    std::unique_ptr<KControl> root_;
    KStyle* style_ = nullptr;
    KControl* modalWindow_ = nullptr;
    KString dataName_;
};
