#pragma once
// The copy button's Ctrl and Alt clicks: a settings file chosen in the file
// window and saved, or loaded; a cancelled window does nothing. Errors of the
// file go to the caller.
class CustomPlugin;

void SaveSettingsFileChosen(CustomPlugin& plugin);
void LoadSettingsFileChosen(CustomPlugin& plugin);
