// The product editor's builder and its layout arithmetic on small layouts:
// the variant choice, the first size, the element errors, the layout pass
// and the aspect-ratio constraint.
#include "core/events/KEventQueue.h"
#include "gui/controls/image/KImageMenuControl.h"
#include "gui/controls/image/KImageOrderControl.h"
#include "gui/controls/image/knobs/KImageKnob.h"
#include "gui/controls/image/knobs/KImageSwitch.h"
#include "gui/controls/meters/KMeterBar.h"
#include "gui/controls/meters/KMeterControl.h"
#include "gui/graphs/analyzer/KTunerDisplay.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/windows/KWindows.h"
#include "io/codecs/BinaryText.h"
#include "io/codecs/KVariant.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "multiband/analyzer/KSpectrumAnalyzer.h"
#include "multiband/analyzer/tuners/KTunerElement.h"
#include "platform/window/NativeMessages.h"
#include "plugin/base/KAnalysisTaps.h"
#include "plugin/options/KConfigurationFiles.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "plugin/product/editor/KEditorBuilder.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/shell/KSettingsMenu.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductHost.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct EditorBuild : ::testing::Test {
    EditorBuild() {
        Add("bg", 2400, 1400);
        Add("bgsquare", 1280, 1180);
        Add("k", 20, 40);
    }
    ~EditorBuild() override {
        editor.reset();
        product.plugin->DestroyPluginWindow();
    }
    void Add(const char* name, int32_t w, int32_t h) {
        auto entry = std::make_unique<KImageEntry>();
        entry->SetLoaded(KBitmap(KSize{w, h}));
        images.Add(KString::FromLatin1(name), std::move(entry));
    }
    // A fresh editor on the layout (single quotes allowed).
    KCustomPluginEditor& Editor() {
        editor = std::make_unique<KCustomPluginEditor>(nullptr, KString("Editor"), *product.plugin);
        editor->SetImageLibrary(&images);
        return *editor;
    }
    void Build(const std::string& layout) {
        xmltest::LoadQuoted(definition, layout);
        KCustomPluginEditor& e = editor ? *editor : Editor();
        BuildPluginGUI(e, &definition);
    }
    std::string BuildError(const std::string& layout) {
        try {
            Build(layout);
        } catch (const KException& e) { return e.Message().ToUtf8(); }
        return "(no error)";
    }

    HeadlessWindowRig rig;
    testsupport::ProductHost product;
    KImageLibrary images;
    KXmlNode definition;
    std::unique_ptr<KCustomPluginEditor> editor;
};

TEST(EditorVariant, TheStoredIndexWrapsIntoTheCount) {
    struct Case {
        int32_t stored, count, expected;
    };
    for (const Case& c : {Case{5, 2, 1}, Case{0, 1, 0}, Case{3, 0, 0}, Case{2, -4, 0}, Case{-1, 3, 2}, Case{-7, 3, 2}})
        EXPECT_EQ(SelectGuiVariant(c.stored, c.count), c.expected) << c.stored << " of " << c.count;
}

TEST_F(EditorBuild, AStoredIndexSelectsItsVariantAndARootWithoutOneServesAlone) {
    KXmlNode configuration;
    configuration.SetAttribute(KXmlName("GUI"), xmltest::Int(5));
    SaveGlobalConfiguration(KString("Vexholt"), configuration);
    Build("<plugin GUICount='2'><GUI0 Background='bg'/><GUI1 Background='bgsquare'/></plugin>");
    EXPECT_EQ(product.plugin->Definition().GetGuiVariant(), 1);
    EXPECT_EQ(editor->GetDesignSize().width, 1280);

    editor.reset();
    Build("<plugin GUICount='2' Background='bg'><GUI0 Background='bgsquare'/></plugin>");
    EXPECT_EQ(editor->GetDesignSize().width, 2400) << "no GUI1: the root is the variant";
}

TEST_F(EditorBuild, TheFirstBuildSizesTheEditorFromTheBackground) {
    Build("<plugin Background='bg'/>");
    EXPECT_EQ(editor->GetDrawingScaleX(), 0.5);
    EXPECT_EQ(editor->GetWidth(), 1200);
    EXPECT_EQ(editor->GetHeight(), 700);
    EXPECT_EQ(editor->GetMinimalWidth(), 600);
    EXPECT_EQ(editor->GetMinimalHeight(), 350);
    EXPECT_TRUE(editor->IsResizableHorizontally());
    EXPECT_TRUE(editor->IsResizableVertically());
}

