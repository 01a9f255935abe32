#include "gui/controls/KControl.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/style/KStyle.h"
#include "io/codecs/KVariant.h"
#include "io/files/KFile.h"
#include "io/xml/KXmlNode.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

std::unique_ptr<KControl> StateWindow(HeadlessWindowRig& rig, const char* name, KPoint at, KSize size) {
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString::FromLatin1(name));
    window->SetStateBit(10, 0, false);
    new KGridLayout(window.get(), 2);  // content that lets the window be resized
    window->CreateWindow(nullptr, KString::FromLatin1(name), true, at, size, false);
    return window;
}

KString StoredText(KXmlNode& node, const char* name) {
    if (!node.HasAttribute(KXmlName(KString::FromLatin1(name)))) return KString("<none>");
    return node.GetAttribute().GetString();
}

}  // namespace

TEST(KControlWindowState, SizeIsStoredInStyleUnitsAndPositionOnlyWhenAsked) {
    HeadlessWindowRig rig;
    KStyle large(1.5);
    rig.module->SetStyle(&large);
    auto window = StateWindow(rig, "Big", KPoint{40, 30}, KSize{600, 400});  // style units: 900 x 600 pixels
    ASSERT_EQ(window->GetWidth(), 900);
    KXmlNode node(KString("ControlState"));
    window->SaveWindowState(node);
    EXPECT_TRUE(StoredText(node, "WindowSize") == KString("600,400"));
    EXPECT_TRUE(StoredText(node, "WindowPos") == KString("40,30"));
    EXPECT_TRUE(StoredText(node, "maximized") == KString("<none>"));
    window->SetStateBit(11, 1, false);  // position only
    KXmlNode only(KString("ControlState"));
    window->SaveWindowState(only);
    EXPECT_TRUE(StoredText(only, "WindowSize") == KString("<none>"));
    EXPECT_TRUE(StoredText(only, "WindowPos") == KString("40,30"));
    rig.module->SetStyle(nullptr);
}

TEST(KControlWindowState, ChildrenWithoutANameOrStateSavingOrAnythingToSaveLeaveNoElement) {
    HeadlessWindowRig rig;
    auto window = StateWindow(rig, "Tree", KPoint{10, 10}, KSize{100, 100});
    auto* panel = new KControl(window.get(), KString("Panel"));
    panel->SetStateBit(1, 5, true);                              // collapsable: it has something to save
    auto* plain = new KControl(window.get(), KString("Plain"));  // nothing to save
    auto* unnamed = new KControl(window.get(), KString());
    unnamed->SetStateBit(1, 5, true);
    auto* silent = new KControl(window.get(), KString("Silent"));
    silent->SetStateBit(1, 5, true);
    silent->SetStateBit(11, 2, false);
    (void)plain;
    KXmlNode node(KString("ControlState"));
    EXPECT_TRUE(window->SaveWindowState(node));
    ASSERT_EQ(node.GetChildCount(), 1);
    EXPECT_TRUE(node.GetFirstChild()->GetName() == KString("Panel"));
}

TEST(KControlWindowState, AStoredPositionWithASemicolonReadsLikeOneWithAComma) {
    for (const char* text : {"100,200", "100;200"}) {
        HeadlessWindowRig rig;
        auto window = StateWindow(rig, "Pos", KPoint{10, 10}, KSize{100, 100});
        KXmlNode node(KString("ControlState"));
        KVariant value;
        value.SetText(KString::FromLatin1(text));
        node.SetAttribute(KXmlName("WindowPos"), value);
        window->LoadWindowState(node);
        EXPECT_EQ(window->GetPosition(), (KPoint{100, 200})) << text;
        EXPECT_TRUE(window->StateBit(11, 5));
    }
}

TEST(KControlWindowState, StoredPlacesAreKeptInsideTheWorkArea) {
    struct Case {
        const char* pos;
        const char* size;
        KRect expected;  // x, y, width, height
    };
    const Case cases[] = {
        {"100,200", "300,200", {100, 200, 300, 200}},     // fits
        {"5000,4000", "300,200", {1620, 840, 300, 200}},  // off the screen: back to its edge
        {"-900,-50", "300,200", {0, 0, 300, 200}},        // before its origin
        {"0,0", "90000,70000", {0, 0, 1920, 1040}},       // larger than the screen
        {"10,10", "-5,-5", {10, 10, 100, 100}},           // a size that is no size keeps the current one
        {"2147483647,7", "2147483647,2147483647", {0, 0, 1920, 1040}},
    };
    for (const Case& c : cases) {
        HeadlessWindowRig rig;  // work area 0, 0 .. 1919, 1039
        auto window = StateWindow(rig, "Clamp", KPoint{10, 10}, KSize{100, 100});
        KXmlNode node(KString("ControlState"));
        KVariant pos;
        pos.SetText(KString::FromLatin1(c.pos));
        node.SetAttribute(KXmlName("WindowPos"), pos);
        KVariant size;
        size.SetText(KString::FromLatin1(c.size));
        node.SetAttribute(KXmlName("WindowSize"), size);
        window->LoadWindowState(node);
        const KRect got{window->GetPosition().x, window->GetPosition().y, window->GetWidth(), window->GetHeight()};
        EXPECT_EQ(got, c.expected) << c.pos << " " << c.size;
    }
}

