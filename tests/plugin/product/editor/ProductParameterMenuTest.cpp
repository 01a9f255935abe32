// The context menu of the product's knobs, opened by a right click in the
// editor as a host shows it: the reset and "Help", which opens the knob's
// own help (as F1 over it does).
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/keyboard/KPianoControl.h"
#include "gui/controls/values/KParameterControl.h"
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "platform/gui/MessageSink.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/shell/KPluginPresetWindow.h"
#include "plugin/product/shell/KPresetSelector.h"
#include "plugin/values/base/KRangedValue.h"
#include "support/ControlNamed.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/PaintedClicks.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"
#include "support/ScriptedModals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ChildNamed;

// The product's editor as a host opens it; scale 1 or 2: in the software
// paint pass at that window scale (0: as the rig leaves it).
struct KnobMenuRig {
    explicit KnobMenuRig(int32_t scale) : user(rig) {
        if (scale > 0) testsupport::UseWindowScale(rig, scale);
        testsupport::UseLargeScreen(rig);
        editor = testsupport::OpenProductEditor(rig, *product.plugin);
        platform::ClearRecordedMessages();
    }
    ~KnobMenuRig() { product.plugin->DestroyPluginWindow(); }

    KControl* ControlOf(const char* target) const {
        for (int32_t i = 0; i < editor->ChildCount(); ++i)
            if (editor->Child(i)->GetName().ToUtf8() == target) return editor->Child(i);
        return nullptr;
    }
    void RightClick(const KControl& control) {
        const KPoint p = control.GetPosition();
        RightClickAt(KPoint{p.x + control.GetWidth() / 2, p.y + control.GetHeight() / 2});
    }
    void RightClickAt(KPoint point) {
        const platform::NativeWindow native = rig.Native(editor);
        const platform::NativePoint at{point.x, point.y};
        rig.backend.Advance(1000);
        rig.backend.InjectMouseMove(native, at);
        rig.backend.InjectButton(native, 1, true, at);
        rig.backend.InjectButton(native, 1, false, at);
        rig.Pump();
        GetMainEventQueue().ExecutePendingEvents();
        rig.Pump();
    }
    double Value(int32_t i) const {
        return product.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
    }

    HeadlessWindowRig rig;
    FontTestHome fonts;
    ScriptedModals user;
    testsupport::ProductHost product;
    KCustomPluginEditor* editor = nullptr;
};

struct ProductKnobMenu : ::testing::Test, KnobMenuRig {
    ProductKnobMenu() : KnobMenuRig(0) {}
};

struct PaintedEditor : ::testing::TestWithParam<int32_t>, KnobMenuRig {
    PaintedEditor() : KnobMenuRig(GetParam()) {}
};

struct PaintedPresetName : ::testing::Test, KnobMenuRig {
    PaintedPresetName() : KnobMenuRig(1) {}
};

constexpr int32_t kAttackMultiParameter = 9;  // multiparameter "Attack", the editor's target 10

}  // namespace

TEST_F(ProductKnobMenu, ARightClickOnAKnobOffersTheResetAndHelp) {
    ASSERT_NE(editor, nullptr);
    KControl* attack = ControlOf("10");
    ASSERT_NE(attack, nullptr);
    user.ChooseInMenu(ScriptedModals::kEscape);
    RightClick(*attack);
    ASSERT_EQ(user.menus.size(), 1u) << "no menu over the knob";
    std::vector<int64_t> values;
    for (const ScriptedModals::Row& row : user.menus[0]) values.push_back(row.value);
    EXPECT_EQ(values, (std::vector<int64_t>{1, 4})) << "\"Default value\" and \"Help\"";
    EXPECT_NE(user.menus[0][1].markup.ToUtf8().find("Help"), std::string::npos);
    EXPECT_NE(user.menus[0][1].markup.ToUtf8().find("Displays information about the parameter."), std::string::npos);
}

TEST_F(ProductKnobMenu, HelpOpensTheKnobsOwnHelp) {
    ASSERT_NE(editor, nullptr);
    KControl* attack = ControlOf("10");
    ASSERT_NE(attack, nullptr);
    attack->SetHelp(KString("How fast the <name>detectors</name> follow a rise."));
    const double before = Value(kAttackMultiParameter);
    user.ChooseInMenu(4);
    user.AnswerBox(ScriptedModals::Press(1));
    RightClick(*attack);
    ASSERT_EQ(user.menus.size(), 1u);
    ASSERT_EQ(user.boxes.size(), 1u) << "the help was not shown";
    EXPECT_EQ(user.boxes[0].title, "Help");
    EXPECT_EQ(user.boxes[0].message, KControl::HelpBubbleMarkup(attack->GetModule(), 0, attack));
    EXPECT_GE(user.boxes[0].message.Find(KString("How fast the <name>detectors</name> follow a rise.")), 0);
    EXPECT_DOUBLE_EQ(Value(kAttackMultiParameter), before) << "Help changes nothing";
}

