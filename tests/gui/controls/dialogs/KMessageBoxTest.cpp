#include "core/errors/KException.h"
#include "core/errors/KWarningBox.h"
#include "core/events/KEventQueue.h"
#include "gui/controls/dialogs/KInformationWindow.h"
#include "gui/controls/dialogs/KLabelFactories.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/lists/KScrollBar.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/standard/KStatic.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "platform/window/NativeMessages.h"
#include "support/OwnerWindowRig.h"
#include "support/ScriptedModals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::native;

// What the responder sees of each box and the keys it types into it.
struct BoxScript {
    static inline OwnerWindowRig* rig = nullptr;
    static inline std::vector<uint32_t> keys;
    static inline bool fail = false;
    static inline std::vector<std::string> captions;
    static inline std::vector<std::string> buttons;
    static inline int32_t cursorWhileUp = 0;

    explicit BoxScript(OwnerWindowRig& r, std::vector<uint32_t> typed) {
        rig = &r;
        keys = std::move(typed);
        fail = false;
        captions.clear();
        buttons.clear();
        previous = KMessageBox::SetResponder([](KControl& box) {
            captions.push_back(box.GetCaption().ToUtf8());
            if (auto* message = dynamic_cast<KMessageBox*>(&box))
                for (int32_t i = 0; i < message->GetButtonCount(); ++i)
                    buttons.push_back(message->GetButton(i)->GetCaptionLabel().GetText().ToUtf8());
            cursorWhileUp = KWindows::Get()->GetForcedCursor();
            if (fail) throw KException(KString("The loop failed."));
            const platform::NativeWindow native = rig->Native(&box);
            for (const uint32_t key : keys) {
                rig->backend.InjectKey(native, key, true);
                rig->backend.InjectKey(native, key, false);
            }
        });
    }
    ~BoxScript() { KMessageBox::SetResponder(previous); }
    KMessageBox::Responder previous;
};

KTextLabel Message() { return KTextLabel(KString("Something happened.")); }

}  // namespace

TEST(KMessageBox, QuestionsAnswerYesAsThreeAndNoAsFourAndIgnoreEscape) {
    OwnerWindowRig rig;
    struct Case {
        bool yesIsDefault;
        std::vector<uint32_t> keys;
        bool answer;
    };
    const Case cases[] = {{true, {VK_RETURN}, true}, {false, {VK_RETURN}, false}, {true, {VK_ESCAPE, VK_RETURN}, true}};
    for (const Case& c : cases) {
        BoxScript script(rig, c.keys);
        EXPECT_EQ(AskQuestion(rig.owner.get(), Message(), c.yesIsDefault), c.answer);
        ASSERT_EQ(BoxScript::captions.size(), 1u);
        EXPECT_EQ(BoxScript::captions[0], "Question");
        EXPECT_EQ(BoxScript::buttons, (std::vector<std::string>{"Yes", "No"}));
    }
}

TEST(KMessageBox, AChoiceClosedWithEscapeGivesTwoAsTheSecondButtonDoes) {
    OwnerWindowRig rig;
    const KTextLabel a(KString("Keep")), b(KString("Discard")), c(KString("Merge"));
    {
        BoxScript script(rig, {VK_ESCAPE});
        EXPECT_EQ(AskChoice(rig.owner.get(), Message(), a, b, c, 0, KString("Presets")), 2);
        EXPECT_EQ(BoxScript::captions[0], "Presets");
        EXPECT_EQ(BoxScript::buttons, (std::vector<std::string>{"Keep", "Discard", "Merge"}));
    }
    {
        BoxScript script(rig, {VK_RETURN});
        EXPECT_EQ(AskChoice(rig.owner.get(), Message(), a, b, c, 2), 3);
    }
}

TEST(KMessageBox, ErrorsAndNoticesHaveOneCloseButtonAndTheirDefaultTitles) {
    OwnerWindowRig rig;
    BoxScript script(rig, {VK_ESCAPE});
    ShowErrorMessage(rig.owner.get(), Message());
    ShowInformationMessage(rig.owner.get(), Message());
    EXPECT_EQ(BoxScript::captions, (std::vector<std::string>{"Error", "Information"}));
    EXPECT_EQ(BoxScript::buttons, (std::vector<std::string>{"Close", "Close"}));
}

