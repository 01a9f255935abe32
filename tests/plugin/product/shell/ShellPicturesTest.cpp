// Pictures of the settings menu, the preset window, a help box and a message
// box (each by its window's own paint pass) in the
// built-in style, by the software drawer headless,
// compared with the checked-in ones (see support/PictureCompare.h to make
// them anew).
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/lists/KListControl.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/settings/KSettingsFile.h"
#include "plugin/product/shell/KPluginPresetWindow.h"
#include "plugin/product/shell/KSettingsMenu.h"
#include "support/ControlTreePicture.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PaintedClicks.h"
#include "support/PictureCompare.h"
#include "support/ProductHost.h"
#include "support/ScriptedModals.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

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
    rig.Pump();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintedWindowPicture(rig, menu), "settings_menu");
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
    // At the size it opens at, painted by its own paint pass.
    KPluginPresetWindow& window = *product.plugin->PresetWindow();
    rig.Pump();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintedWindowPicture(rig, window), "preset_window");
    product.plugin->DestroyPresetWindow();
}

// The help box as F1 over the file window's name field shows it.
TEST(ShellPictures, TheHelpBoxOfAField) {
    FontTestHome home;
    OwnerWindowRig rig;
    ScriptedModals user(rig);
    KBitmap picture;
    user.AnswerBox([&](KControl& box) {
        rig.Pump();
        picture = testsupport::PaintedWindowPicture(rig, box);
        box.EndModal(1);
    });
    KFileSelectionWindow files(rig.owner.get(), KString("SaveSettings"), true, 0, nullptr, KString(), 62);
    KControl::ShowHelpBubble(files.GetModule(), 0, files.GetNameField());
    ASSERT_EQ(user.boxes.size(), 1u);
    vexholt_test::ExpectMatchesPicture(picture, "help_box");
}

// The error box a settings file that is no settings file ends in.
TEST(ShellPictures, TheMessageBoxOfAFailedLoad) {
    FontTestHome home;
    OwnerWindowRig rig;
    testsupport::ProductHost product;
    ScriptedModals user(rig);
    KBitmap picture;
    user.AnswerBox([&](KControl& box) {
        rig.Pump();
        picture = testsupport::PaintedWindowPicture(rig, box);
        box.EndModal(1);
    });
    TempFolder folder;
    const std::string path = folder.Path() + "/notes.settings";
    { std::ofstream(path) << "not a settings file"; }
    try {
        LoadSettingsFile(*product.plugin, KString::FromUtf8(path));
        FAIL() << "a file that is no tree loaded";
    } catch (const KException& e) { ShowErrorMessage(rig.owner.get(), KTextLabel(e.Message(), 0)); }
    ASSERT_EQ(user.boxes.size(), 1u);
    vexholt_test::ExpectMatchesPicture(picture, "message_box");
}
