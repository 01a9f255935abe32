// The preset selector over the product: the text it shows for each group
// and option, its painting, and what a click does (the preset window, or
// with Alt on a named group the randomizer).
#include "core/errors/KException.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "platform/window/NativeMessages.h"
#include "plugin/product/shell/KPluginPresetWindow.h"
#include "plugin/product/shell/KPresetSelector.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/ProductHost.h"
#include "support/RecordingDrawer.h"
#include "support/ScriptedModals.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KString SelectorText(const char* text) { return KString::FromUtf8(text); }

struct PresetSelector : ::testing::Test {
    PresetSelector() : user(rig) {
        d().AddPresetGroup(SelectorText("Drums"));
        d().PresetGroups()[1].multis = {0, 1};
    }
    ~PresetSelector() override { product.plugin->DestroyPresetWindow(); }
    KPluginDefinition& d() { return product.plugin->Definition(); }
    // A selector read from a "presets" element of the definition.
    KPresetSelector* Make(const std::string& attributes) {
        auto* selector = new KPresetSelector(rig.owner.get(), SelectorText("Presets"), product.plugin);
        KXmlNode element;
        xmltest::LoadQuoted(element,
                            "<control target='presets' size='412,42' font='DejaVu Sans' fontheight='20' "
                            "color='2e4157' " +
                                attributes + "/>");
        selector->ReadImageAttributes(element, nullptr);
        return selector;
    }

    // The fonts outlive the controls that hold faces of them.
    FontTestHome fonts;
    OwnerWindowRig rig;
    ScriptedModals user;
    testsupport::ProductHost product;
};

}  // namespace

TEST_F(PresetSelector, ShowsTheGroupsCurrentPresetWithTheFolderOnlyForGroupZero) {
    const struct {
        bool foldersShow;
        const char* attributes;
        const char* folder;
        const char* name;
        const char* shown;
    } cases[] = {{true, "", "Pads", "Soft", "Pads / Soft"},
                 {true, "", "", "Soft", "Soft"},
                 {false, "", "Pads", "Soft", "Soft"},
                 {true, "presetid='drums'", "Kits", "Tight", "Tight"},
                 {true, "uppercase='1'", "Pads", "Soft", "PADS / SOFT"},
                 {false, "", "", "INIT", "INIT"}};
    for (const auto& c : cases) {
        d().Root().SetAttribute(KXmlName("presetfoldersshow"), xmltest::Int(c.foldersShow ? 1 : 0));
        KPresetSelector* selector = Make(c.attributes);
        const int32_t group = d().FindPresetIndex(selector->GetGroupId());
        d().GetCurrentPresetFolder(group) = SelectorText(c.folder);
        d().GetCurrentPresetName(group) = SelectorText(c.name);
        EXPECT_EQ(selector->GetShownText().ToUtf8(), c.shown) << c.attributes;
        delete selector;
    }
}

TEST_F(PresetSelector, PaintsTheTextCentredInItsColourAndFailsForAnUnknownGroup) {
    d().Root().SetAttribute(KXmlName("presetfoldersshow"), xmltest::Int(1));
    d().GetCurrentPresetFolder(0) = SelectorText("Pads");
    d().GetCurrentPresetName(0) = SelectorText("Soft");
    KPresetSelector* selector = Make("");
    RecordingDrawer drawer(412, 42);
    selector->Paint(drawer);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0], "AlignedTextOut 0,0,411,41 Pads / Soft f25 FF2E4157 m1");

    KPresetSelector* unknown = Make("presetid='Bass'");
    EXPECT_THROW(unknown->Paint(drawer), KException);
    user.AnswerBox(ScriptedModals::Press(1));
    unknown->OnClick(KPoint{});
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].message, SelectorText("Unknown preset ID."));
}

TEST_F(PresetSelector, AClickTogglesThePresetWindowAndAltClickOnANamedGroupRandomizesIt) {
    KPresetSelector* main = Make("");
    main->OnClick(KPoint{});
    ASSERT_NE(product.plugin->PresetWindow(), nullptr);
    EXPECT_EQ(product.plugin->PresetWindow()->GetGroupId(), KString());
    main->OnClick(KPoint{});
    EXPECT_EQ(product.plugin->PresetWindow(), nullptr);

    // Alt on group 0 still opens the window.
    rig.backend.SetKeyDown(platform::native::VK_MENU, true);
    main->OnClick(KPoint{});
    EXPECT_NE(product.plugin->PresetWindow(), nullptr);
    product.plugin->DestroyPresetWindow();

    KPresetSelector* drums = Make("presetid='Drums'");
    auto value = [&](int32_t i) {
        return product.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
    };
    for (int32_t i = 0; i < 3; ++i) product.SetMulti(i, 0.5);
    rig.backend.SetKeyDown(platform::native::VK_CONTROL, true);
    drums->OnClick(KPoint{});  // Ctrl+Alt: varied by at most 0.1
    EXPECT_EQ(product.plugin->PresetWindow(), nullptr);
    EXPECT_NEAR(value(0), 0.5, 0.1 + 1e-9);
    EXPECT_NEAR(value(1), 0.5, 0.1 + 1e-9);
    EXPECT_TRUE(value(0) != 0.5 || value(1) != 0.5);
    EXPECT_DOUBLE_EQ(value(2), 0.5);
    rig.backend.SetKeyDown(platform::native::VK_CONTROL, false);
    rig.backend.SetKeyDown(platform::native::VK_MENU, false);
    drums->OnClick(KPoint{});
    ASSERT_NE(product.plugin->PresetWindow(), nullptr);
    EXPECT_EQ(product.plugin->PresetWindow()->GetCaption(), SelectorText("Presets for DRUMS"));
}