TEST_F(EditorBuild, AStoredSizeLargerThanTheScreenTakesTheLargestOfItsRatioThatFits) {
    product.plugin->SetEditorSize(100000, 100000);
    Build("<plugin Background='bgsquare'/>");
    const KSize screen = editor->GetScreenSize();
    ASSERT_GT(screen.width, 0);
    // The screen less the host's title bar holds the whole editor.
    const int32_t room = screen.height - KPluginEditorControl::kHostFrameMargin;
    ASSERT_LT(room * 1280 / 1180, screen.width) << "a screen whose height limits the editor";
    EXPECT_EQ(product.plugin->GetEditorHeight(), room);
    EXPECT_EQ(product.plugin->GetEditorWidth(), room * 1280 / 1180);
    EXPECT_EQ(editor->GetMinimalWidth(), 320) << "the minimum stays half the natural size";
}

TEST_F(EditorBuild, ElementErrorsNameTheElementAndStopTheBuild) {
    const std::string wrap = "Error loading control ";
    EXPECT_EQ(BuildError("<plugin Background='nothing'/>"), "Main image is not available.");
    EXPECT_EQ(editor->ChildCount(), 0);
    struct Case {
        const char* control;
        std::string message;
    };
    const Case cases[] = {
        {"<control target='0' image='k' height='20'/>",
         wrap + "0 of type .\n\nError: Control attached to multiparameter -1 by specifying '0' (mp count is 23)."},
        {"<control target='-2' image='k' height='20'/>",
         wrap + "-2 of type .\n\nError: Control attached to multiparameter -3 by specifying '-2' (mp count is 23)."},
        {"<control type='switch' pos='10,20'/>",
         wrap + " of type switch.\n\nError: Control at position 10,20 has no target."},
        {"<control type='order' target='8' size='440,48' image='k' count='4' enableparams='1;2;3'/>",
         wrap + "8 of type order.\n\nError: Order has incorrect number of enableparams."},
        {"<control type='order' target='8' size='440,48' image='k' count='4' enableparams='0,1,2,3'/>",
         wrap + "8 of type order.\n\nError: Control attached to multiparameter -1 (mp count is 23)."},
        {"<control type='xypad' target='1' target2='99' size='50,50' image='k'/>",
         wrap + "1 of type xypad.\n\nError: XY pad attached to multiparameter 98 by specifying '99' (mp count is 23)."},
        {"<control target='presetnext' presetid='nosuch' image='k'/>",
         wrap + "presetnext of type .\n\nError: Unknown preset ID."},
        {"<control target='6' type='meter'/>",
         wrap + "6 of type meter.\n\nError: Could not find required attribute (size)."},
    };
    for (const Case& c : cases) {
        editor.reset();
        EXPECT_EQ(BuildError(std::string("<plugin Background='bg'><control target='4' image='k' height='20'/>") +
                             c.control + "<control target='5' image='k' height='20'/></plugin>"),
                  c.message);
        EXPECT_EQ(editor->ChildCount(), 1) << "the control before stays, the one after is not made";
    }
}

TEST_F(EditorBuild, ElementsLandAtTheirRectanglesOrAreSkipped) {
    Build(
        "<plugin Background='bgsquare'>"
        "<control target='4' pos='10;20' image='k' height='20'/>"
        "<control target='4' image='k' height='20' size='30,40' sortindex='-1'/>"
        "<control target='6' type='Knob' image='k'/>"
        "<control type='text' pos='1,2' size='8,9'/>"
        "<control target='Undo' pos='5,5' image='k'/>"
        "<control target='ok' pos='6,6' image='k'/>"
        "<menu target='oversampling'/>"
        "</plugin>");
    const std::vector<KEditorLayoutItem>& items = editor->LayoutTable();
    ASSERT_EQ(items.size(), 5u) << "the unknown type and the menu element add nothing";
    EXPECT_EQ((std::vector<int32_t>{items[0].left, items[0].top, items[0].right, items[0].bottom}),
              (std::vector<int32_t>{10, 20, 29, 39}));
    EXPECT_EQ((std::vector<int32_t>{items[1].left, items[1].top, items[1].right, items[1].bottom}),
              (std::vector<int32_t>{0, 0, 29, 39}));
    EXPECT_EQ((std::vector<int32_t>{items[2].left, items[2].top, items[2].right, items[2].bottom}),
              (std::vector<int32_t>{1, 2, 8, 10}));
    EXPECT_NE(dynamic_cast<KImageSwitch*>(items[3].control), nullptr);
    EXPECT_EQ(items[3].control->GetName().ToUtf8(), "Undo");
    EXPECT_EQ(editor->Child(0), items[1].control) << "sorted by the sort index, stable";
    EXPECT_EQ(editor->MultiControls().Controls(3).size(), 2u);
}

