#include "gui/drawing/keywords/GuiKeywordLists.h"

namespace {

constexpr const char* kFontLayout[] = {"Left", "Center", "Right"};
constexpr const char* kHorizontalAlign[] = {"Left", "Center", "Right"};
constexpr const char* kVerticalAlign[] = {"Top", "Center", "Bottom"};
constexpr const char* kCheckBoxState[] = {"off", "on", "grayed"};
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

}  // namespace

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
