// The element part of a style definition: after the common part, one element
// per kind of control fills its record, and from the records the control
// type table (borders, content offsets, clicked inversion, background set
// and least size per control type) that measuring and painting read.
// A missing element reads as an empty one; only the check mark names are
// required.
#include "core/errors/KException.h"
#include "gui/style/elements/KElementSets.h"
#include "gui/style/images/KStyleAttributes.h"
#include "gui/style/textured/KTexturedElements.h"
#include "gui/style/textured/KTexturedStyle.h"
#include "gui/windows/KWindows.h"
#include "io/xml/KXmlNode.h"

#include <tuple>

namespace {

KXmlNode& ChildOrEmpty(KXmlNode& document, const char* name) {
    return *document.GetOrAddSubItem(KString::FromLatin1(name));
}

bool HasAnyContent(KXmlNode* node) {
    return node != nullptr && (node->Attributes().Count() > 0 || node->GetChildCount() > 0);
}

// The Oversampling of the first entry of the set's normal image (1 without one).
int32_t FirstOversampling(const KStateImageSet& set) {
    const KImageEntryList& entries = set.images[kStateNormal].entries;
    return entries.Count() > 0 ? entries[0]->layout.oversampling : 1;
}

}  // namespace

void KTexturedStyle::LoadDefinition(KWindowsModule* module) {
    DeleteVariants();
    SetDisplayScale(KWindows::GetDpiScale());
    KStyle::LoadDefinition(module);
    ReadElements(GetResourceLibrary());
    FillControlTypeTable();
}

