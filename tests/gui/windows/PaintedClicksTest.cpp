// Windows answer where they are painted: in the built-in textured style,
// whose captions give windows and panels a client inset, at 100 % and 200 %,
// each button is found in the window's own picture (its paint pass into the
// back buffer), clicked at its painted centre through the window procedure,
// and its own action has to run.
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/dialogs/KLabelFactories.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/pickers/KColorButton.h"
#include "gui/controls/pickers/KColorEditor.h"
#include "gui/controls/standard/KButton.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PaintedClicks.h"
#include "support/ScriptedModals.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::CentreOf;
using testsupport::ClickAt;
using testsupport::PaintedRect;

namespace {

struct ClickRecord : KEventReceiver {
    void OnClick(const KMouseEventArgs& args) { clicked.push_back(args.source); }
    std::vector<KControl*> clicked;
};

class PaintedClicks : public ::testing::TestWithParam<int32_t> {};

}  // namespace

TEST_P(PaintedClicks, TheButtonsOfAGridInACaptionedPanel) {
    FontTestHome fonts;
    HeadlessWindowRig rig;
    testsupport::UseWindowScale(rig, GetParam());
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("Grid"));
    window->SetStateBit(10, 0, false);
    window->CreateWindow(nullptr, KString("Grid"), true, KPoint{100, 100}, KSize{320, 200}, false);
    auto* panel = new KPanel(window.get(), KString("Panel"), true);
    panel->SetCaption(KString("Panel"), 2);
    (new KLinearLayout(window.get(), false))->AddControl(panel);
    auto* grid = new KGridLayout(panel, 2);
    ClickRecord record;
    std::vector<KButton*> buttons;
    for (const char* name : {"One", "Two", "Three", "Four"}) {
        buttons.push_back(new KButton(panel, KString::FromLatin1(name), MakeTextLabel(KString::FromLatin1(name), 24),
                                      &record, &ClickRecord::OnClick));
        grid->AddControl(buttons.back());
    }
    window->ShowWindow();
    rig.Pump();
    ASSERT_GT(window->GetClientRect().top, 0) << "the caption gives the window a client inset";
    ASSERT_GT(panel->GetClientRect().top, 0) << "and the panel one of its own";
    for (KButton* button : buttons) {
        const std::string name = button->GetName().ToUtf8();
        const KRect painted = PaintedRect(rig, *button);
        ASSERT_FALSE(painted.IsEmpty()) << name << " is not painted";
        // The whole button shows: its picture is not cut by its own clip.
        EXPECT_GE(painted.Width(), button->GetWidth() - 2 * GetParam()) << name;
        EXPECT_GE(painted.Height(), button->GetHeight() - 2 * GetParam()) << name;
        record.clicked.clear();
        ClickAt(rig, *window, CentreOf(painted));
        ASSERT_EQ(record.clicked.size(), 1u) << name << " painted at " << painted.left << "," << painted.top;
        EXPECT_EQ(record.clicked[0], button)
            << name << " got " << record.clicked[0]->GetName().ToUtf8() << " painted " << painted.left << ","
            << painted.top << "," << painted.right << "," << painted.bottom << " at " << button->GetWindowPosition().x
            << "," << button->GetWindowPosition().y << " size " << button->GetWidth() << "x" << button->GetHeight();
    }
}

// The modal boxes of the framework: each case opens its box, the button of
// the caption is clicked at its painted centre and the box's own answer has
// to come back.
struct BoxCase {
    const char* window;
    const char* button;
    // Runs the box modally over the owner; its answer as the caller sees it.
    std::function<int32_t(KControl* owner)> open;
    int32_t expected;
};

