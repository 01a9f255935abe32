// The base answers of controls that most classes keep, the busy cursor and
// the icon labels.
#include "gui/controls/KControl.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "gui/windows/KBusyCursor.h"
#include "platform/window/NativeMessages.h"
#include "support/ExpectThrows.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <memory>

TEST(KControlDefaults, PlasticSizeIsNotImplementedAndDropsAskTheParentUpToTheWindow) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* child = new KControl(window.get(), KString("C"));
    testsupport::ExpectThrows([&] { child->ComputePlasticSize(0, 10); },
                              "Service \"compute plastic control size\" is not implemented.",
                              KException::NotImplemented);
    EXPECT_FALSE(window->CanAcceptDrop(child, KString("x"), KPoint{1, 1}));
    EXPECT_FALSE(child->AcceptDrop(child, KString("x"), KPoint{1, 1}));
    EXPECT_EQ(child->AdjustNativeWindowSize(KSize{30, 40}), (KSize{30, 40}));
    EXPECT_EQ(child->GetResizeBorderWidth(), 24);
}

TEST(KControlDefaults, BusyCursorsDoNotNestAndTheWindowUnderTheMouseShowsThem) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow(KPoint{100, 100}, KPoint{200, 150});
    ASSERT_NE(window, nullptr);
    window->ShowWindow();
    window->SetFixedSize(200, 150);
    window->SetPosition(KPoint{100, 100});
    window->UpdateNativeWindowRect();
    window->RecalculateLayout();
    EXPECT_TRUE(KWindows::Get()->IsAnyWindowVisible());
    rig.backend.SetCursorPos(platform::NativePoint{150, 150});
    ASSERT_EQ(KWindows::Get()->FindWindowUnderMouse(), window);
    BeginBusyCursor();
    BeginBusyCursor();
    EXPECT_EQ(KWindows::Get()->GetForcedCursor(), 1);
    ASSERT_FALSE(rig.backend.Cursors().empty());
    EXPECT_EQ(rig.backend.Cursors().back().standardId, platform::native::IDC_WAIT);
    EndBusyCursor();
    EXPECT_EQ(KWindows::Get()->GetForcedCursor(), -1);
    EXPECT_EQ(rig.backend.Cursors().back().standardId, platform::native::IDC_ARROW);
    // Away from every window nothing is asked of a window, and no window is visible once hidden.
    rig.backend.SetCursorPos(platform::NativePoint{5, 5});
    EXPECT_EQ(KWindows::Get()->FindWindowUnderMouse(), nullptr);
    rig.system->HideNativeWindow(window);
    EXPECT_FALSE(KWindows::Get()->IsAnyWindowVisible());
}

TEST(KControlDefaults, IconLabelsShowTheStandardIconAloneOrAtItsPlaceBesideTheText) {
    const KTextLabel icon = MakeIconLabel(112, 0);
    ASSERT_NE(icon.Data(), nullptr);
    EXPECT_EQ(icon.Data()->imageKind, 2);
    EXPECT_EQ(icon.Data()->imageNumber, 112);
    EXPECT_EQ(icon.Data()->imageAlignment, 0);
    EXPECT_TRUE(icon.GetText().IsEmpty());
    EXPECT_EQ(icon.ShareCount(), 1);
    const KTextLabel drives = MakeTextIconLabel("Drives", 44, 3);
    EXPECT_TRUE(drives.GetText() == KString("Drives"));
    EXPECT_EQ(drives.Data()->imageNumber, 44);
    EXPECT_EQ(drives.Data()->imagePosition, 3);
    EXPECT_EQ(MakeTextIconLabel("Show", 109, 1).Data()->imagePosition, 1);
}
