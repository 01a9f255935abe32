// The context menu of the product's knobs, opened by a right click in the
// editor as a host shows it: the reset and "Help", which opens the knob's
// own help (as F1 over it does).
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "platform/gui/MessageSink.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"
#include "support/ScriptedModals.h"

#include <gtest/gtest.h>

namespace {

struct ProductKnobMenu : ::testing::Test {
    ProductKnobMenu() : user(rig) {
        testsupport::UseLargeScreen(rig);
        editor = testsupport::OpenProductEditor(rig, *product.plugin);
        platform::ClearRecordedMessages();
    }
    ~ProductKnobMenu() override { product.plugin->DestroyPluginWindow(); }

    KControl* ControlOf(const char* target) const {
        for (int32_t i = 0; i < editor->ChildCount(); ++i)
            if (editor->Child(i)->GetName().ToUtf8() == target) return editor->Child(i);
        return nullptr;
    }
    void RightClick(const KControl& control) {
        const KPoint p = control.GetPosition();
        const platform::NativeWindow native = rig.Native(editor);
        const platform::NativePoint at{p.x + control.GetWidth() / 2, p.y + control.GetHeight() / 2};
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
