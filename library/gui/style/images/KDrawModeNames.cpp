#include "gui/style/images/KDrawModeNames.h"

const KKeywordTable<kDrawModeCount>& DrawModeKeywords() {
    // The drawing layer's own names, in value order: one list for both.
    static const char* names[kDrawModeCount];
    static const KKeywordTable<kDrawModeCount> table = [] {
        for (int32_t i = 0; i < kDrawModeCount; ++i) names[i] = DrawModeName(static_cast<KDrawMode>(i));
        return KKeywordTable<kDrawModeCount>(names);
    }();
    return table;
}
