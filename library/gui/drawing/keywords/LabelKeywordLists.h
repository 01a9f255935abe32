#pragma once
// The keyword lists of a text label's description: its style icon, style
// bitmap, style font and placement words. An empty or unknown word reads as 0.
#include "core/containers/KKeywordTable.h"

// "left" ... "stepsequencer": the style's icon numbers 0 to 137.
const KKeywordTable<138>& LabelIconKeywords();
// "yes", "no", "notice", "question", "exclamation": style bitmaps 0 to 4.
const KKeywordTable<5>& LabelBitmapKeywords();
// "normal", "bold", "italic", "small", "large1" ... "large4": style fonts 0 to 7.
const KKeywordTable<8>& LabelFontKeywords();
// "center,center" ... "right,bottom": the placement bit sets 0 to 10 (1 left,
// 2 right, 4 top, 8 bottom; places 3 and 7 hold fillers).
const KKeywordTable<11>& LabelAlignmentKeywords();