TEST_F(EditorBuild, TheLayoutPassScalesEveryItemByTheContentScale) {
    Build("<plugin Background='bgsquare' ResizingBorderSize='6'><control target='4' image='k' height='20'/></plugin>");
    KEditorLayoutItem& item = editor->LayoutTable()[0];
    item.left = 100;
    item.top = 50;
    item.right = 199;
    item.bottom = 89;
    editor->SetSize(640, 590);
    editor->UpdateRectangles();
    EXPECT_EQ(editor->GetContentScale(), 0.5);
    EXPECT_EQ(item.control->GetPosition().x, 50);
    EXPECT_EQ(item.control->GetPosition().y, 25);
    EXPECT_EQ(item.control->GetWidth(), 50);
    EXPECT_EQ(item.control->GetHeight(), 20);
    EXPECT_EQ(editor->GetResizeBorderWidth(), 3);
    EXPECT_EQ(product.plugin->GetEditorWidth(), 640);
    EXPECT_EQ(product.plugin->GetEditorHeight(), 590);
}

TEST_F(EditorBuild, ANonResizableEditorIsFixedAtItsDrawnSize) {
    product.plugin->Definition().Root().SetAttribute(KXmlName("resizable"), xmltest::Int(0));
    KCustomPluginEditor& e = Editor();
    e.SetDrawingScale(0.75, 0.75);
    Build("<plugin Background='bgsquare'/>");
    e.SetSize(500, 500);
    e.UpdateRectangles();
    EXPECT_EQ(e.GetWidth(), 960);
    EXPECT_EQ(e.GetHeight(), 885);
}

TEST_F(EditorBuild, TheSizeConstraintKeepsTheDesignRatio) {
    KCustomPluginEditor& e = Editor();
    EXPECT_EQ(e.ConstrainSize(KSize{900, 500}).width, 900) << "no background: the proposed size";
    EXPECT_EQ(e.ConstrainSize(KSize{900, 500}).height, 500);
    Build("<plugin Background='bgsquare'/>");
    EXPECT_EQ(e.ConstrainSize(KSize{900, 500}).height, 829);
    Add("tall", 400, 800);
    editor.reset();
    Build("<plugin Background='tall'/>");
    EXPECT_EQ(editor->ConstrainSize(KSize{900, 500}).width, 250);
    EXPECT_EQ(editor->ConstrainSize(KSize{900, 500}).height, 500);
}

TEST(EditorZoom, TheZoomEntriesSizeTheEditorFromTheDesign) {
    EXPECT_EQ(ZoomedEditorSize(KSize{1280, 1180}, 100, 1.0).width, 640);
    EXPECT_EQ(ZoomedEditorSize(KSize{1280, 1180}, 100, 1.0).height, 590);
    EXPECT_EQ(ZoomedEditorSize(KSize{1280, 1180}, 100, 1.5).width, 960);
    EXPECT_EQ(ZoomedEditorSize(KSize{1280, 1180}, 100, 1.5).height, 885);
}

TEST_F(EditorBuild, ASecondBuildWhileOneRunsDoesNothing) {
    KCustomPluginEditor& e = Editor();
    product.plugin->EditorBuildFlag().store(1);
    Build("<plugin Background='bg'><control target='4' image='k' height='20'/></plugin>");
    EXPECT_EQ(e.ChildCount(), 0);
    product.plugin->EditorBuildFlag().store(0);
}

