#pragma once
// The draw mode names of style documents: "None" ... "DarkenByContrast" in
// KDrawMode value order, looked up without regard to letter case.
#include "core/containers/KKeywordTable.h"
#include "gui/drawing/KDrawMode.h"

const KKeywordTable<kDrawModeCount>& DrawModeKeywords();
