#include "gui/drawing/KFontLibrary.h"

#include "io/module/KGlobals.h"
#include "platform/fonts/FreeTypeLibrary.h"

void AcquireFontLibrary() { KGlobals::AcquireFontLibrary(); }

void ReleaseFontLibrary() { KGlobals::ReleaseFontLibrary(); }

FT_Library GetFontLibrary() { return static_cast<FT_Library>(platform::FreeTypeHandle()); }