TEST(KMessageBox, AForcedCursorIsSuspendedWhileTheBoxIsUpAndBackAfterItEvenWhenTheLoopThrows) {
    OwnerWindowRig rig;
    KWindows::Get()->SetForcedCursor(1);
    BoxScript script(rig, {VK_RETURN});
    ShowErrorMessage(rig.owner.get(), Message());
    EXPECT_EQ(BoxScript::cursorWhileUp, -1);
    EXPECT_EQ(KWindows::Get()->GetForcedCursor(), 1);
    BoxScript::fail = true;
    EXPECT_THROW(AskQuestion(rig.owner.get(), Message(), true), KException);
    EXPECT_EQ(KWindows::Get()->GetForcedCursor(), 1);
    EXPECT_THROW(ShowInformationWindow(rig.owner.get(), Message(), KString(), false, KTextLabel(), KTextLabel()),
                 KException);
    EXPECT_EQ(BoxScript::captions.back(), "Information");
    EXPECT_EQ(KWindows::Get()->GetForcedCursor(), 1);
    KWindows::Get()->SetForcedCursor(-1);
}

TEST(KMessageBox, ADefaultIndexPastTheButtonsLeavesNoDefaultButton) {
    OwnerWindowRig rig;
    KMessageBox box(rig.owner.get(), KString("T"), Message(), MakeStdBitmapLabel(kStdBitmapNotice, 0), 2, 2);
    EXPECT_FALSE(box.GetButton(0)->IsDefault());
    EXPECT_FALSE(box.GetButton(1)->IsDefault());
    EXPECT_EQ(box.GetButton(1)->GetName(), KString("Button1"));
    EXPECT_EQ(box.GetButton(2), nullptr);
}

TEST(KInformationViewer, TheReadingShapeFollowsTheHalfWorkArea) {
    const auto twenty = [](int32_t) { return 20; };
    EXPECT_EQ(ComputeReadingSize(KSize{300, 20}, KSize{1920, 1080}, twenty).width, 103);
    // Wider than half the screen and, wrapped there, taller than half of it.
    const KSize half = ComputeReadingSize(KSize{5000, 20}, KSize{1920, 1080}, [](int32_t) { return 600; });
    EXPECT_EQ(half.width, 960);
    EXPECT_EQ(half.height, 540);
    // Wider than half the screen but short once wrapped there: reshaped from there.
    const KSize wrapped =
        ComputeReadingSize(KSize{1500, 20}, KSize{1920, 1080}, [](int32_t width) { return 30000 / width; });
    EXPECT_EQ(wrapped.width, 230);
    EXPECT_EQ(wrapped.height, 130);
}

TEST(KInformationWindow, AnEmptyTitleGivesInformation) {
    OwnerWindowRig rig;
    KInformationWindow window(rig.owner.get(), KString("help"), Message(), KString(), false, KTextLabel(),
                              KTextLabel());
    EXPECT_EQ(window.GetCaption(), KString("Information"));
    EXPECT_EQ(window.GetViewer()->GetStatic()->GetName(), KString("static"));
    EXPECT_NE(window.GetViewer()->GetInner(), nullptr);
}

TEST(KScrollerContainer, TallContentGetsARangeAndScrollingMovesTheInnerContainer) {
    OwnerWindowRig rig;
    auto* scroller = new KScrollerContainer(rig.owner.get(), KString("Scroller"), KScrollerContainer::kScrollVertical,
                                            kControlTypeEmpty);
    scroller->GetInner()->SetMinimalClientSize(KSize{100, 1000});
    scroller->SetSize(200, 300);
    scroller->UpdateRectangles();
    KScrollBar* bar = scroller->GetVerticalBar();
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), 1000);
    EXPECT_EQ(bar->GetPage(), static_cast<int32_t>(scroller->GetClientRect().Height()));
    bar->SetScrollPosition(200, false);
    scroller->UpdateRectangles();
    EXPECT_EQ(scroller->GetInner()->GetScrollOffset().y, -200);
    // Narrow content: the horizontal direction does not scroll at all.
    EXPECT_FALSE(scroller->GetHorizontalBar()->IsVisible());
}

TEST(KMessageBox, AWarningRaisedWhileAnEditorIsOpenShowsOverItAndStaysOnRecord) {
    OwnerWindowRig rig;
    {
        BoxScript script(rig, {VK_RETURN});
        ShowWarningBox(KString("Could not load the preset."));
        ASSERT_EQ(BoxScript::captions, (std::vector<std::string>{"Warning"}));
        EXPECT_EQ(BoxScript::buttons, (std::vector<std::string>{"Close"}));
    }
    // Headless without a script: recorded only, never waiting for input.
    ShowWarningBox(KString("Second."));
    EXPECT_EQ(platform::RecordedWarningBoxes(), (std::vector<std::string>{"Could not load the preset.", "Second."}));
    // Without a visible window there is no editor to show it over.
    rig.owner->CloseWindow();
    rig.Pump();
    BoxScript script(rig, {VK_RETURN});
    ShowWarningBox(KString("Third."));
    EXPECT_TRUE(BoxScript::captions.empty());
    EXPECT_EQ(platform::RecordedWarningBoxes().size(), 3u);
}

