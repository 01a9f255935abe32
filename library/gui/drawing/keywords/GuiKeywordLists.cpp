#include "gui/drawing/keywords/GuiKeywordLists.h"

namespace {

constexpr const char* kFontLayout[] = {"Left", "Center", "Right"};
constexpr const char* kHorizontalAlign[] = {"Left", "Center", "Right"};
constexpr const char* kVerticalAlign[] = {"Top", "Center", "Bottom"};
constexpr const char* kCheckBoxState[] = {"off", "on", "grayed"};
constexpr const char* kStandardCursor[] = {"arrow",  "wait",      "cross", "ibeam", "link",    "no",      "pen",
                                           "eraser", "selection", "move",  "size",  "arrowud", "arrowlr", "hollow"};
constexpr const char* kThreadPriority[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
// clang-format off
constexpr const char* kControlType[] = {
    "empty", "nobackground", "window", "panel", "control", "display", "editor", "static", "button",
    "captionbutton", "checkbox", "tracker", "vtracker", "rotator", "knob", "hscrollbar", "vscrollbar", "edit",
    "switcher", "value", "selector", "progressbar", "tabset", "menu", "menubar"};
constexpr const char* kStyleMetric[] = {
    "XSpaceInKContent", "YSpaceInKContent", "XBorderInKContent", "YBorderInKContent", "DefLayoutSpace",
    "DefGridLayoutSpace", "ScrollerLayoutSpace", "LabelSpace", "DefaultListBoxItemHeight",
    "ListBoxItemCheckBoxSize", "DefaultTreeItemHeight", "TreeItemCheckBoxSize", "TabSetLeftSize",
    "TabSetRightSize", "TabSetOverlapSize", "MenuBarLeftSize", "MenuBarRightSize", "MenuBarOverlapSize",
    "MaxStdIconSizeX", "MaxStdIconSizeY", "MaxStdBitmapSizeX", "MaxStdBitmapSizeY", "HSplitterSize",
    "VSplitterSize", "WindowBorderSizeX", "WindowBorderSizeY", "NoColor2ForTextAndShapes", "AutoColorInvertLimit",
    "AutoColorInvertPhysical", "BarMeterLineSize", "BarMeterAlpha", "BarMeterBackgroundAlpha", "BarMeterColorize",
    "BarMeterMinLightness", "SelectorGradient", "SelectorAlpha", "ValueButtonAlpha", "ValueButtonColorize",
    "GraphGridAlpha", "GraphGridSmallAlpha", "GraphUnitsAlpha", "PointGraphAlpha", "PointGraphAxisAlpha",
    "UnitAlphaValueButton", "UnitAlphaSwitcher", "UnitAlphaTracker", "UnitAlphaProgressBar",
    "UnitColorizeValueButton", "UnitColorizeSwitcher", "UnitColorizeTracker"};
// clang-format on
constexpr const char* kFontStyle[] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
constexpr const char* kMeterOrientation[] = {
    "Vertical",   "Vertical inverted",   "Vertical double",   "Vertical double inverted",
    "Horizontal", "Horizontal inverted", "Horizontal double", "Horizontal double inverted"};
constexpr const char* kCornerSide[] = {"corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"};

}  // namespace

const KKeywordTable<14>& StandardCursorKeywords() {
    static const KKeywordTable<14> table(kStandardCursor);
    return table;
}

const KKeywordTable<8>& FontStyleKeywords() {
    static const KKeywordTable<8> table(kFontStyle);
    return table;
}

const KKeywordTable<8>& MeterOrientationKeywords() {
    static const KKeywordTable<8> table(kMeterOrientation);
    return table;
}

const KKeywordTable<8>& CornerSideKeywords() {
    static const KKeywordTable<8> table(kCornerSide);
    return table;
}

const KKeywordTable<3>& FontLayoutKeywords() {
    static const KKeywordTable<3> table(kFontLayout);
    return table;
}

const KKeywordTable<3>& HorizontalAlignKeywords() {
    static const KKeywordTable<3> table(kHorizontalAlign);
    return table;
}

const KKeywordTable<3>& VerticalAlignKeywords() {
    static const KKeywordTable<3> table(kVerticalAlign);
    return table;
}

const KKeywordTable<3>& CheckBoxStateKeywords() {
    static const KKeywordTable<3> table(kCheckBoxState);
    return table;
}

const KKeywordTable<7>& ThreadPriorityKeywords() {
    static const KKeywordTable<7> table(kThreadPriority);
    return table;
}

const KKeywordTable<25>& ControlTypeKeywords() {
    static const KKeywordTable<25> table(kControlType);
    return table;
}

const KKeywordTable<50>& StyleMetricKeywords() {
    static const KKeywordTable<50> table(kStyleMetric);
    return table;
}