TEST_F(EditorBuild, TheGuiControlSwitchesToTheNextVariantAndRemembersIt) {
    KCustomPluginEditor& e = Editor();
    // The switch rebuilds from the plug-in's own definition.
    KXmlNode& root = product.plugin->Definition().Root();
    xmltest::LoadQuoted(definition,
                        "<plugin GUICount='2'><GUI0 Background='bg'><control target='gui' image='k'/></GUI0>"
                        "<GUI1 Background='bgsquare'><control target='4' image='k' height='20'/>"
                        "<control target='5' image='k' height='20'/></GUI1></plugin>");
    root.SetAttribute(KXmlName("GUICount"), xmltest::Int(2));
    for (KXmlNode* child = definition.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        KXmlNode* copy = root.AddSubItem(child->GetName());
        copy->SetAttribute(KXmlName("Background"),
                           child->GetName().ToUtf8() == "GUI0" ? xmltest::Text("bg") : xmltest::Text("bgsquare"));
        for (KXmlNode* c = child->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
            KXmlNode* control = copy->AddSubItem(KString("control"));
            for (const char* key : {"target", "image", "height"}) {
                KString text;
                c->GetAttributeText(text, KXmlName{KString::FromLatin1(key)}, KString());
                if (!text.IsEmpty())
                    control->SetAttribute(KXmlName{KString::FromLatin1(key)}, xmltest::Text(text.ToUtf8().c_str()));
            }
        }
    }
    BuildPluginGUI(e, nullptr);
    ASSERT_EQ(e.ChildCount(), 1);
    const int32_t width = e.GetWidth();
    e.Actions().Run(e.Child(0));
    KWindows::Get()->OnTimer();
    EXPECT_EQ(product.plugin->Definition().GetGuiVariant(), 1);
    EXPECT_EQ(e.ChildCount(), 2);
    EXPECT_EQ(e.LayoutTable().size(), 2u);
    EXPECT_EQ(e.GetDesignSize().width, 1280);
    EXPECT_EQ(e.GetWidth(), width) << "a switch keeps the editor's size";
    KXmlNode configuration;
    LoadGlobalConfiguration(KString("Vexholt"), configuration);
    EXPECT_EQ(xmltest::AttributeText(configuration, "GUI"), "1");
}

TEST_F(EditorBuild, ATriggerSwitchPressesItsMultiparameter) {
    KMultiParameter& multi = *product.plugin->MultiParameters().GetMultiParameter(13);
    multi.SetMode(KMultiParameterMode::Trigger);
    multi.Value().SetNormalizedValue(0.0);
    Build("<plugin Background='bg'><control target='14' type='switch' image='k'/></plugin>");
    ASSERT_EQ(editor->ChildCount(), 1);
    auto* sw = dynamic_cast<KImageSwitch*>(editor->Child(0));
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->GetValue(), nullptr) << "a trigger's switch is not bound";
    editor->Actions().Run(sw);
    EXPECT_EQ(multi.Value().GetNormalizedValue(), 1.0);
}

TEST_F(EditorBuild, ATitleEnableButtonEnablesItsGroupAsFarAsTheNamedNeighboursShareIt) {
    KPluginMultiParameters& list = product.plugin->MultiParameters();
    struct Setup {
        const char* name;
        const char* group;
        int32_t mode;
    };
    const Setup setups[] = {{"x", "G0", 0}, {"", "", 0}, {"t", "A#G1", 17}, {"y", "B#g1", 0}, {"z", "G2", 0}};
    for (int32_t i = 0; i < 5; ++i) {
        KMultiParameter& m = *list.GetMultiParameter(i);
        m.SetName(KString::FromLatin1(setups[i].name));
        m.SetGroup(KString::FromLatin1(setups[i].group));
        m.SetEditorMode(setups[i].mode);
    }
    KMultiParameterControls controls;
    controls.Reset(list.GetMultiParameterCount());
    LinkTitleEnableGroups(list, controls);
    const int32_t expected[] = {-1, 2, -1, 2, -1};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(controls.GetTitleMaster(i), expected[i]) << i;

    KControl shown(nullptr, KString("Shown"));
    controls.AddControl(3, &shown);
    list.GetMultiParameter(2)->Value().SetNormalizedValue(0.0);
    controls.UpdateAll(list, *product.plugin);
    EXPECT_FALSE(shown.IsEnabled());
    list.GetMultiParameter(2)->Value().SetNormalizedValue(1.0);
    controls.UpdateAll(list, *product.plugin);
    EXPECT_TRUE(shown.IsEnabled());
    controls.ClearControls();
}

