#include "gui/style/images/KDrawModeNames.h"

namespace {

const char* const kNames[kDrawModeCount] = {"None",
                                            "AlphaBlend",
                                            "Combine",
                                            "Modulate",
                                            "Screen",
                                            "ModulateScreen",
                                            "ScreenModulate",
                                            "Color",
                                            "ColorWithSaturation",
                                            "ColorMulSaturation",
                                            "CopyS",
                                            "CopyV",
                                            "Copy",
                                            "Overlay",
                                            "Invert",
                                            "Add",
                                            "Subtract",
                                            "Average",
                                            "Min",
                                            "Max",
                                            "Lighten",
                                            "Darken",
                                            "Difference",
                                            "IncContrast",
                                            "DecContrast",
                                            "LightenByContrast",
                                            "DarkenByContrast"};

}  // namespace

const KKeywordTable<kDrawModeCount>& DrawModeKeywords() {
    static const KKeywordTable<kDrawModeCount> table(kNames);
    return table;
}
