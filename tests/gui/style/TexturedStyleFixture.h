#pragma once
// A small synthetic textured style: a style definition document (the index
// root of a resource library) with every font it requires, the check mark
// masks and one element per kind of control, each element's normal picture
// a solid TGA of its own size and colour, so a test can tell from a blit
// which element painted. Helpers write it as a style file and load it.
#include "gui/style/StyleTestSupport.h"
#include "gui/style/textured/KTexturedStyle.h"
#include "io/xml/KXmlNode.h"
#include "support/ResourceLibraryBytes.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace styletest {

// A "MASK" alpha mask of one coverage value.
inline std::vector<uint8_t> Mask(int32_t width, int32_t height, uint8_t coverage) {
    std::vector<uint8_t> out = {'M', 'A', 'S', 'K'};
    for (int32_t v : {width, height, 0, 0})
        for (int32_t b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
    out.insert(out.end(), static_cast<size_t>(width) * height, coverage);
    return out;
}

// The fonts every document needs (all DejaVu Sans).
inline const char* kFixtureFonts =
    "<fonts><normal height='12'><face name='DejaVu Sans'/></normal><bold height='12'><face name='DejaVu Sans' "
    "bold='1'/></bold><italic height='12'><face name='DejaVu Sans'/></italic><small height='10'><face "
    "name='DejaVu Sans'/></small><large1 height='14'><face name='DejaVu Sans'/></large1><large2 height='16'><face "
    "name='DejaVu Sans'/></large2><large3 height='18'><face name='DejaVu Sans'/></large3></fonts>";

inline const char* kFixtureMarks = "<controlcheckbox iconon='markon' iconoff='markoff' icongrayed='markgrayed'/>";

// The least complete document: the fonts and the check marks.
inline std::string MinimalDocument(const std::string& rootAttributes = "", const std::string& more = "") {
    return "<style " + rootAttributes + ">" + kFixtureFonts + kFixtureMarks + more + "</style>";
}

// One element per control type, each with its own picture "p<name>".
inline std::string FullDocument(const std::string& rootAttributes = "") {
    auto set = [](const char* id) {
        return std::string("borderx='0' bordery='0'><normal><image id='") + id + "'/></normal>";
    };
    std::string d;
    for (const char* frame : {"window", "panel", "control", "display", "editor", "edit", "menu"})
        d += std::string("<") + frame + "><image " + set(frame) + "</image></" + frame + ">";
    for (const char* plain : {"value", "selector"})
        d += std::string("<") + plain + " " + set(plain) + "</" + plain + ">";
    d += "<button><image " + set("button") + "</image></button>";
    d += "<captionbutton><image " + set("captionbutton") + "</image></captionbutton>";
    d += "<checkbox><image " + set("checkbox") + "</image><on " + set("on") + "</on><off " + set("off") +
         "</off><grayed " + set("grayed") + "</grayed></checkbox>";
    d += "<radiobutton><image " + set("radiobutton") + "</image><on " + set("radioon") + "</on><off " +
         set("radiooff") + "</off><grayed " + set("radiograyed") + "</grayed></radiobutton>";
    d += "<tracker><image " + set("tracker") + "</image></tracker>";
    d += "<progressbar><image " + set("progressbar") + "</image></progressbar>";
    d += "<knob><image " + set("knob") + "</image></knob>";
    d += "<rotator><image " + set("rotator") + "</image></rotator>";
    d += "<hscrollbar><image " + set("hscrollbar") + "</image><locator " + set("hlocator") + "</locator></hscrollbar>";
    d += "<vscrollbar><image " + set("vscrollbar") + "</image><locator " + set("vlocator") + "</locator></vscrollbar>";
    d += "<tabset><image " + set("tabset") + "</image></tabset>";
    d += "<menubar><image " + set("menubar") + "</image></menubar>";
    return MinimalDocument(rootAttributes, d);
}

// The pictures FullDocument names: each a solid square of its own colour.
inline std::map<std::string, std::vector<uint8_t>> FixturePictures() {
    std::map<std::string, std::vector<uint8_t>> pictures;
    uint32_t colour = 0xFF102030u;
    for (const char* id :
         {"window",   "panel",      "control",       "display",  "editor",      "edit", "menu",    "value",
          "selector", "button",     "captionbutton", "checkbox", "on",          "off",  "grayed",  "radiobutton",
          "radioon",  "radiooff",   "radiograyed",   "tracker",  "progressbar", "knob", "rotator", "hscrollbar",
          "hlocator", "vscrollbar", "vlocator",      "tabset",   "menubar"}) {
        pictures[id] = SolidTga(id == std::string("knob") || id == std::string("rotator") ? 24 : 12,
                                id == std::string("knob") || id == std::string("rotator") ? 24 : 12, colour);
        colour += 0x00050301u;
    }
    pictures["markon"] = Mask(9, 9, 255);
    pictures["markoff"] = Mask(9, 9, 0);
    pictures["markgrayed"] = Mask(9, 9, 128);
    return pictures;
}

// The bytes of a style file whose index root is the document.
inline std::vector<uint8_t> StyleFileBytes(const std::string& document,
                                           const std::map<std::string, std::vector<uint8_t>>& resources) {
    // The fixtures quote with apostrophes for legibility; the reader takes quotes.
    std::string text = document;
    std::replace(text.begin(), text.end(), '\'', '"');
    auto index = Element(text);
    return LibraryBytesOf(*index, resources);
}

inline void WriteStyleFile(const std::string& path, const std::string& document,
                           const std::map<std::string, std::vector<uint8_t>>& resources = FixturePictures()) {
    const std::vector<uint8_t> bytes = StyleFileBytes(document, resources);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Loads the document into the style's library (no settings applied) and reads it.
inline void LoadTextured(KTexturedStyle& style, const std::string& document,
                         const std::map<std::string, std::vector<uint8_t>>& resources = FixturePictures()) {
    const std::vector<uint8_t> bytes = StyleFileBytes(document, resources);
    KMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    style.LoadResources(stream);
    style.LoadDefinition(nullptr);
}

}  // namespace styletest