// Each of the 17 public controls says what it does and its range, and its
// help box (F1 over it, or "Help" in its menu) shows that, not just its name.
TEST_F(ProductKnobMenu, EveryPublicControlHasAHelpTextOfItsOwn) {
    ASSERT_NE(editor, nullptr);
    constexpr int32_t kPublicMultiParameters = 17;
    int32_t controls = 0;
    for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
        const KMultiParameter& multi = *product.plugin->MultiParameters().GetMultiParameter(i);
        const KString help = multi.GetHelpText();
        EXPECT_GT(help.Length(), multi.GetName().Length() + 20) << multi.GetName().ToUtf8();
        KControl* control = ControlOf(std::to_string(i + 1).c_str());
        if (control == nullptr) continue;
        ++controls;
        const KString bubble = KControl::HelpBubbleMarkup(control->GetModule(), 0, control);
        EXPECT_GE(bubble.Find(help.Mid(help.FindChar(u'<') == 0 ? 3 : 0)), 0)
            << multi.GetName().ToUtf8() << ": " << bubble.ToUtf8();
    }
    EXPECT_GE(controls, 12) << "the editor's controls were not found by their targets";
}

namespace {}  // namespace

// The value dialogs of "LP" and "Attack" offer their pickers; "LP" at "Off"
// offers the piano too, and a key brings the filter in at that key's
// frequency.
TEST_F(ProductKnobMenu, TheValueDialogsOfferTheirPickersAndAKeyBringsLPInFromOff) {
    ASSERT_NE(editor, nullptr);
    constexpr int32_t kLP = 12, kAttack = 9;
    product.SetMulti(kLP, 1.0);
    for (const int32_t multi : {kLP, kAttack}) {
        const KString name = product.plugin->MultiParameters().GetMultiParameter(multi)->GetName();
        SCOPED_TRACE(name.ToUtf8());
        auto* control = dynamic_cast<KParameterControl*>(ControlOf(std::to_string(multi + 1).c_str()));
        ASSERT_NE(control, nullptr);
        const size_t before = editor->OwnedWindows().size();
        control->OpenValueDialog();
        rig.Pump();
        ASSERT_EQ(editor->OwnedWindows().size(), before + 1);
        auto* dialog = dynamic_cast<KDialogWindow*>(editor->OwnedWindows().back());
        ASSERT_NE(dialog, nullptr);
        const KControl* picker = ChildNamed(*dialog->GetSpacer(), "NoteToFrequency");
        ASSERT_NE(picker, nullptr) << "no picker for " << dialog->GetEditor()->GetText().ToUtf8();
        const KEditControl& field = *dialog->GetEditor();
        if (multi == kLP) {
            EXPECT_EQ(field.GetText(), KString("Off"));
            auto* piano = dynamic_cast<KPianoControl*>(ChildNamed(*picker, "Piano"));
            ASSERT_NE(piano, nullptr);
            piano->UpdateRectangles();
            // The highest white key in view.
            int32_t key = -1;
            for (int32_t k = 0; k < static_cast<int32_t>(piano->LowerRects().size()); ++k) {
                const KRect& r = piano->LowerRects()[static_cast<size_t>(k)];
                if (!r.IsEmpty() && r.left >= 0 && r.right < piano->GetWidth()) key = k;
            }
            ASSERT_GE(key, 0);
            piano->ClickAt(testsupport::CentreOf(piano->LowerRects()[static_cast<size_t>(key)]));
            EXPECT_NE(dialog->GetEditor()->GetText(), KString("Off")) << "the key wrote no frequency";
            dialog->EndModal(1);
            rig.Pump();
            GetMainEventQueue().ExecutePendingEvents();
            const KString shown = control->GetValue()->GetDisplayText();
            EXPECT_LT(Value(kLP), 1.0) << shown.ToUtf8();
            EXPECT_NE(shown.Find(KString("Hz")), -1) << shown.ToUtf8();
        } else {
            dialog->EndModal(2);
            rig.Pump();
        }
        if (editor->OwnedWindows().size() > before) delete editor->OwnedWindows().back();
    }
}

