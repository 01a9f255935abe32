// The style configuration window and its colour settings panel: the size and
// style lists it opens with, what Apply writes into the live style, and
// Cancel putting the opening settings back.
#include "gui/controls/entries/KMenuItem.h"
#include "gui/controls/lists/KItemList.h"
#include "gui/style/TexturedStyleFixture.h"
#include "gui/style/dialogs/KColorSettingsPanel.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace styletest;

TEST(ColorSettingsPanel, SizeIndexAndStyleColumns) {
    struct Case {
        double resize;
        const char* shown;
    } cases[] = {{1.0, "100%"}, {0.95, "100%"}, {0.9, "90%"},  {0.61, "80%"},
                 {0.6, "60%"},  {2.5, "250%"},  {3.0, "300%"}, {3.5, "90%"}};
    const char* texts[] = {"60%", "80%", "90%", "100%", "120%", "140%", "160%", "180%", "200%", "250%", "300%"};
    for (const Case& c : cases)
        EXPECT_STREQ(texts[KColorSettingsPanel::SizeIndexForResize(c.resize)], c.shown) << c.resize;
    EXPECT_DOUBLE_EQ(KColorSettingsPanel::ResizeForSizeIndex(9), 2.5);
    for (auto [count, columns] : {std::pair{9, 3}, {20, 4}, {1, 1}, {0, 1}, {4, 2}, {100, 4}})
        EXPECT_EQ(KColorSettingsPanel::StyleListColumns(count), columns) << count;
}

namespace {

class ColorSettingsPanelWindow : public ::testing::Test {
protected:
    ColorSettingsPanelWindow() {
        for (const char* name : {"Dark", "Tessaly"})
            WriteStyleFile(folder_.Path(std::string(name) + ".kstyle"), MinimalDocument());
        style_ = new KTexturedStyle();
        style_->SetStylesFolder(folder_.K());
        KWindows::Get()->RegisterStyle(style_);
        rig_.module->SetStyle(style_);
        KXmlNode settings;
        Set(settings, "Style", "Tessaly");
        Set(settings, "Resize", "1.2");
        Set(settings, "MainColor0", "336699");
        style_->ApplySettings(settings);
        style_->LoadDefinition(rig_.module.get());
        panel_ = new KColorSettingsPanel(rig_.module->GetRoot(), style_);
    }
    ~ColorSettingsPanelWindow() override { delete panel_; }
    std::string Stored(const char* key) {
        KXmlNode node;
        style_->StoreSettings(node);
        return Text(node, key);
    }

    FontTestHome fonts_;
    TempFolder folder_;
    HeadlessWindowRig rig_;
    KTexturedStyle* style_ = nullptr;
    KColorSettingsPanel* panel_ = nullptr;
};

}  // namespace

TEST_F(ColorSettingsPanelWindow, OpensWithTheStylesSettings) {
    ASSERT_EQ(panel_->GetStyleNames().Count(), 2);
    EXPECT_EQ(panel_->GetStyleList()->GetSelection(), 1);  // "Tessaly"
    EXPECT_EQ(panel_->GetStyleList()->GetColumns(), 1);
    EXPECT_EQ(panel_->GetSizeList()->GetSelection(), 4);  // "120%"
    EXPECT_EQ(panel_->GetColorCopy(0), 0xFF336699u);
    EXPECT_FALSE(panel_->IsUpperCase());
}

TEST_F(ColorSettingsPanelWindow, ApplyWritesTheControlsAndCancelRestores) {
    panel_->GetSizeList()->SetSelection(9, false);
    panel_->SetColorCopy(1, 0xFF204060u);
    panel_->InvertCopy() = true;
    panel_->Apply(false, false);
    EXPECT_DOUBLE_EQ(style_->GetResize(), 2.5);
    EXPECT_EQ(Stored("Resize"), "2.5");
    EXPECT_EQ(style_->GetChosenMainColor(0).argb, 0xFF336699u);
    EXPECT_EQ(style_->GetChosenMainColor(1).argb, 0xFF204060u);
    EXPECT_TRUE(style_->GetInvertColors());
    EXPECT_TRUE(panel_->HasChanged());

    // Another style asks for its default colours: the style's scheme (0
    // once settings were applied) cannot be loaded here, so the new style's
    // document colours apply, and the colour buttons show them.
    panel_->GetStyleList()->SetSelection(0, false);
    panel_->Apply(true, false);
    EXPECT_EQ(style_->GetStyleName().ToUtf8(), "Dark");
    EXPECT_EQ(style_->GetChosenMainColor(1).argb, 0xFF7F7F7Fu);
    EXPECT_EQ(panel_->GetColorCopy(1), 0xFF7F7F7Fu);
    EXPECT_DOUBLE_EQ(style_->GetResize(), 2.5);

    panel_->OnCancel();
    const KXmlNode& opening = panel_->GetOpeningSettings();
    for (const char* key : {"Style", "Resize", "MainColor0", "MainColor1", "InvertColors", "EnableUpperCase"})
        EXPECT_EQ(Stored(key), Text(const_cast<KXmlNode&>(opening), key)) << key;
    EXPECT_EQ(style_->GetStyleName().ToUtf8(), "Tessaly");
    EXPECT_DOUBLE_EQ(style_->GetResize(), 1.2);
}

TEST_F(ColorSettingsPanelWindow, InvertAndUpperCaseAreToggleButtonsOfTheColourGroupsCaption) {
    const std::function<KControl*(KControl&, const char*)> find = [&](KControl& c, const char* name) -> KControl* {
        if (c.GetName().ToUtf8() == name) return &c;
        for (int32_t i = 0; i < c.ChildCount(); ++i)
            if (KControl* found = find(*c.Child(i), name)) return found;
        return nullptr;
    };
    KControl* group = find(*panel_, "colors");
    ASSERT_NE(group, nullptr);
    // No check boxes among the colour buttons: the toggles are the group's items.
    EXPECT_EQ(find(*group, "InvertColors"), nullptr);
    EXPECT_EQ(find(*group, "EnableUpperCase"), nullptr);
    struct Toggle {
        KMenuItem* item;
        const char* name;
        const char* caption;
        const char* help;
    };
    for (const Toggle& t :
         {Toggle{panel_->GetInvertToggle(), "InvertColors", "Invert",
                 "<name>Invert</name> button toggles between the normal and inverted state, where bright colors "
                 "become dark and vice versa."},
          Toggle{panel_->GetUpperCaseToggle(), "EnableUpperCase", "Upper-case",
                 "<name>Upper-case</name> button enables the upper-case transformation, which makes most labels "
                 "displayed in upper-case."}}) {
        ASSERT_NE(t.item, nullptr) << t.name;
        EXPECT_EQ(t.item->owner, group);
        EXPECT_EQ(t.item->name.ToUtf8(), t.name);
        EXPECT_EQ(t.item->text.ToUtf8(), t.caption);
        EXPECT_EQ(t.item->help.ToUtf8(), t.help);
        // A toggle: bound to the panel's copy, applied at once when switched.
        ASSERT_TRUE(t.item->value.present);
        EXPECT_EQ(*t.item->value.Get(), 0);
        *t.item->value.Get() = 1;
        KControlEventArgs args{nullptr, group};
        t.item->OnAction.ExecuteImmediately(&args);
    }
    EXPECT_TRUE(style_->GetInvertColors());
    EXPECT_TRUE(style_->GetEnableUpperCase());
    EXPECT_EQ(panel_->InvertCopy(), 1);
}