const std::vector<BoxCase>& BoxCases() {
    static const std::vector<BoxCase> cases = [] {
        auto question = [](KControl* owner) {
            return AskQuestion(owner, KTextLabel(KString("Replace the preset \"Soft 10\"?")), true) ? 1 : 0;
        };
        auto message = [](KControl* owner) {
            ShowInformationMessage(owner, KTextLabel(KString("The preset was saved.")));
            return 1;
        };
        // The preset name dialog as the editor asks it (name and information).
        auto nameDialog = [](KControl* owner) {
            KString name("Soft"), info;
            return ShowEditDialogWithInfo(owner, KString("Enter the name of the new preset"), name,
                                          KString("Information"), info, true, KEditControl::kAnyText, false)
                       ? 1
                       : 0;
        };
        return std::vector<BoxCase>{{"question box", "Yes", question, 1},
                                    {"question box", "No", question, 0},
                                    {"message box", "Close", message, 1},
                                    {"preset name dialog", "Ok", nameDialog, 1},
                                    {"preset name dialog", "Cancel", nameDialog, 0}};
    }();
    return cases;
}

TEST_P(PaintedClicks, TheButtonsOfTheModalBoxes) {
    FontTestHome fonts;
    OwnerWindowRig rig;
    testsupport::UseWindowScale(rig, GetParam());
    ScriptedModals user(rig);
    for (const BoxCase& c : BoxCases()) {
        SCOPED_TRACE(std::string(c.window) + " \"" + c.button + "\"");
        KRect painted = KRect::Empty();
        bool stillOpen = false;
        user.AnswerBox([&](KControl& box) {
            std::vector<KControl*> found = testsupport::ControlsOf(box, [&](KControl& control) {
                auto* button = dynamic_cast<KButton*>(&control);
                return button != nullptr && button->IsVisibleInTree() &&
                       button->GetCaptionLabel().GetText() == KString::FromLatin1(c.button);
            });
            if (found.size() == 1) painted = PaintedRect(rig, *found[0]);
            if (!painted.IsEmpty()) ClickAt(rig, box, CentreOf(painted));
            // A click that missed leaves the box open: it is closed with
            // no button's value.
            stillOpen = box.GetEndResult() == 0;
            if (stillOpen) box.EndModal(99);
        });
        const int32_t answer = c.open(rig.owner.get());
        ASSERT_FALSE(painted.IsEmpty()) << "not painted";
        EXPECT_FALSE(stillOpen) << "a click on the painted button left the box open";
        EXPECT_EQ(answer, c.expected);
    }
}

TEST_P(PaintedClicks, TheHelpBubbleShowsItsRichTextAndItsCloseButtonClosesIt) {
    FontTestHome fonts;
    OwnerWindowRig rig;
    testsupport::UseWindowScale(rig, GetParam());
    ScriptedModals user(rig);
    auto* knob = new KButton(rig.owner.get(), KString("knob"), KTextLabel(KString("Attack"), 24));
    knob->SetHelp(KString("<name>Attack</name>How fast the <control>detectors</control> follow a rise."));
    KRect text = KRect::Empty(), close = KRect::Empty();
    int32_t textHeight = 0;
    bool stillOpen = false;
    std::string title;
    user.AnswerBox([&](KControl& box) {
        auto* message = dynamic_cast<KMessageBox*>(&box);
        ASSERT_NE(message, nullptr);
        title = box.GetCaption().ToUtf8();
        text = PaintedRect(rig, *message->GetInfo());
        textHeight = message->GetInfo()->GetHeight();
        close = PaintedRect(rig, *message->GetButton(0));
        if (!close.IsEmpty()) ClickAt(rig, box, CentreOf(close));
        stillOpen = box.GetEndResult() == 0;
        if (stillOpen) box.EndModal(99);
    });
    KControl::ShowHelpBubble(rig.owner->GetModule(), 0, knob);
    EXPECT_EQ(title, "Help");
    EXPECT_FALSE(text.IsEmpty()) << "the help text is not painted";
    // A heading line and a text line at least.
    EXPECT_GE(textHeight, 2 * 12 * GetParam());
    ASSERT_FALSE(close.IsEmpty()) << "Close is not painted";
    EXPECT_FALSE(stillOpen) << "a click on the painted Close left the help box open";
}

