#include "gui/controls/KControl.h"
#include "gui/description/KControlStructure.h"
#include "io/files/KSystemFolders.h"
#include "io/xml/KXmlNode.h"
#include "support/DescribedWindow.h"
#include "support/HeadlessWindowRig.h"
#include "support/XmlRoundTrip.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace xmltest;

namespace {

// Direct children of that name.
int32_t Count(const KXmlNode& node, const char* name) {
    int32_t n = 0;
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) n += child->GetName() == name;
    return n;
}

std::string Attr(KXmlNode& node, const char* name) { return testsupport::DescribedAttr(node, name); }

std::unique_ptr<KControl> Build(HeadlessWindowRig& rig, const std::string& description) {
    return testsupport::BuildDescribedWindow(rig, description);
}

}  // namespace

TEST(KControlStructure, APanelWithAGridOfTwoControlsIsDumpedWithItsLayoutList) {
    HeadlessWindowRig rig;
    auto window = Build(rig,
                        "<window id='Editor' sizex='300' sizey='200'><panel id='Main' posx='-5' posy='10' "
                        "sizex='100' sizey='50'><grid><control id='A' sizex='10' sizey='10'/>"
                        "<control id='B' sizey='20'/></grid></panel></window>");
    KXmlNode root(KString("ControlStructure"));
    WriteControlStructure(*window, root);
    EXPECT_EQ(Attr(root, "ID"), "Editor");
    EXPECT_EQ(Attr(root, "SUBCONTROLS"), "3");
    EXPECT_EQ(Attr(root, "Size"), "300,200");
    EXPECT_EQ(Attr(root, "TotalPos"), "0,0");
    EXPECT_EQ(Attr(root, "Visible"), "<absent>");
    EXPECT_EQ(Count(root, "layout"), 0);
    ASSERT_EQ(Count(root, "control"), 1);
    KXmlNode* panel = root.FindSubItem(KString("control"));
    EXPECT_EQ(Attr(*panel, "Pos"), "-5,10");
    EXPECT_EQ(Attr(*panel, "LayoutRatio"), "100,100");
    KXmlNode* layout = panel->FindSubItem(KString("layout"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->Value().GetString().ToUtf8(), "A, B, ");
    ASSERT_EQ(Count(*panel, "control"), 2);
    KXmlNode* a = panel->FindSubItem(KString("control"));
    EXPECT_EQ(Attr(*a, "SUBCONTROLS"), "0");
    EXPECT_EQ(Attr(*a, "TotalPos"), "-5,10");
    // B has no width: visible, but shown without area.
    KXmlNode* b = a->GetNextSibling();
    EXPECT_EQ(Attr(*b, "Visible"), "0");
    EXPECT_EQ(Attr(*b, "VisibleControl"), "<absent>");
}

TEST(KControlStructure, HiddenDisabledCollapsedAndClientStatesAreWrittenOnlyWhenTheyHold) {
    HeadlessWindowRig rig;
    auto window = Build(rig,
                        "<window id='W' sizex='300' sizey='200'>"
                        "<panel id='Hidden' visible='0' sizex='10' sizey='10'><control id='In' sizex='5' sizey='5'/>"
                        "</panel><control id='Content' clientlayout='1' sizex='5' sizey='5'/></window>");
    window->SetCollapsedSize(KSize{120, 24});
    window->SetCollapsed(true);
    window->SetEnabled(false);
    KXmlNode root(KString("ControlStructure"));
    WriteControlStructure(*window, root);
    EXPECT_EQ(Attr(root, "Collapsed"), "1");
    EXPECT_EQ(Attr(root, "Size"), "300,24");
    EXPECT_EQ(Attr(root, "ClientLayout"), "Content");
    EXPECT_EQ(Attr(root, "Enabled"), "0");
    KXmlNode* hidden = root.FindSubItem(KString("control"));
    EXPECT_EQ(Attr(*hidden, "Visible"), "0");
    EXPECT_EQ(Attr(*hidden, "VisibleControl"), "0");
    KXmlNode* in = hidden->FindSubItem(KString("control"));
    EXPECT_EQ(Attr(*in, "Visible"), "0");
    EXPECT_EQ(Attr(*in, "VisibleControl"), "<absent>");
    EXPECT_EQ(Attr(*hidden->GetNextSibling(), "ClientLayout"), "<absent>");
}

TEST(KControlStructure, ADescriptionBuiltDumpedAndReadAgainGivesTheSameTree) {
    HeadlessWindowRig rig;
    const std::string description =
        "<window id='Editor' sizex='400' sizey='300' caption='Editor'>"
        "<top><panel id='Head' sizex='400' sizey='40' plastic='1' useparenthelp='1'>"
        "<grid columns='3'><label id='L'/><knob id='Gain' sizex='30' sizey='30'/><button id='Go'/></grid>"
        "</panel></top><occupyborder left='2' top='2' right='2' bottom='2'/>"
        "<control id='Body' clientlayout='1' collapsable='1' layoutratiox='50'/></window>";
    auto first = Build(rig, description);
    KXmlNode dumped(KString("ControlStructure"));
    WriteControlStructure(*first, dumped);
    // The dump as text, read back, is the same tree (text folds the white
    // space of element values by its definition).
    KXmlNode reread;
    LoadText(reread, WriteText(dumped));
    EXPECT_EQ(xmlroundtrip::Difference(dumped, reread, true), "");
    // The same description read again builds the same tree.
    auto second = Build(rig, description);
    KXmlNode again(KString("ControlStructure"));
    WriteControlStructure(*second, again);
    EXPECT_EQ(again.Compare(dumped), 0) << WriteText(again);
    EXPECT_EQ(Attr(dumped, "SUBCONTROLS"), "5");
}

TEST(KControlStructure, TheDumpFileLiesInTheTemporaryFolder) {
    HeadlessWindowRig rig;
    auto window = Build(rig, "<window id='Dumped' sizex='10' sizey='10'><control id='A'/></window>");
    KControl::WriteControlStructureFile(window.get());
    const std::string path = MakeTempFilePath(KString("ControlStructure_Dumped.xml")).ToUtf8();
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    KXmlNode loaded;
    loaded.LoadFile(KString::FromUtf8(path));
    EXPECT_TRUE(loaded.GetName() == KString("ControlStructure"));
    EXPECT_EQ(Attr(loaded, "ID"), "Dumped");
}
