#include "gui/controls/KControl.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/manual/KManualWriter.h"
#include "gui/manual/KWindowScreenshot.h"
#include "gui/style/KStyle.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "platform/gui/MessageSink.h"
#include "support/ExpectThrows.h"
#include "support/HeadlessWindowRig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Editor > Main (a help-root panel) > Gain (a knob-like control), with a
// screenshot of the window in the writer.
struct ManualRig {
    HeadlessWindowRig rig;
    TempFolder folder;
    KMemoryStream out;
    KBitmap shot{KSize{200, 100}};
    KManualWriter writer;
    std::unique_ptr<KControl> editor = std::make_unique<KControl>(rig.module->GetRoot(), KString("Editor"));
    KControl* main = new KControl(editor.get(), KString("Main"));
    KControl* gain = new KControl(main, KString("Gain"));

    ManualRig() {
        editor->SetSize(200, 100);
        main->SetPosition(KPoint{10, 10});
        main->SetSize(100, 60);
        main->SetControlType(kControlTypeNoBackground);
        main->SetHelpRoot(true);
        gain->SetPosition(KPoint{4, 6});
        gain->SetSize(20, 30);
        gain->SetControlType(kControlTypeKnob);
        std::filesystem::create_directories(folder.Path("images"));
        writer.imagesFolder = KString::FromUtf8(folder.Path("images"));
        writer.output = &out;
        writer.screenshot = &shot;
    }
    std::string Text() {
        return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
    }
    bool Exists(const char* name) { return std::filesystem::exists(folder.Path("images") + "/" + name); }
};

}  // namespace

TEST(KManualImages, PicturesAreNamedAfterTheTreeAndNumberedWhenTaken) {
    ManualRig m;
    EXPECT_TRUE(m.gain->SaveManualImage(m.writer, KString()) ==
                KString(" src=\"images/Editor_Main_Gain.png\" width=\"15\" "));
    EXPECT_TRUE(m.Exists("Editor_Main_Gain.png"));
    EXPECT_TRUE(m.gain->SaveManualImage(m.writer, KString()) ==
                KString(" src=\"images/Editor_Main_Gain0.png\" width=\"15\" "));
    EXPECT_TRUE(m.gain->SaveManualImage(m.writer, KString()).Find(KString("Editor_Main_Gain1.png")) > 0);
    m.gain->SetName(KString("In/Out"));
    EXPECT_TRUE(
        m.gain->SaveManualImage(m.writer, KString("CONTROLS_")).Find(KString("CONTROLS_Editor_Main_InOut.png")) > 0);
    // Without a screenshot nothing is saved.
    KBitmap empty;
    m.writer.screenshot = &empty;
    EXPECT_TRUE(m.gain->SaveManualImage(m.writer, KString()).IsEmpty());
}

TEST(KManualImages, ShownWidthIsThreeQuartersTiesToEvenAtMost800) {
    struct Case {
        int32_t pixels;
        int32_t shown;
    };
    for (const Case c : {Case{1000, 750}, Case{1200, 800}, Case{6, 4}, Case{10, 8}, Case{2, 2}})
        EXPECT_EQ(ManualImageWidth(c.pixels), c.shown) << c.pixels;
}

TEST(KManualImages, APictureCopiesItsRectangleOfTheScreenshot) {
    ManualRig m;
    m.shot.PixelAt(14, 16) = KColor(0xFF112233u);
    m.gain->SaveManualImage(m.writer, KString());
    KBitmap saved;
    LoadPngFile(saved, KString::FromUtf8(m.folder.Path("images") + "/Editor_Main_Gain.png"));
    ASSERT_EQ(saved.Width(), 20);
    ASSERT_EQ(saved.Height(), 30);
    EXPECT_EQ(saved.PixelAt(0, 0).argb, 0xFF112233u);
}

TEST(KManualImages, AnItemTextCannotLeadThePictureOutOfTheImagesFolder) {
    EXPECT_TRUE(StripPathParts(KString("../../evil/x"), true) == KString("evilx"));
    EXPECT_TRUE(StripPathParts(KString("a\\..\\b...c"), true) == KString("ab.c"));
    EXPECT_TRUE(StripPathParts(KString("In/Out.."), false) == KString("InOut.."));
    ManualRig m;
    KControlItem item;
    item.text = KString("../../evil/x");
    item.label = KTextLabel(KString("Label"));
    const KString attributes = m.gain->SaveManualItemImage(item, m.writer, KString());
    if (attributes.IsEmpty()) GTEST_SKIP() << "no font to measure the label with";
    EXPECT_TRUE(attributes == KString(" src=\"images/Editor_Main_Gain_evilx.png\" ")) << attributes;
    EXPECT_TRUE(m.Exists("Editor_Main_Gain_evilx.png"));
    EXPECT_FALSE(std::filesystem::exists(m.folder.Path("evil")));
}

