#pragma once
// The small look elements of push buttons ("button", "captionbutton"),
// check boxes ("checkbox", "radiobutton") and scroll bars ("hscrollbar",
// "vscrollbar"). Painting from them belongs to the style's control
// dispatch; the settings here say how far pressed content moves, how wide
// the check area is, and how long arrows and locators are.
#include "gui/style/images/KStateImageSet.h"

#include <cstdint>

class KStyle;
class KXmlNode;

struct KButtonElement {
    KStateImageSet image;
    int32_t contentMoveX = 0;
    int32_t contentMoveY = 0;

    void Read(KXmlNode& node, KStyle& style);
};

struct KCheckElement {
    KStateImageSet image;
    KStateImageSet on;
    KStateImageSet off;
    KStateImageSet grayed;
    int32_t contentSpace = 2;

    void Read(KXmlNode& node, KStyle& style);
};

struct KScrollBarElement {
    KStateImageSet image;
    KStateImageSet locator;
    KStateImageSet imageDark;
    KStateImageSet locatorDark;
    KSize arrowSize{16, 16};
    KSize locatorMinSize{16, 16};
    int32_t scrollBarSize = 12;

    void Read(KXmlNode& node, KStyle& style);
};

// Empties the four sets of a check or scroll-bar record.
void ClearFourStateSets(KCheckElement& element);
void ClearFourStateSets(KScrollBarElement& element);