TEST(KControlWindowState, TheStateFileIsWrittenOnCloseReadAtTheFirstLayoutAndABrokenOneIsIgnored) {
    HeadlessWindowRig rig;
    KString path;
    {
        auto window = StateWindow(rig, "Saved", KPoint{300, 250}, KSize{320, 240});
        window->SetStateBit(10, 6, true);  // autosave
        window->SetStateBit(10, 7, true);  // only for results 0 and 1
        window->ShowWindow();
        path = window->GetWindowStateFilePath();
        window->SetEndResult(2);  // cancelled: no file
        window->OnCloseWindow();
        EXPECT_FALSE(KFile::Exists(path));
        window->ShowWindow();
        window->SetEndResult(1);
        window->OnCloseWindow();
        EXPECT_TRUE(KFile::Exists(path));
    }
    {
        auto window = StateWindow(rig, "Saved", KPoint{10, 10}, KSize{100, 100});
        window->SetStateBit(10, 6, true);
        window->RecalculateLayout();
        EXPECT_EQ(window->GetPosition(), (KPoint{300, 250}));
        EXPECT_EQ(window->GetWidth(), 320);
        EXPECT_EQ(window->GetHeight(), 240);
        EXPECT_TRUE(window->StateBit(11, 4));
    }
    // A damaged file leaves the window as it was made.
    { std::ofstream(path.ToUtf8(), std::ios::binary | std::ios::trunc) << "KBX\x01garbage\xff\xfe"; }
    auto window = StateWindow(rig, "Saved", KPoint{10, 10}, KSize{100, 100});
    window->SetStateBit(10, 6, true);
    EXPECT_TRUE(window->LoadWindowStateFile());
    EXPECT_EQ(window->GetPosition(), (KPoint{10, 10}));
    EXPECT_EQ(window->GetWidth(), 100);
}

TEST(KControlWindowState, APresetRestoresPartsButNeverTheControlItIsLoadedInto) {
    HeadlessWindowRig rig;
    auto window = StateWindow(rig, "Presets", KPoint{10, 10}, KSize{100, 100});
    auto* box = new KControl(window.get(), KString("Box"));
    box->SetStateBit(1, 5, true);
    auto* part = new KControl(box, KString("Part"));
    part->SetStateBit(1, 5, true);
    part->SetCollapsed(true);
    KXmlNode preset(KString("preset"));
    box->SavePreset(preset);
    part->SetCollapsed(false);
    box->SetCollapsed(true);
    box->LoadPreset(preset);
    EXPECT_TRUE(part->IsCollapsed());
    EXPECT_TRUE(box->IsCollapsed());  // as it was before loading
    EXPECT_EQ(window->GetPosition(), (KPoint{10, 10}));
}

TEST(KControlWindowState, ChildrenAndItemsAreReadOnlyWhereSubControlStatesAreKeptAndACollapsedWindowKeepsItsHeight) {
    for (const bool subControls : {false, true}) {
        HeadlessWindowRig rig;
        auto window = StateWindow(rig, "Sub", KPoint{10, 10}, KSize{100, 100});
        window->SetStateBit(11, 3, subControls);
        auto* child = new KControl(window.get(), KString("Part"));
        child->SetStateBit(11, 2, true);
        child->SetStateBit(1, 5, true);  // collapsable
        KXmlNode node(KString("ControlState"));
        KXmlNode* part = node.GetOrAddSubItem(KString("Part"));
        KVariant one;
        one.SetInteger(1);
        part->SetAttribute(KXmlName("collapsed"), one);
        window->LoadWindowState(node);
        EXPECT_EQ(child->IsCollapsed(), subControls);
    }
    HeadlessWindowRig rig;
    auto window = StateWindow(rig, "Folded", KPoint{10, 10}, KSize{100, 100});
    window->SetCollapsedSize(KSize{150, 20});
    window->SetCollapsed(true);
    KXmlNode node(KString("ControlState"));
    KVariant pos;
    pos.SetText(KString("40,50"));
    node.SetAttribute(KXmlName("WindowPos"), pos);
    window->LoadWindowState(node);
    EXPECT_EQ(window->GetPosition(), (KPoint{40, 50}));
    EXPECT_EQ(window->GetHeight(), 20);
    EXPECT_EQ(window->GetWidth(), 150);
}

// A caption entry with the save flag ("Enable") keeps its on/off in its
// window's state, under its name, and takes it back from there; one without
// the flag writes nothing.
TEST(KControlWindowState, SavedCaptionEntriesKeepTheirOnOff) {
    HeadlessWindowRig rig;
    auto window = StateWindow(rig, "Entries", KPoint{10, 10}, KSize{100, 100});
    window->SetStateBit(11, 3, true);
    KByteHolder on;
    on.value = 1;
    on.present = true;
    auto saved = std::make_unique<KMenuItem>(KString("Enable"), KTextLabel(KString("Enable"), 24), true, on);
    auto unsaved = std::make_unique<KMenuItem>(KString("Wrap"), KTextLabel(KString("Wrap"), 24), false, on);
    KMenuItem* enable = saved.get();
    window->AttachItem(std::move(saved));
    window->AttachItem(std::move(unsaved));
    KXmlNode node(KString("ControlState"));
    window->SaveWindowState(node);
    ASSERT_TRUE(node.HasAttribute(KXmlName("Enable")));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 1);
    EXPECT_FALSE(node.HasAttribute(KXmlName("Wrap")));
    KVariant off;
    off.SetInteger(0);
    node.SetAttribute(KXmlName("Enable"), off);
    window->LoadWindowState(node);
    EXPECT_EQ(*enable->value.Get(), 0);
}
