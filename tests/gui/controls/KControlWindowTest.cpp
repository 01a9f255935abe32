#include "gui/controls/KLayout.h"
#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/standard/KEditorWindow.h"
#include "platform/gui/MessageSink.h"
#include "support/ControlTreeRig.h"
#include "support/ScriptedModals.h"

#include <gtest/gtest.h>

#include <memory>

TEST(KControlWindow, CreateWindowTakesThePositionOnlyWhenGivenAndAtLeastSixteenPixels) {
    HeadlessWindowRig rig;
    struct Case {
        KPoint position;
        KSize size;
        KPoint expectedPosition;
        KSize expectedSize;
    };
    const Case cases[] = {
        {{0, 0}, {300, 300}, {7, 8}, {50, 40}},  // keeps its own
        {{10, 0}, {1, 1}, {10, 0}, {50, 40}},    // the position, not a width below 2
        {{10, 20}, {5, 3}, {10, 20}, {16, 16}},  // raised to 16 x 16
    };
    for (const Case& c : cases) {
        auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
        window->SetPosition(KPoint{7, 8});
        window->SetSize(50, 40);
        window->CreateWindow(nullptr, KString("W"), true, c.position, c.size, false);
        EXPECT_TRUE(window->HasNativeWindow());
        EXPECT_FALSE(window->IsVisible());  // a new window starts hidden
        EXPECT_TRUE(KWindows::Get()->ContainsWindow(window.get()));
        EXPECT_EQ(window->GetPosition(), c.expectedPosition);
        EXPECT_EQ((KSize{window->GetWidth(), window->GetHeight()}), c.expectedSize);
        window->DestroyWindow();
        EXPECT_FALSE(KWindows::Get()->ContainsWindow(window.get()));
    }
}

TEST(KControlWindow, ClosingAnOwnerEndsItsModalOwnedWindowWithTwo) {
    ControlTreeRig rig;
    KEditorWindow popup(rig.window.get(), KString("Popup"));
    EXPECT_EQ(popup.GetOwnerWindow(), rig.window.get());
    ASSERT_EQ(rig.window->OwnedWindows().size(), 1u);
    // From inside the popup's loop the owner closes.
    struct Closer : KEventReceiver {
        KControl* owner = nullptr;
        void OnTick(const KEventPayload&) {
            if (owner) owner->Close();
            owner = nullptr;
        }
    } closer;
    closer.owner = rig.window.get();
    KWindows::Get()->TickEvent.AddHandler(&closer, &Closer::OnTick);
    EXPECT_EQ(popup.ShowModal(), 2);
    EXPECT_FALSE(rig.window->IsVisible());
    EXPECT_FALSE(popup.IsVisible());
}

TEST(KControlWindow, AnEmbeddedWindowIsNeverMinimized) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("Editor"));
    window->EnsureNativeWindow(false, true);
    window->SetHostWindow(0x9000);
    EXPECT_TRUE(window->IsEmbedded());
    EXPECT_FALSE(window->CanMinimize());
    window->OnMinimizeButton();
    EXPECT_FALSE(rig.backend.IsIconic(rig.Native(window.get())));
    window->SetHostWindow(0);
    EXPECT_TRUE(window->CanMinimize());
}

TEST(KControlWindow, APanelDetachedAndReattachedGoesBackToItsPlaceAndKeepsItsRectangle) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("Main"));
    window->SetStateBit(10, 0, false);
    auto* grid = new KGridLayout(window.get(), 1);
    KControl* items[4];
    for (int32_t i = 0; i < 4; ++i) {
        items[i] = new KControl(window.get(), KString("Item") + KString::FromInteger(i));
        items[i]->SetMinimalClientSize(KSize{40, 20});
        grid->AddControl(items[i]);
    }
    window->CreateWindow(nullptr, KString("Main"), true, KPoint{20, 20}, KSize{200, 200}, false);
    window->ShowWindow();
    KDetachedControl record;
    record.Detach(items[2], window.get(), KString("Third"));
    ASSERT_EQ(record.GetControl(), items[2]);
    EXPECT_TRUE(items[2]->IsTopLevel());
    EXPECT_TRUE(items[2]->HasNativeWindow());
    EXPECT_EQ(grid->IndexOf(items[2]), -1);
    items[2]->SetPosition(KPoint{300, 310});
    record.Reattach();
    EXPECT_EQ(record.GetControl(), nullptr);
    EXPECT_EQ(items[2]->GetParent(), window.get());
    EXPECT_FALSE(items[2]->HasNativeWindow());
    EXPECT_EQ(grid->IndexOf(items[2]), 2);
    ASSERT_TRUE(record.HasSavedRect());
    EXPECT_EQ(record.SavedRect().left, 300);
    record.Detach(items[2], window.get(), KString());
    EXPECT_EQ(items[2]->GetPosition(), (KPoint{300, 310}));
    record.Reattach();
}

TEST(KControlWindow, F1ShowsTheHelpOfTheControlUnderThePointerOrOfTheParentItUses) {
    ControlTreeRig rig;
    rig.panels[7]->SetHelp(KString("panel help"));
    ProbeControl* leaf = rig.Leaf(7, 1, 1);
    leaf->SetStateBit(6, 4, true);  // uses its parent's help
    struct Case {
        const char* ownHelp;
        const char* shown;
    };
    // The user who reads each help box and closes it.
    ScriptedModals user(rig);
    for (const Case c : {Case{"", "panel help"}, Case{"leaf help", "panel help"}}) {
        leaf->SetHelp(KString::FromLatin1(c.ownHelp));
        leaf->SetStateBit(6, 4, true);
        user.boxes.clear();
        user.AnswerBox(ScriptedModals::Press(1));
        rig.Move(ControlTreeRig::CentreOf(7, 1, 1));
        rig.backend.InjectKey(rig.native, platform::native::VK_F1, true);
        rig.Pump();
        ASSERT_EQ(user.boxes.size(), 1u) << c.ownHelp;
        EXPECT_EQ(user.boxes[0].title, "Help");
        EXPECT_GE(user.boxes[0].message.Find(KString("<p><s/>") + KString::FromLatin1(c.shown)), 0)
            << user.boxes[0].message.ToUtf8();
    }
    // Over a control without help or parts nothing is shown.
    user.boxes.clear();
    rig.Move(ControlTreeRig::CentreOf(2, 0, 0));
    rig.backend.InjectKey(rig.native, platform::native::VK_F1, true);
    rig.Pump();
    EXPECT_TRUE(user.boxes.empty());
}

TEST(KControlWindow, FileWindowsOfTwoNamesKeepStatesOfTheirOwn) {
    HeadlessWindowRig rig;
    KFileSelectionWindow open(rig.module->GetRoot(), KString("Samples"), false, 0, nullptr, KString(), 0);
    KFileSelectionWindow save(rig.module->GetRoot(), KString("Presets"), true, 0, nullptr, KString(), 0);
    EXPECT_TRUE(open.GetName() == KString("File_Samples"));
    EXPECT_TRUE(save.GetName() == KString("File_Presets"));
    EXPECT_TRUE(open.HasNativeWindow());
    EXPECT_FALSE(open.GetWindowStateFilePath() == save.GetWindowStateFilePath());
    EXPECT_TRUE(open.GetWindowStateFilePath().EndsWith(KString("Window_File_Samples.winstate")));
}