// A style that shows one attached item as a given button of the caption bar.
class CaptionButtonStyle : public KStyle {
public:
    KControl* GetCaptionButton(KControl* window, void* item) override {
        askedWindow = window;
        return item == shown ? button : nullptr;
    }
    const KControlItem* shown = nullptr;
    KControl* button = nullptr;
    KControl* askedWindow = nullptr;
};

TEST(KManualImages, AnItemShownByACaptionButtonIsPicturedByThatButton) {
    CaptionButtonStyle style;  // outlives the window that uses it
    ManualRig m;
    style.button = new KControl(m.editor.get(), KString("Invert"));
    style.button->SetPosition(KPoint{150, 2});
    style.button->SetSize(16, 12);
    KControlItem item;
    item.text = KString("Invert");
    item.label = KTextLabel(KString("Invert"));
    style.shown = &item;
    m.editor->SetStyle(&style);
    const KString attributes = m.gain->SaveManualItemImage(item, m.writer, KString("UNUSED_"));
    EXPECT_EQ(style.askedWindow, m.editor.get());
    EXPECT_TRUE(attributes == KString(" src=\"images/Editor_Invert.png\" width=\"12\" ")) << attributes;
    EXPECT_TRUE(m.Exists("Editor_Invert.png"));
    // Another item has no button there: its label is painted, named after the control.
    KControlItem other;
    other.text = KString("Upper");
    other.label = KTextLabel(KString("Upper"));
    const KString painted = m.gain->SaveManualItemImage(other, m.writer, KString());
    if (!painted.IsEmpty()) {
        EXPECT_TRUE(painted == KString(" src=\"images/Editor_Main_Gain_Upper.png\" ")) << painted;
    }
    m.editor->SetStyle(m.rig.module->GetStyle());
}

TEST(KManualSections, AKnobInAHelpRootPanelWritesItsHeadingInsideThePanelsDivision) {
    ManualRig m;
    m.main->SetHelp(KString("<name>Main</name> holds the controls."));
    m.gain->SetHelp(KString("<name>Gain</name> sets the input gain."));
    m.writer.headingLevel = 2;
    m.main->WriteManualSection(m.writer, KString(), false);
    const std::string text = m.Text();
    EXPECT_EQ(text.rfind("\n\n\n<div class=\"container2\">\n<h2>Main</h2>\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n\n<h6><img src=\"images/Editor_Main_Gain.png\" width=\"15\" />\nGain</h6>"
                        "\n<p>\n<span class=\"name\">Gain</span> sets the input gain.\n</p></div>"),
              std::string::npos)
        << text;
    EXPECT_EQ(m.writer.headingLevel, 2);
    EXPECT_EQ(m.writer.depth, 0);
}

TEST(KManualSections, HeadingsStopAtFiveAndNameOnlyHelpWritesNothing) {
    ManualRig m;
    m.main->SetHelp(KString("Main panel."));
    m.writer.headingLevel = 7;
    m.gain->SetInManual(false);
    m.main->WriteManualSection(m.writer, KString("Presets"), false);
    EXPECT_EQ(m.Text().rfind("\n\n\n<div class=\"container5\">\n<h5>Presets</h5>\n", 0), 0u) << m.Text();

    ManualRig n;
    n.gain->SetHelp(KString("<NAME>Gain</name>"));
    n.gain->WriteManualSection(n.writer, KString(), false);
    EXPECT_EQ(n.Text(), "");
    // A control without help writes nothing either.
    n.gain->SetHelp(KString());
    n.main->WriteManualSection(n.writer, KString("presets"), false);
    EXPECT_EQ(n.Text(), "");
}

TEST(KManualSections, ATitleIconBecomesThePictureAndTheHeadingTakesNoSecondOne) {
    ManualRig m;
    m.gain->SetCaption(KString("<img icon=presets /> Presets"), 0);
    m.gain->SetHelp(KString("Chooses a preset."));
    m.gain->WriteManualSection(m.writer, KString(), false);
    EXPECT_EQ(m.Text(),
              "\n\n<h6><img src=\"images/Editor_Main_Gain.png\" width=\"15\" /> Presets</h6>"
              "\n<p>\nChooses a preset.\n</p>");
    // A title whose icon tag never closes still ends.
    ManualRig n;
    n.gain->SetCaption(KString("Open <img icon=presets"), 0);
    n.gain->SetHelp(KString("x"));
    n.gain->WriteManualSection(n.writer, KString(), false);
    EXPECT_EQ(n.Text(), "\n\n<h6>Open <img src=\"images/Editor_Main_Gain.png\" width=\"15\" /></h6>\n<p>\nx\n</p>");
}

