#pragma once
// Numbered screenshots of windows, taken by a gesture on the window's caption.
#include "core/text/strings/KString.h"

class KControl;

// Saves a PNG of the window in SCREENSHOTS/<name>/<name>NN.png of the user
// data folder (NN the first free number 00 to 99; 99 is overwritten when all
// are taken). <name> is the GUI module's data name without the vendor word.
// A failure is shown to the user in an error box.
void SaveWindowScreenshot(KControl* window);

// The screenshots' name of a module data name: every "Orvalis " (case
// ignored) taken out.
KString ScreenshotName(const KString& dataName);
