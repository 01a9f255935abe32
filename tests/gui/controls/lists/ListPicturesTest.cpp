// Pictures of a popup menu (by its window's own paint pass, in the built-in style)
// and a tree, compared with the checked-in ones (see support/PictureCompare.h
// to make them anew).
#include "gui/controls/lists/trees/KTreeControl.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/style/KStyle.h"
#include "support/ControlPicture.h"
#include "support/ControlTreePicture.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PaintedClicks.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

TEST(ControlPictures, APopupMenuWithIconsDescriptionsASeparatorAndASubmenu) {
    FontTestHome home;
    OwnerWindowRig rig;
    KDescribedPopupMenu menu(rig.owner.get());
    menu.Add(KString("Load preset"), KString(), 35, 1);
    menu.Add(KString("Save as <new>"), KString(), 37, 2);
    menu.RebuildItems();
    KListItem* more = menu.Add(KString("More"), KString(), -1, 3);
    auto* sub = new KDescribedPopupMenu(rig.owner.get());
    sub->Add(KString("Reset"), KString(), -1, 4);
    more->SetSubmenu(sub, true);
    menu.ShowNonModal();
    menu.SetCurrentRow(0, false);
    rig.Pump();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintedWindowPicture(rig, menu), "popup_menu");
}

TEST(ControlPictures, ATreeWithChecksAndASelectedRow) {
    FontTestHome home;
    ControlPictureFonts fonts;
    OwnerWindowRig rig;
    auto* style = dynamic_cast<KStyle*>(rig.owner->GetStyle());
    style->SetMetric(10, 18);
    style->SetMetric(11, 12);
    auto* tree = new KTreeControl(rig.owner.get(), KString("Tree"));
    tree->SetShowsItemChecks(true);
    KTreeItem* root = tree->CreateRoot();
    KTreeItem* presets = root->AddChild(KString("Presets"));
    presets->AddChild(KString("Drums"))->SetCheckState(1);
    presets->AddChild(KString("Vocals"));
    presets->AddChild(KString("Bass"))->SetCheckState(2);
    tree->SetSize(180, 100);
    tree->UpdateRectangles();
    tree->SelectRow(2, false);
    vexholt_test::ExpectMatchesPicture(DrawControlPicture(*tree, fonts, false), "tree_control");
}
