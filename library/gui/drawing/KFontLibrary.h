#pragma once
// The font library (FreeType) as the drawing code uses it. Its users are
// counted: the framework module holds one use for its whole life, so fonts
// can be opened while any module exists. The counting itself lives below the
// framework areas (platform/fonts/FreeTypeLibrary.h) because the module,
// which is built before this area, starts it.
#include <ft2build.h>
#include FT_FREETYPE_H

// One more user; the first use initialises FreeType. No failure is reported.
void AcquireFontLibrary();
// One user less; at the last one every font face in the framework globals'
// font-face list is deleted and FreeType is closed.
void ReleaseFontLibrary();
// The open library, or null while there is no user (or it failed to open).
FT_Library GetFontLibrary();
