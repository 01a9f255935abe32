// A right click on a control bound to a host parameter, on the headless
// window layer: the GUI's presenter shows the plug-in's entries as a popup
// menu over the control, resets the value, and shows the help in a box.
#include "gui/controls/menus/KRowMarkup.h"
#include "gui/controls/values/KValueControl.h"
#include "platform/gui/MessageSink.h"
#include "support/HostParameterPlugin.h"
#include "support/OwnerWindowRig.h"
#include "support/ScriptedModals.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

using testsupport::HostParameterPlugin;
using testsupport::TestHostAdapter;

namespace {

struct ParameterMenuRig {
    ParameterMenuRig() : user(rig) {
        auto p = std::make_unique<HostParameterPlugin>();
        p->AddValue("Gain").SetHelp(KString("Sets the <value>gain</value>."));
        p->ValueAt(0).Value().SetDefault(0.25);
        p->AddValue("Pan");
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        for (int32_t i = 0; i < 2; ++i) {
            plugin->ValueAt(i).SetNormalizedValue(0.8);
            knobs[i] = new KValueControl(rig.owner.get(), KString("Knob"), &plugin->ValueAt(i), false);
        }
    }
    // The right click without modifiers asks for the context menu.
    void RightClick(int32_t knob) {
        KInputEvent right{};
        right.code = kInputRightDown;
        knobs[knob]->ResetOrMenu(right);
    }

    OwnerWindowRig rig;
    ScriptedModals user;
    HostParameterPlugin* plugin = nullptr;
    std::unique_ptr<TestHostAdapter> host;
    KValueControl* knobs[2] = {};
};

}  // namespace

TEST(KParameterMenuWindow, ARightClickOffersTheEntriesAndDefaultValueResets) {
    ParameterMenuRig r;
    r.user.ChooseInMenu(ScriptedModals::kEscape);
    r.RightClick(0);
    ASSERT_EQ(r.user.menus.size(), 1u);
    const std::vector<ScriptedModals::Row>& rows = r.user.menus[0];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value, 1);
    EXPECT_EQ(rows[0].markup,
              BuildMenuRowMarkup(KString("Default value"), KString("Resets the parameter to its default value."), 116));
    EXPECT_EQ(rows[1].value, 4);
    EXPECT_EQ(rows[1].markup,
              BuildMenuRowMarkup(KString("Help"), KString("Displays information about the parameter."), 30));
    EXPECT_DOUBLE_EQ(r.plugin->ValueAt(0).GetNormalizedValue(), 0.8);

    r.user.ChooseInMenu(1);
    r.RightClick(0);
    EXPECT_DOUBLE_EQ(r.plugin->ValueAt(0).GetNormalizedValue(), 0.25);
    EXPECT_TRUE(r.user.boxes.empty());

    // Over a control "Help" is offered without a help text too: the control
    // has its own help to show.
    r.user.ChooseInMenu(1);
    r.RightClick(1);
    ASSERT_EQ(r.user.menus.back().size(), 2u);
    EXPECT_EQ(r.user.menus.back()[1].value, 4);
    EXPECT_DOUBLE_EQ(r.plugin->ValueAt(1).GetNormalizedValue(), 0.0);
}

TEST(KParameterMenuWindow, HelpShowsTheParametersHelpTextInABox) {
    ParameterMenuRig r;
    r.user.ChooseInMenu(4);
    r.user.AnswerBox(ScriptedModals::Press(1));
    r.RightClick(0);
    ASSERT_EQ(r.user.boxes.size(), 1u);
    EXPECT_EQ(r.user.boxes[0].title, "Help");
    EXPECT_EQ(r.user.boxes[0].message,
              KString::FromLatin1(kParameterHelpTagSets) + KString("Sets the <value>gain</value>."));
    EXPECT_DOUBLE_EQ(r.plugin->ValueAt(0).GetNormalizedValue(), 0.8);
}

TEST(KParameterMenuWindow, HelpOverAControlWithHelpOfItsOwnOpensItsHelpBubble) {
    ParameterMenuRig r;
    r.knobs[1]->SetHelp(KString("Places the <value>sound</value>."));
    r.user.ChooseInMenu(4);
    r.user.AnswerBox(ScriptedModals::Press(1));
    r.RightClick(1);
    ASSERT_EQ(r.user.boxes.size(), 1u) << "no help box";
    EXPECT_EQ(r.user.boxes[0].title, "Help");
    // The knob's own bubble, not the parameter's box.
    EXPECT_EQ(r.user.boxes[0].message, KControl::HelpBubbleMarkup(r.knobs[1]->GetModule(), 0, r.knobs[1]));
    EXPECT_GE(r.user.boxes[0].message.Find(KString("Places the <value>sound</value>.")), 0);
}