// The knob is right-clicked at its painted centre, and each row of its menu
// at the row's painted centre: the row's own action runs. The preset
// selector clicked at its painted centre opens the preset window, and a
// second click there closes it (one editor for both: opening it is dear).
TEST_P(PaintedEditor, TheKnobMenusRowsAndThePresetSelectorActWhereTheyArePainted) {
    ASSERT_NE(editor, nullptr);
    KControl* attack = ControlOf("10");
    ASSERT_NE(attack, nullptr);
    attack->SetHelp(KString("How fast the <name>detectors</name> follow a rise."));
    const KRect knob = testsupport::PaintedRect(rig, *attack);
    ASSERT_FALSE(knob.IsEmpty()) << "the knob is not painted";
    const double standard = Value(kAttackMultiParameter);
    const struct {
        const char* row;
        int64_t value;
    } cases[] = {{"Default value", 1}, {"Help", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        product.SetMulti(kAttackMultiParameter, standard < 0.5 ? 0.9 : 0.1);
        KRect painted = KRect::Empty();
        int64_t chosen = ScriptedModals::kEscape;
        user.ActInMenu([&](KPopupMenu& menu) {
            for (int32_t i = 0; i < menu.GetCount(); ++i)
                if (menu.GetModel().GetItem(i)->GetValue() == c.value)
                    painted = testsupport::PaintedRowRect(rig, menu, i);
            if (!painted.IsEmpty()) testsupport::ClickAt(rig, menu, testsupport::CentreOf(painted));
            chosen = menu.GetResult();
            if (menu.GetEndResult() == 0) menu.EndModal(2);
        });
        user.AnswerBox(ScriptedModals::Press(1));
        const size_t boxes = user.boxes.size();
        RightClickAt(testsupport::CentreOf(knob));
        ASSERT_FALSE(painted.IsEmpty()) << "the row is not painted";
        EXPECT_EQ(chosen, c.value);
        if (c.value == 1) {
            EXPECT_DOUBLE_EQ(Value(kAttackMultiParameter), standard);
            EXPECT_EQ(user.boxes.size(), boxes);
        } else {
            ASSERT_EQ(user.boxes.size(), boxes + 1) << "the help was not shown";
            EXPECT_EQ(user.boxes.back().title, "Help");
        }
    }

    std::vector<KControl*> selectors = testsupport::ControlsOf(
        *editor, [](KControl& c) { return dynamic_cast<KPresetSelector*>(&c) != nullptr && c.IsVisibleInTree(); });
    ASSERT_FALSE(selectors.empty());
    const KRect painted = testsupport::PaintedRect(rig, *selectors[0]);
    ASSERT_FALSE(painted.IsEmpty()) << "the preset selector is not painted";
    testsupport::ClickAt(rig, *editor, testsupport::CentreOf(painted));
    ASSERT_NE(product.plugin->PresetWindow(), nullptr) << "painted at " << painted.left << "," << painted.top;
    EXPECT_TRUE(product.plugin->PresetWindow()->IsWindowVisible());
    testsupport::ClickAt(rig, *editor, testsupport::CentreOf(painted));
    EXPECT_TRUE(product.plugin->PresetWindow() == nullptr || !product.plugin->PresetWindow()->IsWindowVisible());
    product.plugin->DestroyPresetWindow();
}

// A load from the open preset window shows the loaded preset's name in the
// editor at once, as a repaint of the whole editor shows it.
TEST_F(PaintedPresetName, ALoadFromThePresetWindowShowsItsNameAtOnce) {
    ASSERT_NE(editor, nullptr);
    for (const char* name : {"Bass", "Drum bus"}) {
        product.SetMulti(0, name[0] == 'B' ? 0.2 : 0.8);
        SavePresetFile(*product.plugin, KString(), KString::FromUtf8(name), KString());
    }
    product.plugin->Definition().GetCurrentPresetName(0) = KString("INIT");
    std::vector<KControl*> selectors = testsupport::ControlsOf(
        *editor, [](KControl& c) { return dynamic_cast<KPresetSelector*>(&c) != nullptr && c.IsVisibleInTree(); });
    ASSERT_FALSE(selectors.empty());
    const KRect field = testsupport::PaintedRect(rig, *selectors[0]);
    ASSERT_FALSE(field.IsEmpty()) << "the preset selector is not painted";
    testsupport::ClickAt(rig, *editor, testsupport::CentreOf(field));
    KPluginPresetWindow* window = product.plugin->PresetWindow().get();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->PresetNames().size(), 2u);
    for (int32_t row : {0, 1}) {
        SCOPED_TRACE(window->PresetNames()[static_cast<size_t>(row)].ToUtf8());
        window->GetPresetList()->SetCurrentRow(row, false);
        KMouseEventArgs args{nullptr, window->GetLoadButton(), nullptr, KPoint{}};
        window->GetLoadButton()->OnClick.ExecuteImmediately(&args);
        rig.Pump();
        GetMainEventQueue().ExecutePendingEvents();
        const KBitmap shown = testsupport::PaintedWindowPicture(rig, *editor);
        editor->Invalidate();
        const KBitmap repainted = testsupport::PaintedWindowPicture(rig, *editor);
        ASSERT_EQ(shown.Width(), repainted.Width());
        int32_t differing = 0;
        for (int32_t y = field.top; y <= field.bottom; ++y)
            for (int32_t x = field.left; x <= field.right; ++x)
                differing += shown.PixelAt(x, y) != repainted.PixelAt(x, y);
        EXPECT_EQ(differing, 0) << "the preset field shows another name than the loaded one";
    }
    product.plugin->DestroyPresetWindow();
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintedEditor, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::to_string(info.param * 100) + "Percent";
                         });
