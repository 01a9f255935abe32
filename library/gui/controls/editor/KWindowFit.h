#pragma once
// Makes a window fit the work area of the primary monitor by shrinking the
// look it is drawn with: while the window's minimal size plus the margin
// does not fit, the style's "Resize" factor steps down by 0.2 (to 1.0, or to
// 0.6 on a display whose system scale is 1.5 or more), and at the lowest
// step the "Neon" style with its default colours is tried. A shared style
// is copied first, so other windows keep their look. With save the settings
// that made it fit are written to the style settings file.
//
// Threads: the GUI thread only.
#include "gui/drawing/KRect.h"

class KControl;
class KWindowsModule;

// True when the window fits (at once or after a step); false when even the
// last try does not fit. Without a module or a style, only whether it fits.
bool EnsureWindowFitsTheScreen(KWindowsModule* module, KControl& window, bool save, KSize margin);