// Inside a host's call a box must not run a loop of its own: the error box
// and the question that acts on "Yes" return at once with their box up, and
// what the answer does happens when the box closes; the box goes itself.
TEST(KMessageBox, InsideAHostsCallBoxesReturnAtOnceAndActWhenTheyClose) {
    OwnerWindowRig rig;
    const auto openBox = [&]() -> KControl* {
        for (KControl* w : KWindows::Get()->Windows())
            if (dynamic_cast<KMessageBox*>(w) != nullptr && w->IsWindowVisible()) return w;
        return nullptr;
    };
    struct Case {
        const char* what;
        int32_t kind;  // 0 the error box, 1 a question with Yes as the default, 2 with No
        bool yes;
    };
    for (const Case c : {Case{"error", 0, false}, Case{"question, Yes", 1, true}, Case{"question, No", 2, false}}) {
        int32_t yes = 0;
        const KHostCallScope inHost;
        if (c.kind == 0)
            ShowErrorMessage(rig.owner.get(), Message());
        else
            AskQuestionThen(rig.owner.get(), Message(), c.kind == 1, [&] { ++yes; });
        KControl* box = openBox();
        ASSERT_NE(box, nullptr) << c.what << ": no box is up after the call returned";
        EXPECT_TRUE(box->IsShownNonModal()) << c.what;
        rig.Type(box, {VK_RETURN});
        rig.Pump();
        GetMainEventQueue().ExecutePendingEvents();
        EXPECT_EQ(yes, c.yes ? 1 : 0) << c.what;
        EXPECT_FALSE(KWindows::Get()->ContainsWindow(box)) << c.what << ": the closed box is still there";
    }
}

// Without a screen nobody answers a box that no test scripted: it ends as
// cancelled once only timers have come for a while, instead of holding the
// test for ever.
TEST(KMessageBox, AnUnansweredBoxWithoutAScreenEndsAsCancelled) {
    OwnerWindowRig rig;
    EXPECT_FALSE(AskQuestion(rig.owner.get(), KTextLabel(KString("Replace the preset?")), true));
    ShowErrorMessage(rig.owner.get(), KTextLabel(KString("Could not write the file.")));
}

// A window that asks before it closes asks in the framework's question box;
// its "No" keeps the window, its "Yes" lets it close.
TEST(KMessageBox, TheCloseQuestionIsAFrameworkQuestionBox) {
    OwnerWindowRig rig;
    rig.owner->SetStateBit(7, 7, true);
    ScriptedModals user(rig);
    user.AnswerBox(ScriptedModals::Press(4));
    EXPECT_FALSE(rig.owner->QueryClose()) << "No lets the window close";
    user.AnswerBox(ScriptedModals::Press(3));
    EXPECT_TRUE(rig.owner->QueryClose()) << "Yes keeps the window";
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(user.boxes[0].title, "Question");
    EXPECT_EQ(user.boxes[0].message.ToUtf8(), "Are you sure you want to close the application?");
    rig.owner->SetStateBit(7, 7, false);
    EXPECT_TRUE(rig.owner->QueryClose());
    EXPECT_EQ(user.boxes.size(), 2u) << "asked without the bit";
}

// A box opens in the middle of its owner's work area, wherever the owner is
// on it, and wholly inside it.
TEST(KMessageBox, ABoxOpensInTheMiddleOfItsOwnersWorkArea) {
    OwnerWindowRig rig;
    rig.SetWorkArea(1600, 1000);
    ScriptedModals user(rig);
    KWindowSystem* system = KWindows::Get()->GetWindowSystem();
    for (const KPoint at : {KPoint{900, 200}, KPoint{1400, 850}}) {
        system->SetWindowPosition(rig.owner.get(), at);
        rig.Pump();
        // Where the box is once its loop runs; then it closes.
        KRect shown = KRect::Empty();
        user.AnswerBox([&](KControl& box) {
            shown = system->GetWindowRect(&box);
            box.EndModal(1);
        });
        ShowErrorMessage(rig.owner.get(), Message());
        ASSERT_FALSE(shown.IsEmpty());
        const std::string what = std::to_string(at.x) + "," + std::to_string(at.y);
        EXPECT_GE(shown.left, 0) << what;
        EXPECT_GE(shown.top, 0) << what;
        EXPECT_LE(shown.right, 1599) << what;
        EXPECT_LE(shown.bottom, 999) << what;
        EXPECT_NEAR((shown.left + shown.right) / 2, 800, 2) << what;
        EXPECT_NEAR((shown.top + shown.bottom) / 2, 500, 2) << what;
    }
}
