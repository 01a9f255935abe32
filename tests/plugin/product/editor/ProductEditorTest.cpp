// The product's editor as a host opens it: built headless from the embedded
// definition and images, every control at its design rectangle, pictures of
// the whole editor at two sizes, and injected input reaching the host
// parameters, the processing order, the A/B slots and undo.
#include "gui/controls/image/KImageOrderControl.h"
#include "gui/controls/image/KImageXYPad.h"
#include "gui/windows/KWindows.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "modulation/modulators/feeds/KLevelFeeds.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "plugin/containers/KModuleSlot.h"
#include "plugin/meters/KTimeGraph.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "support/ControlTreePicture.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/PictureCompare.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using testsupport::TestHostAdapter;

struct ProductEditor : ::testing::Test {
    ProductEditor() {
        testsupport::UseLargeScreen(rig);
        editor = testsupport::OpenProductEditor(rig, *product.plugin);
    }
    ~ProductEditor() override { product.plugin->DestroyPluginWindow(); }

    void Resize(int32_t width, int32_t height) { testsupport::ResizeProductEditor(rig, *editor, width, height); }
    // Injected input at editor coordinates.
    void Drag(KPoint from, KPoint to, int32_t steps = 8) {
        const auto native = rig.Native(editor);
        rig.backend.InjectMouseMove(native, {from.x, from.y});
        rig.backend.InjectButton(native, 0, true, {from.x, from.y});
        rig.Pump();
        for (int32_t i = 1; i <= steps; ++i) {
            const int32_t x = from.x + (to.x - from.x) * i / steps;
            const int32_t y = from.y + (to.y - from.y) * i / steps;
            rig.backend.InjectMouseMove(native, {x, y});
            rig.Pump();
        }
        rig.backend.InjectButton(native, 0, false, {to.x, to.y});
        rig.Pump();
        KWindows::Get()->OnTimer();
        rig.Pump();
    }
    void Click(KPoint at) { Drag(at, at, 0); }
    KControl* ControlOf(const char* target) const {
        for (int32_t i = 0; i < editor->ChildCount(); ++i)
            if (editor->Child(i)->GetName().ToUtf8() == target) return editor->Child(i);
        return nullptr;
    }
    KPoint CentreOf(const KControl& control) const {
        const KPoint p = control.GetPosition();
        return KPoint{p.x + control.GetWidth() / 2, p.y + control.GetHeight() / 2};
    }
    // The host row's edits since the last clear, by kind.
    int32_t CountEdits(TestHostAdapter::EditKind kind, int32_t index) const {
        int32_t n = 0;
        for (const TestHostAdapter::Edit& e : product.host->edits) n += e.kind == kind && e.index == index;
        return n;
    }
    double Multi(int32_t index) const {
        return product.plugin->MultiParameters().GetMultiParameter(index)->Value().GetNormalizedValue();
    }

    FontTestHome fonts;
    HeadlessWindowRig rig;
    testsupport::ProductHost product;
    KCustomPluginEditor* editor = nullptr;
};

TEST_F(ProductEditor, EveryControlOfTheDefinitionStandsAtItsDesignRectangle) {
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetWidth(), 640);
    EXPECT_EQ(editor->GetHeight(), 590);
    EXPECT_EQ(editor->GetDesignSize().width, 1280);
    Resize(1280, 1180);
    EXPECT_EQ(editor->GetContentScale(), 1.0);
    int32_t elements = 0;
    KXmlNode& root = product.plugin->Definition().Root();
    for (KXmlNode* e = root.GetFirstChild(); e != nullptr; e = e->GetNextSibling())
        elements += e->GetName().ToUtf8() == "control";
    const std::vector<KEditorLayoutItem>& items = editor->LayoutTable();
    ASSERT_EQ(static_cast<int32_t>(items.size()), elements);
    for (const KEditorLayoutItem& item : items) {
        SCOPED_TRACE(item.control->GetName().ToUtf8());
        EXPECT_EQ(item.control->GetPosition().x, item.left);
        EXPECT_EQ(item.control->GetPosition().y, item.top);
        EXPECT_EQ(item.control->GetWidth(), item.right - item.left + 1);
        EXPECT_EQ(item.control->GetHeight(), item.bottom - item.top + 1);
        EXPECT_GT(item.right, item.left);
    }
    // Two with a given size: the X/Y pad and the order control.
    const KControl* pad = ControlOf("1");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetPosition().x, 392);
    EXPECT_EQ(pad->GetWidth(), 494);
}

