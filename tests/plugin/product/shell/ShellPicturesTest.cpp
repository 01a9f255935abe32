// Pictures of the settings menu and the preset window drawn headless by the
// software drawer as their windows paint them in the built-in style,
// compared with the checked-in ones (see support/PictureCompare.h to make
// them anew).
#include "gui/controls/lists/KListControl.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/shell/KPluginPresetWindow.h"
#include "plugin/product/shell/KSettingsMenu.h"
#include "support/ControlTreePicture.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PictureCompare.h"
#include "support/ProductHost.h"

#include <gtest/gtest.h>

TEST(ShellPictures, TheSettingsMenuOfTheProduct) {
    FontTestHome home;
    OwnerWindowRig rig;
    testsupport::ProductHost product;
    product.plugin->Definition().Oversampling().Set(1);
    KSettingsMenu settings(*rig.owner, *product.plugin, KSize{1280, 1180});
    KDescribedPopupMenu menu(rig.owner.get());
    settings.Fill(menu);
    menu.ShowNonModal();
    menu.SetCurrentRow(6, false);
    vexholt_test::ExpectMatchesPicture(testsupport::PaintControlTreePicture(menu), "settings_menu");
}

TEST(ShellPictures, ThePresetWindowWithFoldersAndPresets) {
    FontTestHome home;
    OwnerWindowRig rig;
    testsupport::ProductHost product;
    for (const char* folder : {"Bass", "Drums", "Pads"})
        for (const char* name : {"Soft 2", "Soft 10", "Wide"})
            SavePresetFile(*product.plugin, KString::FromLatin1(folder), KString::FromLatin1(name), KString());
    product.plugin->Definition().GetCurrentPresetFolder(0) = KString("Pads");
    product.plugin->Definition().GetCurrentPresetName(0) = KString("Soft 10");
    TogglePresetWindow(*product.plugin, rig.owner.get(), KString());
    KPluginPresetWindow& window = *product.plugin->PresetWindow();
    window.SetSize(420, 300);
    window.UpdateTreeRectangles();
    rig.Pump();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintControlTreePicture(window), "preset_window");
    product.plugin->DestroyPresetWindow();
}
