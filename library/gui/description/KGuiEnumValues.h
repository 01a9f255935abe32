#pragma once
// The enumerated typed variables of the description language: each holds one
// keyword list (its item names) and the index a missing or unknown word
// gives. A "value" element of such a type reads "default" and "value" as item
// names.
#include "gui/description/KThreadPriorityValue.h"
#include "gui/drawing/keywords/GuiKeywordLists.h"
#include "gui/drawing/keywords/LabelKeywordLists.h"
#include "modulation/keywords/KeywordLists.h"
#include "plugin/values/numbers/KEnumValue.h"

namespace kguienum {

// Items of a keyword table with a fixed fallback.
template <int32_t N, const KKeywordTable<N>& (*Table)(), int32_t Fallback>
struct TableItems {
    static constexpr int32_t kCount = N;
    static constexpr int32_t kFallback = Fallback;
    static const KKeywordTable<N>& Keywords() { return Table(); }
};

// Items of a keyword list that carries its own fallback (the same one the
// list's other readers use).
template <int32_t N, KKeywordList<N> (*List)(), int32_t Fallback>
struct ListItems {
    static constexpr int32_t kCount = N;
    static constexpr int32_t kFallback = Fallback;
    static const KKeywordTable<N>& Keywords() { return List().table; }
};

}  // namespace kguienum

using KStdIconValue = KEnumValue<kguienum::TableItems<138, LabelIconKeywords, 0>>;
using KStdBitmapValue = KEnumValue<kguienum::TableItems<5, LabelBitmapKeywords, 0>>;
using KStdCursorValue = KEnumValue<kguienum::TableItems<14, StandardCursorKeywords, kStandardCursorDefault>>;
using KStdFontValue = KEnumValue<kguienum::TableItems<8, FontStyleKeywords, 0>>;
using KStdColorValue = KEnumValue<kguienum::ListItems<5, StandardColorKeywords, 1>>;
using KHorizontalLayoutValue = KEnumValue<kguienum::TableItems<3, HorizontalAlignKeywords, kHorizontalAlignDefault>>;
using KVerticalLayoutValue = KEnumValue<kguienum::TableItems<3, VerticalAlignKeywords, kVerticalAlignDefault>>;
using KControlTypeValue = KEnumValue<kguienum::TableItems<25, ControlTypeKeywords, kControlTypeDefault>>;
using KCaptionTypeValue = KEnumValue<kguienum::ListItems<4, CaptionTypeKeywords, 0>>;
using KModalValueValue = KEnumValue<kguienum::ListItems<5, ModalValueKeywords, 0>>;
using KCheckBoxStateValue = KEnumValue<kguienum::TableItems<3, CheckBoxStateKeywords, kCheckBoxStateDefault>>;