TEST_F(EditorBuild, AMeterRisesOrHangsWithItsMultiparameterInItsColours) {
    KPluginMultiParameters& list = product.plugin->MultiParameters();
    list.GetMultiParameter(3)->SetEditorMode(0);
    list.GetMultiParameter(4)->SetEditorMode(27);
    Build(
        "<plugin Background='bg'>"
        "<control target='4' type='meter' pos='1,2' size='10,50' color1='FF0000FF' color2='00FF0080'/>"
        "<control target='5' type='meter' size='12,40'/></plugin>");
    const std::vector<KEditorLayoutItem>& items = editor->LayoutTable();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ((std::vector<int32_t>{items[0].left, items[0].top, items[0].right, items[0].bottom}),
              (std::vector<int32_t>{1, 2, 10, 51}));
    const KMultiParameterControls::MeterDisplay& up = editor->MultiControls().Meters(3, false);
    const KMultiParameterControls::MeterDisplay& down = editor->MultiControls().Meters(4, true);
    ASSERT_EQ(up.meters.size(), 1u);
    ASSERT_EQ(down.meters.size(), 1u);
    EXPECT_TRUE(editor->MultiControls().Meters(3, true).meters.empty());
    EXPECT_EQ(up.colour1, 0xFFFF0000u);
    EXPECT_EQ(up.colour2, 0x8000FF00u);
    EXPECT_EQ(down.colour1, 0xFF000000u) << "the default colour";
    struct Case {
        const KMultiParameterControls::MeterDisplay* display;
        int32_t multi;
        double low, high;
    };
    for (const Case& c : {Case{&up, 3, 0.0, 0.25}, Case{&down, 4, 0.75, 1.0}}) {
        list.GetMultiParameter(c.multi)->Value().SetNormalizedValue(0.25);
        auto* meter = dynamic_cast<KMeterControl*>(c.display->meters[0]);
        ASSERT_NE(meter, nullptr);
        ASSERT_EQ(meter->Bars().size(), 1u);
        KMeterBar& bar = *meter->Bars()[0];
        bar.Refresh();
        EXPECT_EQ(bar.low, c.low) << c.multi;
        EXPECT_EQ(bar.high, c.high) << c.multi;
    }
}

TEST_F(EditorBuild, AnXYPadMakesItsTwoMultiparametersPartners) {
    KMultiParameterControls& controls = Editor().MultiControls();
    Build("<plugin Background='bg'><control type='xypad' target='2' target2='3' size='50,50' image='k'/></plugin>");
    KPluginMultiParameters& list = product.plugin->MultiParameters();
    EXPECT_EQ(controls.GetXYPartner(1), &list.GetMultiParameter(2)->Value());
    EXPECT_EQ(controls.GetXYPartner(2), &list.GetMultiParameter(1)->Value());
    EXPECT_EQ(controls.GetXYPartner(0), nullptr);
}

TEST_F(EditorBuild, AControlTakesItsHelpAndItsManualEntryFromItsMultiparameter) {
    KPluginMultiParameters& list = product.plugin->MultiParameters();
    list.GetMultiParameter(3)->Settings().generateDoc = false;
    Build(
        "<plugin Background='bg'><control target='4' image='k' height='20'/>"
        "<control target='5' image='k' height='20'/><control target='5' image='k' height='20' ShowHelp='0'/>"
        "</plugin>");
    ASSERT_EQ(editor->ChildCount(), 3);
    EXPECT_FALSE(editor->Child(0)->IsInManual());
    EXPECT_TRUE(editor->Child(1)->IsInManual());
    EXPECT_EQ(editor->Child(1)->GetHelp().ToUtf8(), list.GetMultiParameter(4)->GetHelpText().ToUtf8());
    EXPECT_TRUE(editor->Child(2)->GetHelp().IsEmpty());
}

TEST_F(EditorBuild, TheOrderControlTakesItsItemsFromItsMultiparameter) {
    product.plugin->MultiParameters().GetMultiParameter(7)->SetInfo(KString("Low;Mid#FF0000;High"));
    Build("<plugin Background='bg'><control type='order' target='8' size='440,48' items='a;b'/></plugin>");
    auto* order = dynamic_cast<KImageOrderControl*>(editor->Child(0));
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->GetItemCount(), 3) << "the Info text, not the element's items";
    EXPECT_EQ(order->GetItem(1).label.GetText().ToUtf8(), "Mid");
    EXPECT_EQ(order->GetItem(1).colour, 0xFFFF0000u);
}

