#pragma once
// Operations on state image sets that several element readers share.
#include "gui/style/images/KStateImageSet.h"

class KStyle;

// Empties a set before it is read again: entries deleted, present flags
// cleared, borders, offsets, least size and invertclicked zeroed (the
// alphas are left for the reader).
void ClearStateImageSet(KStateImageSet& set);
// A value button at least 60 style units wide: the first normal entry's
// minw and the normal image's width, when 60 or less, become 60 in pixels
// (narrower buttons cannot show a value).
void WidenValueButton(KStateImageSet& set, const KStyle& style);