// The zooms of 100 %, 200 % and 50 %.
TEST_F(ProductEditor, PicturesOfTheWholeEditorAtAQuarterHalfAndFullDesignSize) {
    ASSERT_NE(editor, nullptr);
    const KBitmap half = testsupport::PaintControlTreePicture(*editor);
    Resize(1280, 1180);
    const KBitmap full = testsupport::PaintControlTreePicture(*editor);
    ASSERT_EQ(full.Height(), 1180);
    Resize(320, 295);
    const KBitmap quarter = testsupport::PaintControlTreePicture(*editor);
    ASSERT_EQ(quarter.Height(), 295);
    vexholt_test::ExpectMatchesPicture(half, "product_editor_640");
    vexholt_test::ExpectMatchesPicture(full, "product_editor_1280");
    vexholt_test::ExpectMatchesPicture(quarter, "product_editor_320");
}

TEST_F(ProductEditor, DraggingAKnobASliderAndThePadMovesTheirHostParameters) {
    ASSERT_NE(editor, nullptr);
    struct Case {
        const char* target;
        int32_t multi;
        KPoint by;
    };
    // Knobs and sliders move up; the pad moves in both directions.
    for (const Case& c : {Case{"6", 5, {0, -40}}, Case{"3", 2, {0, -60}}, Case{"1", 0, {-60, 40}}}) {
        SCOPED_TRACE(c.target);
        KControl* control = ControlOf(c.target);
        ASSERT_NE(control, nullptr);
        product.host->edits.clear();
        const double before = Multi(c.multi);
        const KPoint from = CentreOf(*control);
        Drag(from, KPoint{from.x + c.by.x, from.y + c.by.y});
        EXPECT_NE(Multi(c.multi), before);
        EXPECT_GE(CountEdits(TestHostAdapter::EditKind::Begin, c.multi), 1);
        EXPECT_GE(CountEdits(TestHostAdapter::EditKind::Perform, c.multi), 1);
        EXPECT_GE(CountEdits(TestHostAdapter::EditKind::End, c.multi), 1);
    }
}

// A loud tone with a step, so that the four models' order is heard.
std::vector<float> TestSignal(int32_t frames) {
    std::vector<float> x(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        x[static_cast<size_t>(i)] =
            static_cast<float>((i % 9600 < 4800 ? 0.9 : 0.2) * std::sin(2.0 * 3.141592653589793 * 997.0 * i / 48000.0));
    return x;
}

double MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double d = 0.0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(static_cast<double>(a[i]) - b[i]));
    return d;
}

TEST_F(ProductEditor, DraggingAnOrderItemChangesTheProcessingOrderAsItSays) {
    ASSERT_NE(editor, nullptr);
    auto* order = dynamic_cast<KImageOrderControl*>(ControlOf("8"));
    ASSERT_NE(order, nullptr);
    const std::vector<float> x = TestSignal(48000);
    product.Render(x);
    const std::vector<float> before = product.Render(x);
    const double valueBefore = Multi(7);

    product.host->edits.clear();
    const int32_t firstShown = order->GetOrder().At(0);
    const KRect first = order->GetItem(order->GetOrder().At(0)).rect;
    const KRect last = order->GetItem(order->GetOrder().At(3)).rect;
    const KPoint at = order->GetPosition();
    Drag(KPoint{at.x + (first.left + first.right) / 2, at.y + (first.top + first.bottom) / 2},
         KPoint{at.x + last.right - 2, at.y + (last.top + last.bottom) / 2});
    EXPECT_EQ(order->GetOrder().At(3), firstShown) << "the first model went to the end";
    EXPECT_NE(Multi(7), valueBefore);
    EXPECT_GE(CountEdits(TestHostAdapter::EditKind::Perform, 7), 1);
    product.Render(x);
    const std::vector<float> after = product.Render(x);
    EXPECT_GT(MaxDifference(before, after), 1e-3) << "the new order is heard";

    // The same order set by a host on a second instance sounds the same.
    testsupport::ProductHost other;
    other.Render(x);
    other.Render(x);
    other.SetMulti(7, Multi(7));
    other.Render(x);
    EXPECT_LT(MaxDifference(other.Render(x), after), 1e-6);
}

