// The description language as a whole: every element name the registry
// knows, the editors' included, builds its layout or control, and the built
// tree is dumped back.
#include "gui/controls/KControl.h"
#include "gui/description/KControlStructure.h"
#include "gui/editors/generator/KSignalGeneratorEditor.h"
#include "io/xml/KXmlNode.h"
#include "support/DescribedWindow.h"
#include "support/HeadlessWindowRig.h"
#include "support/XmlRoundTrip.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace xmltest;

namespace {

std::string Attr(KXmlNode& node, const char* name) { return testsupport::DescribedAttr(node, name); }

std::unique_ptr<KControl> Build(HeadlessWindowRig& rig, const std::string& description) {
    return testsupport::BuildDescribedWindow(rig, description);
}

}  // namespace

TEST(GuiLanguage, EveryElementBuildsAndIsDumpedBack) {
    HeadlessWindowRig rig;
    // Each layout element holds one control, which its layout then lists.
    const char* const layouts[] = {"grid",   "top",      "left",       "right",       "bottom",
                                   "corner", "vertical", "horizontal", "occupyborder"};
    const char* const controls[] = {"control",         "panel",
                                    "display",         "container",
                                    "static",          "label",
                                    "multilinestatic", "button",
                                    "repeaterbutton",  "checkbox",
                                    "comboedit",       "edit",
                                    "multilineedit",   "tabset",
                                    "listbox",         "treecontrol",
                                    "menubar",         "scrollbar",
                                    "tracker",         "vtracker",
                                    "rotator",         "knob",
                                    "valuebutton",     "zoomer",
                                    "splitter",        "switcher",
                                    "selector",        "directorytree",
                                    "coloreditor",     "colorselectbutton",
                                    "filelistbox",     "fileselector",
                                    "grapheditor",     "signalgeneratoreditor",
                                    "vector2deditor"};
    InstallSignalGeneratorEditor();  // the editors' two names
    std::string description = "<window id='All' sizex='800' sizey='600'>";
    for (const char* layout : layouts)
        description += std::string("<panel id='P_") + layout + "'><" + layout + "><control id='In_" + layout +
                       "' sizex='4' sizey='4'/></" + layout + "></panel>";
    for (const char* control : controls) description += std::string("<") + control + " id='E_" + control + "'/>";
    description += "</window>";
    auto window = Build(rig, description);
    KXmlNode dumped(KString("ControlStructure"));
    WriteControlStructure(*window, dumped);
    std::map<std::string, KXmlNode*> byId;
    for (KXmlNode* child = dumped.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetName() == "control") byId[Attr(*child, "ID")] = child;
    for (const char* layout : layouts) {
        KXmlNode* panel = byId[std::string("P_") + layout];
        ASSERT_NE(panel, nullptr) << layout;
        KXmlNode* list = panel->FindSubItem(KString("layout"));
        ASSERT_NE(list, nullptr) << layout;
        EXPECT_EQ(list->Value().GetString().ToUtf8(), std::string("In_") + layout + ", ") << layout;
    }
    for (const char* control : controls) EXPECT_EQ(byId.count(std::string("E_") + control), 1u) << control;
    // The dump reads back as the same tree.
    KXmlNode reread;
    LoadText(reread, WriteText(dumped));
    EXPECT_EQ(xmlroundtrip::Difference(dumped, reread, true), "");
}