// A host (or anything setting the row) that disables or hides a
// multiparameter reaches its controls through the deferred change, with no
// editor action between.
TEST_F(EditorBuild, AMultiparametersEnabledAndVisibleReachItsControls) {
    KMultiParameter& multi = *product.plugin->MultiParameters().GetMultiParameter(0);
    Build("<plugin Background='bg'><control target='1' pos='10;20' image='k' height='20'/></plugin>");
    ASSERT_EQ(editor->ChildCount(), 1);
    KControl* knob = editor->Child(0);
    ASSERT_TRUE(knob->IsEnabled());
    ASSERT_TRUE(knob->IsVisible());
    multi.Enabled().SetNormalizedValue(0.0);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_FALSE(knob->IsEnabled());
    multi.Visible().SetNormalizedValue(0.0);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_FALSE(knob->IsVisible());
    multi.Enabled().SetNormalizedValue(1.0);
    multi.Visible().SetNormalizedValue(1.0);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_TRUE(knob->IsEnabled());
    EXPECT_TRUE(knob->IsVisible());
}

}  // namespace

// A cyclic list of three banks: entry s stands for the value s / 3, which is
// not the entry's own position s / 2 in the list.
TEST_F(EditorBuild, AMenuShowsItsMultiparametersEntriesAndSetsTheValueOfTheChosenOne) {
    KMultiParameter& multi = *product.plugin->MultiParameters().GetMultiParameter(9);
    multi.SetMode(KMultiParameterMode::Banks);
    multi.SetBankCount(3);
    multi.SetCyclic(true);
    multi.SetBankName(0, KString("Soft"), KString());
    multi.SetBankName(1, KString("Firm"), KString());
    multi.SetBankName(2, KString("Hard"), KString("Hard!"));
    multi.Value().SetNormalizedValue(1.0 / 3);
    Build("<plugin Background='bg'><control target='10' type='menu' size='80,20'/></plugin>");
    ASSERT_EQ(editor->ChildCount(), 1);
    auto* menu = dynamic_cast<KImageMenuControl*>(editor->Child(0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ShownText().ToUtf8(), "Firm");
    EXPECT_EQ(menu->GetValue(), editor->MultiControls().GetListValue(9));
    EXPECT_EQ(menu->GetListParameter(), &multi.Value());

    product.host->edits.clear();
    KInputEvent up{};
    up.code = kInputKeyDown;
    up.keyCode = static_cast<int32_t>(platform::native::VK_UP);
    menu->OnEvent(up);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_DOUBLE_EQ(multi.Value().GetNormalizedValue(), 2.0 / 3);
    EXPECT_EQ(menu->ShownText().ToUtf8(), "Hard!") << "the checked name first";
    std::vector<testsupport::TestHostAdapter::EditKind> kinds;
    for (const testsupport::TestHostAdapter::Edit& e : product.host->edits)
        if (e.index == 9) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<testsupport::TestHostAdapter::EditKind>{
                         testsupport::TestHostAdapter::EditKind::Begin, testsupport::TestHostAdapter::EditKind::Perform,
                         testsupport::TestHostAdapter::EditKind::End}));

    // Changed elsewhere, the menu follows: past the last bank it wraps.
    struct Case {
        double value;
        const char* shown;
    };
    for (const Case& c : {Case{0.0, "Soft"}, Case{0.34, "Firm"}, Case{1.0, "Soft"}}) {
        product.SetMulti(9, c.value);
        GetMainEventQueue().ExecutePendingEvents();
        EXPECT_EQ(menu->ShownText().ToUtf8(), c.shown) << c.value;
    }

    // Closing the editor's contents takes the list from the menu before
    // the multiparameter deletes it.
    editor->MultiControls().ClearControls();
    EXPECT_EQ(menu->GetValue(), nullptr);
    EXPECT_EQ(menu->ShownText().ToUtf8(), "");
    EXPECT_TRUE(multi.GetItemLabels().empty());
}

