#pragma once
// The editor's ways to windows and menus that live beside it: the preset
// selector control, the settings menu and the preset window. Each is a hook
// another part installs; until then the editor falls back to a plain image
// switch (the selector) or does nothing (the menu, the window), so the
// editor builds and runs without them. The settings files' choosers are
// here too, since the copy button's Ctrl and Alt clicks open them.
//
// Threads: the GUI thread only.
#include "core/text/KString.h"

class CustomPlugin;
class KControl;
class KCustomPluginEditor;
class KXmlNode;
class KImageLibrary;

// Creates the "presets" control under the editor; null: not installed.
using KPresetSelectorFactory = KControl* (*)(KCustomPluginEditor& editor, KXmlNode& element, KImageLibrary* images);
void SetPresetSelectorFactory(KPresetSelectorFactory factory);
KPresetSelectorFactory GetPresetSelectorFactory();

using KEditorMenuHook = void (*)(KCustomPluginEditor& editor);
void SetSettingsMenuHook(KEditorMenuHook hook);
// The settings menu over the editor (nothing while no hook is installed).
void OpenSettingsMenu(KCustomPluginEditor& editor);

// A settings file chosen in the file window and saved, or loaded; a cancelled
// window does nothing.
void SaveSettingsFileChosen(CustomPlugin& plugin);
void LoadSettingsFileChosen(CustomPlugin& plugin);
