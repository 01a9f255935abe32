// The description language as a whole: every element name the registry
// knows, the editors' included, builds its layout or control, every variable
// type gives a knob its value, and the built tree is dumped back.
#include "gui/controls/KControl.h"
#include "gui/controls/values/KParameterControl.h"
#include "gui/description/KControlStructure.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "gui/editors/generator/KSignalGeneratorEditor.h"
#include "gui/windows/KWindows.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/base/KRangedValue.h"
#include "support/ControlNamed.h"
#include "support/DescribedWindow.h"
#include "support/HeadlessWindowRig.h"
#include "support/XmlRoundTrip.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace xmltest;

namespace {

using testsupport::ChildNamed;

std::string Attr(KXmlNode& node, const char* name) { return testsupport::DescribedAttr(node, name); }

std::unique_ptr<KControl> Build(HeadlessWindowRig& rig, const std::string& description) {
    return testsupport::BuildDescribedWindow(rig, description);
}

// The windows of their own whose owner is the given window.
std::vector<KControl*> OwnedEditors(const KControl* owner) {
    std::vector<KControl*> found;
    for (KControl* w : KWindows::Get()->Windows())
        if (w->GetOwnerWindow() == owner && w->GetControlType() == kControlTypeEditor) found.push_back(w);
    return found;
}

}  // namespace

TEST(GuiLanguage, EveryElementBuildsAndIsDumpedBack) {
    HeadlessWindowRig rig;
    // Each layout element holds one control, which its layout then lists.
    const char* const layouts[] = {"grid",   "top",      "left",    "right",      "bottom",
                                   "corner", "vertical", "overlay", "horizontal", "occupyborder"};
    const char* const controls[] = {"control",
                                    "panel",
                                    "display",
                                    "container",
                                    "static",
                                    "label",
                                    "multilinestatic",
                                    "button",
                                    "repeaterbutton",
                                    "checkbox",
                                    "comboedit",
                                    "edit",
                                    "multilineedit",
                                    "tabset",
                                    "listbox",
                                    "treecontrol",
                                    "menubar",
                                    "progressbar",
                                    "scrollbar",
                                    "tracker",
                                    "vtracker",
                                    "rotator",
                                    "knob",
                                    "valuebutton",
                                    "zoomer",
                                    "splitter",
                                    "switcher",
                                    "selector",
                                    "directorytree",
                                    "coloreditor",
                                    "colorselectbutton",
                                    "filelistbox",
                                    "fileselector",
                                    "grapheditor",
                                    "signalgeneratoreditor",
                                    "vector2deditor"};
    // The variable types, each as the value of a knob.
    const char* const types[] = {"int",
                                 "int32",
                                 "int64",
                                 "int16",
                                 "float",
                                 "double",
                                 "stepdouble",
                                 "percents",
                                 "signalgeneratorshape",
                                 "frequency",
                                 "frequencylog",
                                 "frequencylinear",
                                 "volume",
                                 "panorama",
                                 "pitch",
                                 "timems",
                                 "stdicon",
                                 "stdbitmap",
                                 "stdcursor",
                                 "stdfont",
                                 "stdcolor",
                                 "horizontalobjectlayout",
                                 "verticalobjectlayout",
                                 "language",
                                 "country",
                                 "threadpriority",
                                 "controltype",
                                 "captiontype",
                                 "modalvalue",
                                 "checkboxstate"};
    InstallSignalGeneratorEditor();  // the editors' two names
    // Every variable type (the element table also holds names our own
    // definitions use).
    EXPECT_EQ(GetGuiTypeRegistry().ValueCount(), 30);
    std::string description = "<window id='All' sizex='800' sizey='600'>";
    for (const char* layout : layouts)
        description += std::string("<panel id='P_") + layout + "'><" + layout + "><control id='In_" + layout +
                       "' sizex='4' sizey='4'/></" + layout + "></panel>";
    for (const char* control : controls) description += std::string("<") + control + " id='E_" + control + "'/>";
    for (const char* type : types)
        description += std::string("<knob id='V_") + type + "'><value type='" + type + "'/></knob>";
    description += "<editor id='E_editor'/></window>";
    auto window = Build(rig, description);
    for (const char* type : types) {
        auto* knob = dynamic_cast<KParameterControl*>(ChildNamed(*window, std::string("V_") + type));
        ASSERT_NE(knob, nullptr) << type;
        EXPECT_NE(knob->GetValue(), nullptr) << type;
    }
    // An editor is a window of its own, owned by the one it was written in.
    const std::vector<KControl*> editors = OwnedEditors(window.get());
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->GetName().ToUtf8(), "E_editor");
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
    for (const char* type : types) EXPECT_EQ(byId.count(std::string("V_") + type), 1u) << type;
    // The dump reads back as the same tree.
    KXmlNode reread;
    LoadText(reread, WriteText(dumped));
    EXPECT_EQ(xmlroundtrip::Difference(dumped, reread, true), "");
    // The editor goes with the window it was written in.
    window.reset();
    for (KControl* w : KWindows::Get()->Windows()) EXPECT_NE(w->GetName().ToUtf8(), "E_editor");
}

// Editors deleted before or with the control they were written in: each goes
// once (the leak and address checkers see both orders).
TEST(GuiLanguage, AnEditorIsDeletedWithItsParentOrForgottenWhenDeletedFirst) {
    HeadlessWindowRig rig;
    auto window =
        Build(rig, "<window id='W'><panel id='P'><editor id='A'/><editor id='B'/></panel><editor id='C'/></window>");
    KControl* panel = ChildNamed(*window, "P");
    ASSERT_NE(panel, nullptr);
    const size_t before = KWindows::Get()->Windows().size();
    std::vector<KControl*> editors = OwnedEditors(window.get());
    ASSERT_EQ(editors.size(), 3u);
    KControl* a = nullptr;
    for (KControl* e : editors)
        if (e->GetName() == "A") a = e;
    ASSERT_NE(a, nullptr);
    delete a;      // its parent forgets it
    delete panel;  // takes "B" with it
    EXPECT_EQ(KWindows::Get()->Windows().size(), before - 2);
    ASSERT_EQ(OwnedEditors(window.get()).size(), 1u);
    window.reset();  // and "C"
    EXPECT_EQ(KWindows::Get()->Windows().size(), before - 3);
}