TEST_F(ProductEditor, TheABButtonsAndUndoRedoWorkFromTheirButtons) {
    ASSERT_NE(editor, nullptr);
    KControl* a = ControlOf("a");
    KControl* b = ControlOf("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    KPluginDefinition& definition = product.plugin->Definition();
    product.SetMulti(5, 0.8);
    Click(CentreOf(*b));
    EXPECT_EQ(definition.GetActiveSlot(), KPluginDefinition::Slot::B);
    product.SetMulti(5, 0.2);
    Click(CentreOf(*a));
    EXPECT_EQ(definition.GetActiveSlot(), KPluginDefinition::Slot::A);
    EXPECT_NEAR(Multi(5), 0.8, 1e-9);
    Click(CentreOf(*b));
    EXPECT_NEAR(Multi(5), 0.2, 1e-9);

    KControl* knob = ControlOf("7");
    ASSERT_NE(knob, nullptr);
    const double start = Multi(6);
    const KPoint from = CentreOf(*knob);
    Drag(from, KPoint{from.x, from.y - 50});
    const double moved = Multi(6);
    ASSERT_NE(moved, start);
    for (int32_t i = 0; i < 3; ++i) KWindows::Get()->OnTimer();
    Click(CentreOf(*ControlOf("undo")));
    EXPECT_NEAR(Multi(6), start, 1e-9);
    Click(CentreOf(*ControlOf("redo")));
    EXPECT_NEAR(Multi(6), moved, 1e-9);
}

TEST_F(ProductEditor, TheMetersMoveWithAudio) {
    ASSERT_NE(editor, nullptr);
    // The output meter (multiparameter 19) and a model's reduction meter (20).
    KControl* output = ControlOf("19");
    ASSERT_NE(output, nullptr);
    auto* knob = dynamic_cast<KValueControl*>(output);
    ASSERT_NE(knob, nullptr);
    product.Render(std::vector<float>(24000, 0.0f));
    KWindows::Get()->OnTimer();
    const double quiet = knob->GetValue()->GetNormalized();
    const double quietReduction = Multi(19);
    product.Render(TestSignal(24000));
    KWindows::Get()->OnTimer();
    EXPECT_GT(knob->GetValue()->GetNormalized(), quiet + 0.1);
    EXPECT_NE(Multi(19), quietReduction);
}

TEST_F(ProductEditor, SuppliesTheMeterFactoryAndOneContainerPerMeterDisplay) {
    ASSERT_NE(editor, nullptr);
    KTimeGraph display;
    display.SetChannelCount(2, 48000.0);
    KMeterContainer& container = editor->MeterContainer(display);
    EXPECT_EQ(&editor->MeterContainer(display), &container);
    KDecibelLevelFeed feed(editor->MeterFactory());
    feed.Create(KString("Output"), KString("OutputHistory"));
    feed.Attach(container);
    EXPECT_EQ(display.GetSourceCount(), 1);
    EXPECT_EQ(display.GetMeterDisplayCount(), 1);
    EXPECT_EQ(display.GetValueDisplayCount(), 1);
    EXPECT_EQ(display.GetMeterDisplay(0)->GetName().ToUtf8(), "Output");
    feed.Detach();
}

// While the editor is open each model's meter display is fed with the
// model's output; closing the editor keeps what the displays store and
// turns them off again.
TEST_F(ProductEditor, OpeningTheEditorGivesEachModelItsMeterFeed) {
    ASSERT_NE(editor, nullptr);
    std::vector<KTimeGraph*> displays;
    std::function<void(KAudioPluginWithFX&)> collect = [&](KAudioPluginWithFX& container) {
        for (const auto& slot : container.Slots()) {
            if (KTimeGraph* d = slot->Module().GetMeterDisplay()) displays.push_back(d);
            if (auto* inner = dynamic_cast<KAudioPluginWithFX*>(&slot->Module())) collect(*inner);
        }
    };
    collect(*product.plugin);
    ASSERT_EQ(displays.size(), 4u);
    EXPECT_EQ(editor->ModelMeters().GetCount(), 4);
    for (KTimeGraph* d : displays) {
        EXPECT_TRUE(d->IsActive());
        EXPECT_EQ(d->GetSourceCount(), 1);
        ASSERT_EQ(d->GetMeterDisplayCount(), 1);
        EXPECT_EQ(d->GetMeterDisplay(0)->GetName().ToUtf8(), "Output");
        EXPECT_EQ(d->GetValueDisplayCount(), 1);
    }
    product.Render(TestSignal(4800));
    product.plugin->DestroyPluginWindow();
    editor = nullptr;
    for (KTimeGraph* d : displays) {
        EXPECT_FALSE(d->IsActive());
        EXPECT_EQ(d->GetSourceCount(), 0);
    }
    product.Render(TestSignal(4800));
    // Open again: the kept state reaches the new feeds' displays.
    editor = testsupport::OpenProductEditor(rig, *product.plugin);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ModelMeters().GetCount(), 4);
    for (KTimeGraph* d : displays) EXPECT_TRUE(d->IsActive());
}