namespace {

// The framework windows whose modal runs no responder sees: each case runs
// its window modally over the owner, the action running once the window's
// loop runs; the window's modal result.
struct WindowCase {
    const char* window;
    std::function<int32_t(OwnerWindowRig& rig, ScriptedModals& user, const std::function<void(KControl&)>& act)> run;
};

const std::vector<WindowCase>& WindowCases() {
    static const std::vector<WindowCase> cases = {
        {"file selection window",
         [](OwnerWindowRig& rig, ScriptedModals& user, const std::function<void(KControl&)>& act) {
             TempFolder folder;
             KFileSelectionWindow window(rig.owner.get(), KString("Save"), true, 0, nullptr, folder.K(), 0);
             window.GetNameField()->SetText(KString("take"));
             user.AtNextLoop([&] { act(window); });
             return window.ShowModal();
         }},
        {"colour dialog",
         [](OwnerWindowRig& rig, ScriptedModals& user, const std::function<void(KControl&)>& act) {
             auto* button =
                 new KColorSelectButton(rig.owner.get(), KString("Colour"), KBoundValue<uint32_t>(0xff336699u));
             user.AtNextLoop([&] { act(*button->GetOpenEditor()->GetWindow()); });
             const int32_t result = button->RunDialog();
             delete button;
             return result;
         }},
    };
    return cases;
}

}  // namespace

// Every shown button of each window, in a window opened afresh, is found in
// the window's own picture and clicked at its painted centre through the
// window procedure: the click reaches that button, and Ok and Cancel end
// the window with their answers.
TEST_P(PaintedClicks, TheButtonsOfTheFileAndColourWindows) {
    FontTestHome fonts;
    OwnerWindowRig rig;
    testsupport::UseWindowScale(rig, GetParam());
    ScriptedModals user(rig);
    auto buttonsOf = [](KControl& window) {
        return testsupport::ControlsOf(
            window, [](KControl& c) { return dynamic_cast<KButton*>(&c) != nullptr && c.IsVisibleInTree(); });
    };
    for (const WindowCase& c : WindowCases()) {
        // One button of each name: the colour dialog's swatches are alike.
        std::vector<size_t> picked;
        c.run(rig, user, [&](KControl& window) {
            std::vector<KString> names;
            const std::vector<KControl*> buttons = buttonsOf(window);
            for (size_t i = 0; i < buttons.size(); ++i) {
                if (std::find(names.begin(), names.end(), buttons[i]->GetName()) != names.end()) continue;
                names.push_back(buttons[i]->GetName());
                picked.push_back(i);
            }
            window.EndModal(99);
        });
        ASSERT_GE(picked.size(), 3u) << c.window;
        for (const size_t i : picked) {
            std::string name;
            KRect painted = KRect::Empty();
            ClickRecord record;
            bool stillOpen = false;
            bool maximized = false;
            const int32_t result = c.run(rig, user, [&](KControl& window) {
                auto* button = dynamic_cast<KButton*>(buttonsOf(window)[i]);
                name = button->GetName().ToUtf8() + " \"" + button->GetCaptionLabel().GetText().ToUtf8() + "\"";
                button->OnClick.AddHandler(&record, &ClickRecord::OnClick);
                painted = PaintedRect(rig, *button);
                record.clicked.clear();
                if (!painted.IsEmpty()) ClickAt(rig, window, CentreOf(painted));
                stillOpen = window.GetEndResult() == 0;
                maximized = window.IsMaximized();
                if (stillOpen) window.EndModal(99);
                if (!record.clicked.empty() && record.clicked[0] != button)
                    name += " (the click reached " + record.clicked[0]->GetName().ToUtf8() + ")";
            });
            SCOPED_TRACE(std::string(c.window) + " " + name);
            ASSERT_FALSE(painted.IsEmpty()) << "not painted";
            EXPECT_EQ(record.clicked.size(), 1u)
                << "painted at " << painted.left << "," << painted.top << "," << painted.right << "," << painted.bottom;
            const std::string caption = name.substr(name.find('"'));
            if (caption == "\"Ok\"") {
                EXPECT_EQ(result, 1);
            } else if (caption == "\"Cancel\"") {
                EXPECT_EQ(result, 2);
            } else if (name.rfind("Close ", 0) == 0) {
                EXPECT_FALSE(stillOpen) << "the caption's Close left the window open";
            } else if (name.rfind("Maximize ", 0) == 0) {
                EXPECT_TRUE(maximized) << "the caption's Maximize left the window as it was";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintedClicks, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::to_string(info.param * 100) + "Percent";
                         });