TEST_F(EditorBuild, AnalyzerAndTunerElementsTakeTheirSourceOnceEach) {
    const std::string wrap = "Error loading control  of type ";
    struct Case {
        const char* elements;
        std::string message;
    };
    const Case cases[] = {
        {"<control type='analyzer' source='0' size='100,50'/>",
         wrap + "analyzer.\n\nError: Analyzer has invalid source."},
        {"<control type='analyzer' source='17' size='100,50'/>",
         wrap + "analyzer.\n\nError: Analyzer has invalid source."},
        {"<control type='tuner' source='17' size='100,50'/>", wrap + "tuner.\n\nError: Tuner has invalid source."},
        {"<control type='analyzer' size='100,50'/>",
         wrap + "analyzer.\n\nError: Could not find required attribute (source)."},
        {"<control type='analyzer' source='3' size='100,50'/><control type='analyzer' source='3' size='10,5'/>",
         wrap + "analyzer.\n\nError: Analyzer source 3 is used twice."},
        {"<control type='tuner' source='2' size='100,50'/><control type='tuner' source='2' size='10,5'/>",
         wrap + "tuner.\n\nError: Tuner source 2 is used twice."},
        {"<control type='analyzer' source='1' size='100,50'/><control type='analyzer' source='16' size='10,5'/>"
         "<control type='tuner' source='1' size='100,50'/>",
         "(no error)"},
    };
    for (const Case& c : cases) {
        editor.reset();
        EXPECT_EQ(BuildError(std::string("<plugin Background='bg'>") + c.elements + "</plugin>"), c.message)
            << c.elements;
    }
    // The last layout: two views and a tuner display, each at its size.
    ASSERT_EQ(editor->LayoutTable().size(), 3u);
    auto* view = dynamic_cast<KGraphEditor*>(editor->LayoutTable()[0].control);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetName().ToUtf8(), "Graph");
    EXPECT_EQ(editor->LayoutTable()[0].right, 99);
    ASSERT_NE(editor->Analyzers().Analyzer(16), nullptr);
    EXPECT_EQ(editor->Analyzers().Analyzer(1)->Settings().source, 2);
    EXPECT_EQ(editor->Analyzers().Analyzer(1)->Options() & 0x7E, 0x2C);
    EXPECT_NE(dynamic_cast<KTunerDisplay*>(editor->LayoutTable()[2].control), nullptr);
    // A second build may take the same sources again.
    EXPECT_EQ(BuildError("<plugin Background='bg'><control type='analyzer' source='1' size='100,50'/></plugin>"),
              "(no error)");
}

TEST_F(EditorBuild, AnAnalyzersTextHoldsItsSettingsAndATunersNotesItsStrings) {
    KSpectrumAnalyzer stored;
    stored.Settings().slope = 4.5;
    stored.Settings().sonogramEnabled = true;
    KXmlNode tree;
    stored.Store(tree, KStoreContext{1});
    KMemoryStream bytes;
    tree.SaveKBX(bytes, false);
    KString text;
    EncodeBinaryText(bytes, text, true, true);
    Build("<plugin Background='bg'><control type='analyzer' source='5' size='100,50'>" + text.ToUtf8() +
          "</control><control type='tuner' source='4' size='60,40' notes='30,31,32,33,34,35,36,37' polytuner='0'/>"
          "<control type='tuner' source='6' size='60,40' notes='40,45,-1'/></plugin>");
    ASSERT_NE(editor->Analyzers().Analyzer(5), nullptr);
    EXPECT_EQ(editor->Analyzers().Analyzer(5)->Settings().slope, 4.5);
    EXPECT_TRUE(editor->Analyzers().Analyzer(5)->Settings().sonogramEnabled);
    EXPECT_EQ(editor->Analyzers().Tuner(4)->Settings().Notes, (std::array<int32_t, 8>{30, 31, 32, 33, 34, 35, 64, -1}));
    EXPECT_EQ(editor->Analyzers().Tuner(6)->Settings().Notes, (std::array<int32_t, 8>{40, 45, -1, 50, 55, 59, 64, -1}));
    auto* display = dynamic_cast<KTunerDisplay*>(editor->LayoutTable()[1].control);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->flags, KTunerDisplay::kOwnFonts | KTunerDisplay::kAutomaticView | KTunerDisplay::kNoPolyView);
    EXPECT_EQ(&display->Settings(), &editor->Analyzers().Tuner(4)->Settings());
}

