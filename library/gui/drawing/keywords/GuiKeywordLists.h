#pragma once
// The keyword lists through which the GUI's enumerated settings and
// description attributes are read back from their stored words (letter case
// ignored). A writer stores keyword v of the list for value v; a reader looks
// the word up and takes its own default for an absent, empty or unknown
// word (the constants beside each list). Each table is built on its first
// lookup and then only read, from any thread.
#include "core/containers/KKeywordTable.h"
#include "core/text/strings/KString.h"

#include <cstdint>

// The index of word in table, or fallback for an empty word or one that is
// no keyword.
template <int32_t N>
int32_t KeywordIndexOr(const KKeywordTable<N>& table, const KStringBase& word, int32_t fallback) {
    if (word.IsEmpty()) return fallback;
    const int32_t index = table.IndexOf(word);
    return index < 0 ? fallback : index;
}

// "Left", "Center", "Right": a font template's "fontlayout", whose index 0, 1,
// 2 becomes the text-layout value 8, 9, 10; a missing or unknown word gives 9.
const KKeywordTable<3>& FontLayoutKeywords();
inline constexpr int32_t kFontLayoutBase = 8;
inline constexpr int32_t kFontLayoutDefault = 9;

// "Left", "Center", "Right" (a list of its own): the rich-text "align"
// attribute and the typed variable "horizontalobjectlayout".
const KKeywordTable<3>& HorizontalAlignKeywords();
inline constexpr int32_t kHorizontalAlignDefault = 1;

// "Top", "Center", "Bottom": the rich-text "valign" attribute and the typed
// variable "verticalobjectlayout".
const KKeywordTable<3>& VerticalAlignKeywords();
inline constexpr int32_t kVerticalAlignDefault = 1;

// "off", "on", "grayed": the typed variable "checkboxstate".
const KKeywordTable<3>& CheckBoxStateKeywords();
inline constexpr int32_t kCheckBoxStateDefault = 0;

// "arrow", "wait", ... "hollow": the standard cursors 0 to 13 by name, the
// typed variable "stdcursor".
const KKeywordTable<14>& StandardCursorKeywords();
inline constexpr int32_t kStandardCursorDefault = 0;

// "Idle" ... "Critical": the typed variable "threadpriority".
const KKeywordTable<7>& ThreadPriorityKeywords();
inline constexpr int32_t kThreadPriorityDefault = 3;

// The 25 look kinds of a control, "empty" ... "menubar": the control
// property "controltype" and the typed variable of that name.
const KKeywordTable<25>& ControlTypeKeywords();
inline constexpr int32_t kControlTypeDefault = 2;

// The 50 style metric names, "XSpaceInKContent" ... "UnitColorizeTracker": a
// rich-text value that is not a number refers to the metric of that name.
const KKeywordTable<50>& StyleMetricKeywords();
inline constexpr int32_t kStyleMetricDefault = 0;

// "normal", "bold", "italic", "small", "large1" ... "large4": a font's style.
const KKeywordTable<8>& FontStyleKeywords();

// "Vertical", "Vertical inverted", "Vertical double", "Vertical double
// inverted" and the same four "Horizontal": a meter's orientation.
const KKeywordTable<8>& MeterOrientationKeywords();

// "corner0" ... "corner3", "left", "top", "right", "bottom": the corners and
// sides a description attribute names.
const KKeywordTable<8>& CornerSideKeywords();