void KTexturedStyle::ReadElements(KXmlNode& document) {
    KTexturedElements& e = *elements_;
    // References point into the records; none may outlive a failed read.
    e.valueInUse = e.selectorInUse = nullptr;
    e.displayInUse = e.editorInUse = nullptr;
    e.knobsInUse.fill(nullptr);
    const char* const frameNames[7] = {"window", "panel", "control", "menu", "edit", "display", "editor"};
    for (int32_t i : {kFrameWindow, kFramePanel, kFrameControl}) {
        e.frames[i].Clear();
        e.frames[i].Read(ChildOrEmpty(document, frameNames[i]), *this);
    }
    for (int32_t i : {kFrameDisplay, kFrameEditor}) {
        KXmlNode* node = document.FindSubItem(KString::FromLatin1(frameNames[i]));
        e.frames[i].Clear();
        if (node) e.frames[i].Read(*node, *this);
        (i == kFrameDisplay ? e.displayInUse : e.editorInUse) = node ? &e.frames[i] : &e.frames[kFrameControl];
    }
    e.frames[kFrameEdit].Clear();
    e.frames[kFrameEdit].Read(ChildOrEmpty(document, "edit"), *this);
    KStateImageSet& editBody = e.frames[kFrameEdit].body;
    for (auto [name, set, inUse] :
         {std::tuple{"value", &e.value, &e.valueInUse}, std::tuple{"selector", &e.selector, &e.selectorInUse}}) {
        ClearStateImageSet(*set);
        KXmlNode* node = document.FindSubItem(KString::FromLatin1(name));
        if (node) set->Read(*node, *this, 0);
        *inUse = node ? set : &editBody;
    }
    e.frames[kFrameMenu].Clear();
    e.frames[kFrameMenu].Read(ChildOrEmpty(document, "menu"), *this);
    ClearStateImageSet(e.button.image);
    e.button.Read(ChildOrEmpty(document, "button"), *this);
    ClearStateImageSet(e.captionButton.image);
    e.captionButton.Read(ChildOrEmpty(document, "captionbutton"), *this);
    ClearFourStateSets(e.radioButton);
    e.radioButton.Read(ChildOrEmpty(document, "radiobutton"), *this);
    ClearFourStateSets(e.checkBox);
    e.checkBox.Read(ChildOrEmpty(document, "checkbox"), *this);

    e.tracker.Clear();
    e.tracker.Read(ChildOrEmpty(document, "tracker"), *this);
    e.vtracker.Clear();
    e.vtracker.vertical = 1;
    KXmlNode* vertical = document.FindSubItem(KString("vtracker"));
    if (HasAnyContent(vertical)) {
        e.vtracker.Read(*vertical, *this);
    } else {
        e.vtracker.Read(ChildOrEmpty(document, "tracker"), *this);
        e.vtracker.image.RotateForVertical();
        e.vtracker.selector.RotateForVertical();
        e.vtracker.pointer.RotateForVertical();
    }
    e.progressBar.Clear();
    e.progressBar.Read(ChildOrEmpty(document, "progressbar"), *this);

    struct KnobRow {
        const char* name;
        int32_t slot;
        int32_t use;
    };
    for (KKnobElement& knob : e.knobs) knob.Clear();
    e.knobs[kKnobKnob].Read(ChildOrEmpty(document, "knob"), *this, false);
    for (const KnobRow row :
         {KnobRow{"knobincontrol", kKnobKnobInControl, 3}, KnobRow{"knobindisplay", kKnobKnobInDisplay, 4},
          KnobRow{"knobineditor", kKnobKnobInEditor, 5}}) {
        KXmlNode* node = document.FindSubItem(KString::FromLatin1(row.name));
        const bool enabled = node && AttributeInteger(*node, "enabled", 0) != 0;
        if (enabled) e.knobs[row.slot].Read(*node, *this, false);
        e.knobsInUse[row.use] = enabled ? &e.knobs[row.slot] : &e.knobs[kKnobKnob];
    }
    e.knobs[kKnobRotator].Read(ChildOrEmpty(document, "rotator"), *this, true);
    for (const KnobRow row :
         {KnobRow{"rotatorincontrol", kKnobRotatorInControl, 0}, KnobRow{"rotatorindisplay", kKnobRotatorInDisplay, 1},
          KnobRow{"rotatorineditor", kKnobRotatorInEditor, 2}}) {
        KXmlNode* node = document.FindSubItem(KString::FromLatin1(row.name));
        const bool enabled = node && AttributeInteger(*node, "enabled", 0) != 0;
        if (enabled) e.knobs[row.slot].Read(*node, *this, true);
        e.knobsInUse[row.use] = enabled ? &e.knobs[row.slot] : &e.knobs[kKnobRotator];
    }

    ClearFourStateSets(e.hscrollBar);
    e.hscrollBar.Read(ChildOrEmpty(document, "hscrollbar"), *this);
    ClearFourStateSets(e.vscrollBar);
    e.vscrollBar.Read(ChildOrEmpty(document, "vscrollbar"), *this);
    KItemLook& items = e.items;
    items.tabSet.Clear();
    items.tabSet.Read(ChildOrEmpty(document, "tabset"), *this);
    items.menuBar.Clear();
    items.menuBar.Read(ChildOrEmpty(document, "menubar"), *this);
    items.hScrollArrow = e.hscrollBar.arrowSize.width;
    items.vScrollArrow = e.vscrollBar.arrowSize.height;
    items.hScrollLeast = e.hscrollBar.locatorMinSize.width;
    items.vScrollLeast = e.vscrollBar.locatorMinSize.height;
    items.factors = KStateAlphaFactors{GetStateAlpha(0), GetStateAlpha(1), GetStateAlpha(2), GetStateAlpha(3)};

    KXmlNode& marks = ChildOrEmpty(document, "controlcheckbox");
    LoadMaskResource(items.checkMarks.on, marks.GetRequiredAttribute(KXmlName("iconon")).GetString(), true);
    LoadMaskResource(items.checkMarks.off, marks.GetRequiredAttribute(KXmlName("iconoff")).GetString(), true);
    LoadMaskResource(items.checkMarks.grayed, marks.GetRequiredAttribute(KXmlName("icongrayed")).GetString(), true);
    items.checkMarks.alpha = static_cast<uint8_t>(AttributeInteger(marks, "alpha", 255));

    for (auto [name, selector, selected] : {std::tuple{"listcontrol", &items.listSelector, &items.listSelectedItem},
                                            std::tuple{"menu", &items.menuSelector, &items.menuSelectedItem}}) {
        KXmlNode& node = ChildOrEmpty(document, name);
        ClearStateImageSet(*selector);
        selector->Read(ChildOrEmpty(node, "selector"), *this, 0);
        ClearStateImageSet(*selected);
        selected->Read(ChildOrEmpty(node, "selecteditem"), *this, 0);
    }
    KXmlNode& tree = ChildOrEmpty(document, "treecontrol");
    items.invertLineColor = static_cast<uint8_t>(AttributeInteger(tree, "invertlinecolor", 0));
    items.parentCrossOffset = AttributeInteger(tree, "parentcrossoffset", 3);
    KXmlNode& splitter = ChildOrEmpty(document, "splitter");
    ClearStateImageSet(items.splitterV);
    items.splitterV.Read(ChildOrEmpty(splitter, "vimage"), *this, 0);
    ClearStateImageSet(items.splitterH);
    items.splitterH.Read(ChildOrEmpty(splitter, "himage"), *this, 0);
}