TEST(KManualWriter, EachTitleIsDocumentedOnce) {
    KManualWriter writer;
    EXPECT_FALSE(writer.AddDocumentedName(KString("Editor")));
    EXPECT_FALSE(writer.AddDocumentedName(KString("About")));
    EXPECT_TRUE(writer.AddDocumentedName(KString("EDITOR")));
    ASSERT_EQ(writer.DocumentedNames().size(), 2u);
    EXPECT_TRUE(writer.DocumentedNames()[0] == KString("About"));
}

TEST(KWindowScreenshot, TheVendorWordLeavesTheNameAndPicturesAreNumbered) {
    EXPECT_TRUE(ScreenshotName(KString("Orvalis Vexholt")) == KString("Vexholt"));
    EXPECT_TRUE(ScreenshotName(KString("ORVALIS Orvalis Vexholt")) == KString("Vexholt"));
    EXPECT_TRUE(ScreenshotName(KString("Vexholt")) == KString("Vexholt"));
    HeadlessWindowRig rig;
    rig.module->SetDataName(KString("Orvalis Vexholt"));
    RecordingControl* window = rig.MakeWindow();
    ASSERT_NE(window, nullptr);
    window->SetStateBit(0, 5, true);  // laid out
    window->SetStateBit(0, 3, true);  // shown
    rig.Pump();
    platform::ClearRecordedMessages();
    SaveWindowScreenshot(window);
    SaveWindowScreenshot(window);
    for (const auto& message : platform::RecordedMessages()) ADD_FAILURE() << message.text;
    const std::string folder = rig.home.Vendor() + "/SCREENSHOTS/Vexholt";
    EXPECT_TRUE(std::filesystem::exists(folder + "/Vexholt00.png")) << folder;
    EXPECT_TRUE(std::filesystem::exists(folder + "/Vexholt01.png"));
}

namespace {

// A control that describes its type for the catalogue.
class DescribedKnob : public KControl {
public:
    using KControl::KControl;
    void WriteHelpInfo(KXmlNode& node) override {
        KControl::WriteHelpInfo(node);
        KVariant v;
        v.SetText(KString("Knob"));
        node.SetAttribute(KXmlName("controlname"), v);
        v.SetText(KString("Turns."));
        node.SetAttribute(KXmlName("control"), v);
        node.AddSubItem(KString("controlitem"))->Value().SetText(KString("<control>Mouse wheel</control> turns."));
    }
};

}  // namespace

TEST(KManualSections, AWindowIsDocumentedOncePerTitleAndAHiddenOneRefused) {
    ManualRig m;
    m.gain->SetHelp(KString("<name>Gain</name> sets the gain."));
    m.editor->DocumentWindow(m.writer, KString(), 0, false);
    const std::string once = m.Text();
    EXPECT_NE(once.find("Gain</h6>"), std::string::npos) << once;
    m.editor->DocumentWindow(m.writer, KString("EDITOR"), 0, false);
    EXPECT_EQ(m.Text(), once);
    m.editor->DocumentWindow(m.writer, KString("#"), 0, false);
    EXPECT_GT(m.Text().size(), once.size());
    EXPECT_EQ(m.writer.screenshot, &m.shot);  // restored
    m.editor->SetVisible(false);
    testsupport::ExpectThrows([&] { m.editor->DocumentWindow(m.writer, KString("#"), 0, false); },
                              "Window has been unexpectedly closed.", KException::General);
}

TEST(KManualSections, TheFirstControlOfATypeDescribesItInTheCatalogue) {
    ManualRig m;
    auto* knob = new DescribedKnob(m.main, KString("Second"));
    knob->SetSize(10, 10);
    auto* first = new DescribedKnob(m.main, KString("First"));
    first->SetSize(10, 10);
    knob->WriteManualSection(m.writer, KString(), false);
    first->WriteManualSection(m.writer, KString(), false);
    ASSERT_EQ(m.writer.Catalogue().size(), 1u);
    const KString& block = m.writer.Catalogue()[0].second;
    EXPECT_TRUE(block ==
                KString("<h3>Knob</h3>\n\n<div align=\"center\"><img src=\"images/CONTROLS_Editor_Main_Second.png\" "
                        "width=\"8\" /></div>\n\n<div class=\"controltypeinfo\">Turns.</div>\n\n<ul><li>"
                        "<span class=\"control\">Mouse wheel</span> turns.</li>\n</ul>"))
        << block;
}
