#include "modulation/multiparameters/KMultiParameterKeywords.h"

namespace {

// clang-format off
const char* const kValueModes[kValueModeCount] = {
    "Percents", "Percents (-100% to 100%)", "By first parameter", "By bank name",
    "By bank names with percents", "By bank name interpolated", "By bank name interpolated log",
    "By bank number", "By bank number and name", "Expression"};
const char* const kEditorModes[kEditorModeCount] = {
    "Normal", "Big", "Button", "Button (label next to it)", "Button (label aligned)", "Slider",
    "Slider (label next to it)", "Slider (label aligned)", "Check-box", "Check-boxes", "Check-boxes horiz",
    "Check-boxes horiz below", "Switcher", "Switcher (no arrows)", "Selector", "Selector (big)",
    "Title button", "Title enable button", "XY-pad 1", "XY-pad 2", "XY-pad 3", "XY-pad 4", "Spacer",
    "Delimiter", "Meter up horizontal", "Meter down horizontal", "Meter up", "Meter down", "Bars start",
    "Bars start horizontal", "Bars end", "Order", "Order big"};
// clang-format on

}  // namespace

// Statics of their functions: built once, even when two threads arrive together.
const KKeywordTable<kValueModeCount>& ValueModeKeywords() {
    static const KKeywordTable<kValueModeCount> table(kValueModes);
    return table;
}

const KKeywordTable<kEditorModeCount>& EditorModeKeywords() {
    static const KKeywordTable<kEditorModeCount> table(kEditorModes);
    return table;
}