TEST_F(EditorBuild, TheAnalyzersAndTunersHangOnThePluginsTapOfTheirSourceUntilTheEditorGoes) {
    Build(
        "<plugin Background='bg'><control type='analyzer' source='2' size='100,50'/>"
        "<control type='tuner' source='2' size='60,40'/></plugin>");
    KAnalysisTaps& taps = product.plugin->Frame().AnalysisTaps();
    ASSERT_TRUE(taps.IsActive());
    KSpectrumAnalyzer& analyzer = *editor->Analyzers().Analyzer(2);
    KTunerElement& tuner = *editor->Analyzers().Tuner(2);
    EXPECT_EQ(analyzer.OwnerLock(), &product.plugin->ProcessingLock());
    // What the DSP hands to tap 2 reaches both; tap 1 has no one.
    const std::vector<float> x(512, 0.25f);
    const float* channels[2] = {x.data(), x.data()};
    taps.Capture(1, channels, 2, 512);
    taps.Capture(2, channels, 2, 512);
    taps.Feed();
    // An editor analyzer feeds its first input: its "Source" 2 maps to the
    // pair of input and output, and the tap's block is both.
    EXPECT_EQ(analyzer.FedSamples(), 2 * 512);
    EXPECT_EQ(tuner.FeedRing().Written(), 512);
    editor.reset();
    EXPECT_FALSE(taps.IsActive());
}

TEST_F(EditorBuild, ALockElementRefusesBadTargets) {
    const std::string wrap = "Error loading control ";
    const std::pair<const char*, std::string> cases[] = {
        {"3,x", wrap + "3,x of type lock.\n\nError: Invalid lock multiparameter number 0."},
        {"24", wrap + "24 of type lock.\n\nError: Invalid lock multiparameter number 24."},
        {"3,4,99", wrap + "3,4,99 of type lock.\n\nError: Invalid lock multiparameter number 99."},
        {",", wrap + ", of type lock.\n\nError: Lock doesn't have any targets."},
    };
    for (const auto& [target, message] : cases) {
        editor.reset();
        EXPECT_EQ(BuildError(std::string("<plugin Background='bg'><control type='lock' target='") + target +
                             "' image='k'/></plugin>"),
                  message);
        // A refused lock leaves no multiparameter pointing at a lock byte.
        for (int32_t m : {2, 3})
            EXPECT_EQ(product.plugin->MultiParameters().GetMultiParameter(m)->GetPresetLock(), nullptr) << target;
    }
}

TEST_F(EditorBuild, ALockSwitchKeepsItsMultiparametersThroughPresetLoadsUntilUnlocked) {
    KPluginMultiParameters& list = product.plugin->MultiParameters();
    Build("<plugin Background='bg'><control type='lock' target='3,4,5' pos='10,10' image='k'/></plugin>");
    ASSERT_EQ(editor->ChildCount(), 1);
    auto* sw = dynamic_cast<KImageSwitch*>(editor->Child(0));
    ASSERT_NE(sw, nullptr);
    const uint8_t* flag = list.GetMultiParameter(2)->PresetLockFlag();
    for (int32_t m : {2, 3, 4}) EXPECT_EQ(list.GetMultiParameter(m)->GetPresetLock(), flag);
    EXPECT_EQ(list.GetMultiParameter(5)->GetPresetLock(), nullptr);

    // A preset that moves multiparameters 3 to 6 to 0.25.
    for (int32_t m : {2, 3, 4, 5}) list.GetMultiParameter(m)->Value().SetNormalizedValue(0.75);
    KXmlNode preset(KString("preset"));
    StorePresetNode(*product.plugin, preset, KString());
    for (const char* key : {"3", "4", "5", "6"}) {
        KVariant quarter;
        quarter.SetText(KString("0.25"));
        preset.SetAttribute(KXmlName(KString::FromLatin1(key)), quarter);
    }
    auto click = [&] {
        KInputEvent down{};
        down.code = kInputLeftDown;
        down.x = sw->GetWindowPosition().x + 1;
        down.y = sw->GetWindowPosition().y + 1;
        sw->OnEvent(down);
        GetMainEventQueue().ExecutePendingEvents();
    };
    auto values = [&] {
        std::vector<double> out;
        for (int32_t m : {2, 3, 4, 5}) out.push_back(list.GetMultiParameter(m)->Value().GetNormalizedValue());
        return out;
    };
    click();
    EXPECT_EQ(*flag, 1);
    ApplyPresetNode(*product.plugin, preset, KString());
    EXPECT_EQ(values(), (std::vector<double>{0.75, 0.75, 0.75, 0.25})) << "one click locks all three";
    click();
    EXPECT_EQ(*flag, 0);
    ApplyPresetNode(*product.plugin, preset, KString());
    EXPECT_EQ(values(), (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
}
