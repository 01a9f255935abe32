#pragma once
// The parts that many-part controls ask the style to paint one at a time:
// the "tabset" and "menubar" list elements (body, item, selected item), and
// the item look of the textured style (check-mark masks, list and menu item
// backgrounds, tree expanders and lines, splitter bars, scroll bar arrows).
// KItemLook holds what the style definition document gives these painters;
// the style's operations forward to it.
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/style/elements/KStyleFontNames.h"
#include "gui/style/images/KStateImageSet.h"

#include <cstdint>

class KControl;
class KDrawer;
class KStyle;
class KXmlNode;
struct KInputEvent;

class KStyleListElement {
public:
    KStateImageSet image;
    KStateImageSet item;
    KStateImageSet selectedItem;

    void Clear();
    void Read(KXmlNode& node, KStyle& style);
};

// The "controlcheckbox" masks: on, off, grayed, and the mark's alpha.
struct KCheckMarkMasks {
    KAlphaMask on;
    KAlphaMask off;
    KAlphaMask grayed;
    uint8_t alpha = 255;
};

// Item flags of list and tree items.
inline constexpr uint32_t kItemCheckMask = 0x03;
inline constexpr uint32_t kItemEnabled = 0x04;
inline constexpr uint32_t kItemSelected = 0x08;

// Splitter kinds: bars between rows, bars between columns.
inline constexpr int32_t kSplitterRows = 1;
inline constexpr int32_t kSplitterColumns = 2;

struct KItemLook {
    KStyleListElement tabSet;
    KStyleListElement menuBar;
    KCheckMarkMasks checkMarks;
    KStateImageSet listSelector;
    KStateImageSet listSelectedItem;
    KStateImageSet menuSelector;
    KStateImageSet menuSelectedItem;
    int32_t parentCrossOffset = 3;
    uint8_t invertLineColor = 0;
    KStateImageSet splitterV;
    KStateImageSet splitterH;
    // The arrow lengths of the "hscrollbar" (x) and "vscrollbar" (y) elements.
    int32_t hScrollArrow = 16;
    int32_t vScrollArrow = 16;
    // Their shortest locators (x of "hscrollbar", y of "vscrollbar").
    int32_t hScrollLeast = 16;
    int32_t vScrollLeast = 16;
    KStateAlphaFactors factors;

    void HandleScrollBarMouse(KControl* scrollBar, KInputEvent& event) const;
    int32_t HitTestScrollBar(KControl* scrollBar, KPoint point) const;
    // Cursor ids: the hand over an arrow, the move cursor over the locator,
    // the arrow elsewhere.
    static constexpr int32_t kCursorArrow = 0;
    static constexpr int32_t kCursorHand = 4;
    static constexpr int32_t kCursorMove = 9;
    // The mask for the state (on for 1 and 3, grayed for 2, off for 0)
    // centred, shrunk to fit and never enlarged; the rectangle drawn.
    KRect PaintCheckMark(KDrawer& drawer, int32_t checkState, const KRect& rect);
    void PaintItemBackground(KControl* control, KDrawer& drawer, const KRect& rect, uint32_t itemFlags, bool current);
    void PaintTreeExpander(KControl* control, KDrawer& drawer, const KRect& box, int32_t cx, int32_t cy,
                           bool open) const;
    void PaintTreeLine(KControl* control, KDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void PaintTab(KControl* control, KDrawer& drawer, const KRect& rect, bool selected);
    void PaintMenuBarItem(KControl* control, KDrawer& drawer, const KRect& rect, bool selected, bool enabled);
    void PaintSplitter(KControl* control, KDrawer& drawer, const KRect& rect, int32_t kind, bool pressed);

    // The tree line colour of a control (its "shape" colour, made black or
    // white by "invertlinecolor").
    uint32_t TreeLineColor(const KControl* control) const;

private:
    void PaintListItem(KStyleListElement& element, KControl* control, KDrawer& drawer, const KRect& rect, bool selected,
                       uint8_t state);
    // Gives the control back its on-inverted-background flag as prepared.
    static void ResetInversion(KControl* control);
};

// Dark when 19595 red + 38469 green + 7471 blue is below half of full scale.
bool IsDarkColor(uint32_t colour);
