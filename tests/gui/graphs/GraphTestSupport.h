#pragma once
// What the graph tests share: an editor laid out at a size, injected input
// in the editor's own coordinates, a drawer style whose metrics and colours
// are fixed, and a graph that records what the editor asked of it.
#include "gui/controls/KInputEvent.h"
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/graphs/KGraph.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "io/xml/KXmlNode.h"

#include <string>
#include <vector>

namespace graphtest {

inline int32_t Send(KControl& control, int32_t code, int32_t x, int32_t y, uint8_t modifiers = 0, int32_t wheel = 0,
                    int32_t key = 0) {
    KInputEvent event{};
    event.code = code;
    event.x = x;
    event.y = y;
    event.modifiers = modifiers;
    event.wheelDelta = wheel;
    event.keyCode = key;
    return control.OnEvent(event);
}

// A plain editor of the given size: no margins unless flags ask for them.
struct EditorRig {
    EditorRig(int32_t width, int32_t height, uint8_t displayFlags = 0x0C, uint8_t axisFlags = 0)
        : editor(nullptr, KString("Graph")) {
        editor.displayFlags = displayFlags;
        editor.axisFlags = axisFlags;
        editor.SetSize(width, height);
        editor.UpdateRectangles();
    }
    std::vector<double> View() const {
        return {editor.ViewXStart(), editor.ViewXEnd(), editor.ViewYStart(), editor.ViewYEnd()};
    }
    KGraphEditor editor;
};

// Colour 1 and every other index fixed, graph metrics 38 to 40 set, units unscaled.
struct FixedStyle : KDrawerStyle {
    explicit FixedStyle(KFont* font = nullptr) : font(font) {}
    KAlphaMask* GetIcon(int32_t) override { return nullptr; }
    KBitmap* GetBitmap(int32_t) override { return nullptr; }
    KFont* GetFont(int32_t, const KControl*, uint8_t) override { return font; }
    KColor GetColor(int32_t index, const KControl*, uint8_t) override {
        return KColor(index == 1 ? 0xFFF0F0F0u : index == 4 ? 0xFF40A0FFu : 0xFFE0B040u);
    }
    KColor AdjustColorForBackground(KColor colour, uint8_t) override { return colour; }
    int32_t GetMetric(int32_t index) override { return index == 38 ? 96 : index == 39 ? 48 : index == 40 ? 255 : 0; }
    int32_t UnitsToPixelsX(int32_t units) override { return units; }
    int32_t UnitsToPixelsY(int32_t units) override { return units; }
    KFont* font;
};

// Paints the editor into a bitmap of its size over a plain ground.
inline KBitmap PaintEditor(KGraphEditor& editor, KDrawerStyle& style, uint32_t ground = 0xFF5A6470u) {
    KBitmap picture(KSize{editor.GetWidth(), editor.GetHeight()});
    picture.Fill(KColor(ground));
    KDrawerToKBitmap drawer(&picture, &style, &editor, 0);
    drawer.SetClipRect(KRect{0, 0, picture.Width() - 1, picture.Height() - 1});
    editor.PaintContent(drawer);
    return picture;
}

// A graph that answers what a test sets and counts what it is told.
struct ProbeGraph : KGraph {
    int32_t painted = 0;
    int32_t viewChanges = 0;
    int32_t mouseAnswer = 0;
    int32_t mouseEvents = 0;
    std::string helpName;
    std::vector<std::string> helpItems;
    std::string stored;
    std::string loaded = "<none>";
    std::vector<ProbeGraph*>* paintOrder = nullptr;

    void Paint(KGraphEditor&, KDrawer&) override {
        ++painted;
        if (paintOrder) paintOrder->push_back(this);
    }
    void OnViewChanged(KGraphEditor&) override { ++viewChanges; }
    int32_t OnMouse(KGraphEditor&, KInputEvent&) override {
        ++mouseEvents;
        return mouseAnswer;
    }
    void GetDefaultRange(double& x0, double& x1, double& y0, double& y1) override {
        x0 = 10.0;
        x1 = 20.0;
        y0 = -1.0;
        y1 = 1.0;
    }
    void GetHelp(KXmlNode& node) override {
        KVariant text;
        if (!helpName.empty()) {
            text.SetText(KString::FromUtf8(helpName));
            node.SetAttribute(KXmlName("controlname"), text);
        }
        for (const std::string& item : helpItems)
            node.AddSubItem(KString("controlitem"))->Value().SetText(KString::FromUtf8(item));
    }
    bool StoreState(KXmlNode& node) override {
        if (stored.empty()) return false;
        KVariant text;
        text.SetText(KString::FromUtf8(stored));
        node.SetAttribute(KXmlName("state"), text);
        return true;
    }
    void LoadState(KXmlNode& node) override {
        KString text;
        loaded = node.GetAttributeText(text, KXmlName("state"), KString("<empty>")).ToUtf8();
    }
};

}  // namespace graphtest
