// A window's default buttons (the ones Enter triggers) lose only the
// entries of controls that are deleted or leave the window.
#include "gui/controls/KControl.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(KControlTeardown, ADeletedControlTakesOnlyItsOwnEntriesOutOfItsWindowsDefaultButtons) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* ok = new KControl(window.get(), KString("Ok"));
    auto* group = new KControl(window.get(), KString("Group"));
    auto* apply = new KControl(group, KString("Apply"));
    auto* other = new KControl(window.get(), KString("Other"));
    window->AddDefaultButton(ok);
    window->AddDefaultButton(apply);
    delete other;
    EXPECT_EQ(window->DefaultButtons(), (std::vector<KControl*>{ok, apply}));
    delete ok;
    EXPECT_EQ(window->DefaultButtons(), (std::vector<KControl*>{apply}));
    // A subtree moved to another window takes its buttons out of this one.
    auto second = std::make_unique<KControl>(rig.module->GetRoot(), KString("Second"));
    window->AddDefaultButton(group);
    group->SetParent(second.get());
    EXPECT_TRUE(window->DefaultButtons().empty());
}
