#include "gui/drawing/keywords/LabelKeywordLists.h"

namespace {
// clang-format off
const char* const kIcons[138] = {
    "left", "right", "up", "down", "leftthin", "rightthin", "upthin", "downthin", "righttriangle", "lefttriangle",
    "uptriangle", "downtriangle", "add", "delete", "duplicate", "report", "list", "eye", "rotate-left",
    "rotate-right", "reorder", "sort", "sortdown", "minus", "mul", "div", "close", "maximize", "unmaximize",
    "minimize", "help", "collapse", "collapseh", "fullscreen", "showpopup", "load", "save", "saveas", "download",
    "upload", "export", "import", "directory", "directoryup", "drive", "ok", "cancel", "enable", "pencil",
    "selector", "eraser", "hand", "aim", "arrow", "undo", "redo", "snaphorizontal", "snapvertical", "grid",
    "fadeout", "fadein", "lock", "unlock", "clipboardcopy", "clipboardpaste", "play", "mute", "pause", "record",
    "start", "stop", "repeat", "rewindleft", "rewindright", "nextsong", "prevsong", "input", "sidechain", "output",
    "invertphase", "panic", "sound", "zoomin", "zoomout", "zoomdefault", "parallel", "serial", "swap", "feedback",
    "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon", "checkboxgrayed", "www", "mail", "message",
    "phone", "video", "audio", "midi", "facebook", "twitter", "youtube", "thumbup", "thumbdown", "starfull",
    "starempty", "heartfull", "heartempty", "presets", "randomize", "process", "settings", "menu", "reset",
    "meters", "metervu", "analyse", "normalize", "search", "dragndrop", "keyboard", "tap", "eq", "graph", "clock",
    "layout", "morphing", "network", "link", "bypass", "user", "signal", "pin", "bell", "stepsequencer"};
const char* const kBitmaps[5] = {"yes", "no", "notice", "question", "exclamation"};
const char* const kFonts[8] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
const char* const kAlignments[11] = {"center,center", "left,center", "right,center", "yyy", "center,top", "left,top",
                                     "right,top", "xxx", "center,bottom", "left,bottom", "right,bottom"};
// clang-format on
}  // namespace

const KKeywordTable<138>& LabelIconKeywords() {
    static const KKeywordTable<138> table(kIcons);
    return table;
}

const KKeywordTable<5>& LabelBitmapKeywords() {
    static const KKeywordTable<5> table(kBitmaps);
    return table;
}

const KKeywordTable<8>& LabelFontKeywords() {
    static const KKeywordTable<8> table(kFonts);
    return table;
}

const KKeywordTable<11>& LabelAlignmentKeywords() {
    static const KKeywordTable<11> table(kAlignments);
    return table;
}
