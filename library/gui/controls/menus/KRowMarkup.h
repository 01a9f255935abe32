#pragma once
// The rich-text markup of menu and list rows: one table row with a fixed
// icon column (as wide as the style's largest standard icon) and a text
// column. Captions are escaped; a menu row's description is markup already.
//
// An icon number outside the standard icon table (0 to 137) gives an empty
// icon cell, as -1 does: the numbers come from callers and descriptions, and
// a wrong one must not read past the table.
#include "core/text/strings/KString.h"

#include <cstdint>

// The icon cell's content: "<img icon=NAME align=center valign=center>", or
// empty for a number that names no standard icon.
KString BuildRowIconCell(int32_t icon);

// A menu row: icon, bold caption and, in the next paragraph, the
// description at half alpha.
KString BuildMenuRowMarkup(const KString& caption, const KString& description, int32_t icon);

// A browser row: icon and the escaped text, bold when asked.
KString BuildIconRowMarkup(const KString& text, int32_t icon, bool bold);