// A state whose meter settings for a model the display cannot read (a guide
// element without its value) loads while no editor is open, as a display
// keeps them unread until it is shown. The editor then opens all the same,
// the display stands at its defaults, the blocks run (the model's meter
// never points at a feed that is gone), and a save gives the stored
// element back unchanged.
TEST_F(ProductEditor, AModelsMeterStateItsDisplayCannotReadStillLetsTheEditorOpenAndTheBlocksRun) {
    product.plugin->DestroyPluginWindow();
    editor = nullptr;
    // The first model, depth first, as the state names it.
    KAudioPlugin* model = nullptr;
    KString slotName;
    std::function<void(KAudioPluginWithFX&)> find = [&](KAudioPluginWithFX& container) {
        for (const auto& slot : container.Slots()) {
            if (model == nullptr && slot->Module().GetMeterDisplay() != nullptr) {
                model = &slot->Module();
                slotName = slot->GetName();
            }
            if (auto* inner = dynamic_cast<KAudioPluginWithFX*>(&slot->Module())) find(*inner);
        }
    };
    find(*product.plugin);
    ASSERT_NE(model, nullptr);
    KXmlNode state(KString("Vexholtsettings"));
    product.plugin->StoreLock(state, KStoreContext{1});
    KXmlNode& meters = *state.GetOrAddSubItem(KString("Models"))
                            ->GetOrAddSubItem(slotName)
                            ->GetOrAddSubItem(KString("KDynamicsMeters2"));
    KVariant time;
    time.SetDouble(0.02);
    meters.SetAttribute(KXmlName("SecondsPerPixel"), time);
    meters.GetOrAddSubItem(KString("Guide1"));
    ASSERT_TRUE(product.plugin->StoreLock(state, KStoreContext{0}));

    editor = testsupport::OpenProductEditor(rig, *product.plugin);
    // The blocks first: an editor that failed to open must have left nothing
    // behind that they read (the address checker sees it).
    const std::vector<float> out = product.Render(TestSignal(4800));
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    ASSERT_NE(editor, nullptr) << "the editor did not open";
    EXPECT_EQ(editor->ModelMeters().GetCount(), 4);
    KTimeGraph& display = *model->GetMeterDisplay();
    EXPECT_TRUE(display.IsActive());
    EXPECT_EQ(display.Settings().secondsPerPixel, KTimeGraphSettings::kDefaultSecondsPerPixel);
    EXPECT_EQ(display.Settings().guides[1], 1.0);

    KXmlNode saved(KString("Vexholtsettings"));
    product.plugin->StoreLock(saved, KStoreContext{1});
    KXmlNode* models = saved.FindSubItem(KString("Models"));
    ASSERT_NE(models, nullptr);
    KXmlNode* savedModel = models->FindSubItem(slotName);
    ASSERT_NE(savedModel, nullptr);
    KXmlNode* savedMeters = savedModel->FindSubItem(KString("KDynamicsMeters2"));
    ASSERT_NE(savedMeters, nullptr);
    EXPECT_NE(savedMeters->FindSubItem(KString("Guide1")), nullptr);
    EXPECT_TRUE(savedMeters->HasAttribute(KXmlName("SecondsPerPixel")));
}

TEST_F(ProductEditor, TheBypassButtonBypassesAndHidesTheMeters) {
    ASSERT_NE(editor, nullptr);
    KControl* bypass = ControlOf("bypass");
    KControl* meter = ControlOf("20");
    ASSERT_NE(bypass, nullptr);
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(meter->IsVisible());
    Click(CentreOf(*bypass));
    EXPECT_TRUE(product.plugin->GetBypass());
    EXPECT_FALSE(meter->IsVisible());
    EXPECT_TRUE(ControlOf("6")->IsVisible()) << "a knob without hideonbypass stays";
    Click(CentreOf(*bypass));
    EXPECT_FALSE(product.plugin->GetBypass());
    EXPECT_TRUE(meter->IsVisible());
}

TEST_F(ProductEditor, AnEditorOpenedOnABypassedPluginLeavesItBypassed) {
    product.plugin->DestroyPluginWindow();
    product.plugin->SetBypass(true);
    editor = testsupport::OpenProductEditor(rig, *product.plugin);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(product.plugin->GetBypass()) << "opening the editor turned the bypass off";
    ASSERT_NE(ControlOf("20"), nullptr);
    EXPECT_FALSE(ControlOf("20")->IsVisible()) << "the meters hide while bypassed";
}

}  // namespace
