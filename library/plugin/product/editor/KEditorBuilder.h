#pragma once
// The editor builder: turns the plug-in definition's image layout into live
// controls inside the product's editor. It picks the GUI variant (the index
// kept in "GlobalConfiguration.xml", taken modulo "GUICount"), loads the
// variant's background, creates one control per "control" element (a
// multiparameter's image control, a named action's switch, or nothing),
// records each control's rectangle in design pixels, sorts the controls by
// their sort index and gives a freshly opened editor its first size.
//
// Errors: "Main image is not available." before any control is made; an
// element's error is "Error loading control {0} of type {1}.\n\nError: {2}"
// and ends the build there (the controls made so far stay).
//
// Threads: the GUI thread only; a build while one runs returns at once.
#include "core/text/strings/KString.h"

#include <cstdint>

class KCustomPluginEditor;
class KPluginMultiParameters;
class KMultiParameterControls;
class KXmlNode;

// definition: replaces the plug-in's definition root for the variant lookup,
// "GUICount" and "ResizingBorderSize" (null: the plug-in's).
void BuildPluginGUI(KCustomPluginEditor& editor, KXmlNode* definition);

// The variant a stored index selects among count variants: the count is at
// least 1 and the index is wrapped into 0 .. count - 1 (a negative index from
// a hand-edited file counts back from the end).
int32_t SelectGuiVariant(int32_t storedIndex, int32_t count);

// Every multiparameter of a group that holds a "Title enable button"
// multiparameter gets it as its title master: its neighbours before and
// after it, as far as the named ones belong to the same group.
void LinkTitleEnableGroups(KPluginMultiParameters& list, KMultiParameterControls& controls);