void KTexturedStyle::FillControlTypeTable() {
    KTexturedElements& e = *elements_;
    controlTypes_.fill(KControlTypeEntry{});
    for (int32_t type = 0; type < kControlTypeCount; ++type) SetMinimalSizeOf(type, KSize{0, 0});
    const int32_t growX = ToPixelsX(8) - 8;
    const int32_t growY = ToPixelsY(8) - 8;
    auto fill = [&](int32_t type, KStateImageSet* source, KStateImageSet* referenced, bool grow, bool minimal) {
        if (!source) return;
        KControlTypeEntry& entry = controlTypes_[static_cast<size_t>(type)];
        entry.borderX = source->borderX;
        entry.borderY = source->borderY;
        entry.contentOffsetX = source->contentOffsetX;
        entry.contentOffsetY = source->contentOffsetY;
        entry.invertClicked = source->invertClicked;
        entry.images = referenced;
        if (minimal) SetMinimalSizeOf(type, KSize{source->defLayoutBorderX, source->defLayoutBorderY});
        // Pictures drawn for high scales carry their own borders.
        if (grow && FirstOversampling(*source) <= 1 && (growX > 0 || growY > 0)) {
            entry.borderX += growX;
            entry.borderY += growY;
        }
    };
    fill(18, e.valueInUse, e.valueInUse, false, true);
    fill(19, e.valueInUse, e.valueInUse, false, true);
    fill(20, e.selectorInUse, e.selectorInUse, false, true);
    fill(2, &e.frames[kFrameWindow].body, &e.frames[kFrameWindow].body, true, false);
    fill(3, &e.frames[kFramePanel].body, &e.frames[kFramePanel].body, true, true);
    fill(4, &e.frames[kFrameControl].body, &e.frames[kFrameControl].body, true, true);
    fill(5, &e.displayInUse->body, &e.displayInUse->body, true, true);
    fill(6, &e.editorInUse->body, &e.editorInUse->body, true, true);
    fill(8, &e.button.image, &e.button.image, false, true);
    fill(9, &e.captionButton.image, &e.captionButton.image, false, true);
    fill(10, &e.checkBox.image, &e.checkBox.image, false, true);
    {
        const int32_t onWidth = e.checkBox.on.images[kStateNormal].rectangle.width;
        const int32_t a = (onWidth + e.checkBox.contentSpace + 1) / 2;
        controlTypes_[10].borderX += a;
        controlTypes_[10].contentOffsetX += a;
    }
    auto trackerSet = [](KTrackerElement& t) { return t.enableValueButton ? &t.valueButton : &t.image; };
    fill(11, &e.tracker.image, trackerSet(e.tracker), false, true);
    fill(12, &e.vtracker.image, trackerSet(e.vtracker), false, true);
    auto knobSet = [](KKnobElement& k) { return k.enableValueButton ? &k.valueButton : &k.image; };
    fill(13, &e.knobs[kKnobRotator].image, knobSet(e.knobs[kKnobRotator]), false, true);
    fill(14, &e.knobs[kKnobKnob].image, knobSet(e.knobs[kKnobKnob]), false, true);
    fill(15, &e.hscrollBar.image, &e.hscrollBar.image, false, true);
    fill(16, &e.vscrollBar.image, &e.vscrollBar.image, false, true);
    fill(17, &e.frames[kFrameEdit].body, &e.frames[kFrameEdit].body, false, true);
    fill(21, &e.progressBar.image, trackerSet(e.progressBar), false, true);
    fill(22, &e.items.tabSet.image, &e.items.tabSet.selectedItem, false, true);
    fill(23, &e.frames[kFrameMenu].body, &e.frames[kFrameMenu].body, true, false);
    fill(24, &e.items.menuBar.image, &e.items.menuBar.selectedItem, false, true);
}
