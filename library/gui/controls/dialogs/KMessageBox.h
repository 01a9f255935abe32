#pragma once
// KMessageBox: the one window every error, question and notice of the
// editor reaches the user through: the message (the "Info" static) above a
// row of up to eight buttons "Button0" ... "Button7". Boxes live on the
// stack of the function that shows them, for one modal run; inside a
// host's call the boxes whose answer is acted on later (see below) are
// shown non-modally instead and go away by themselves once closed. While
// one is up the GUI-wide forced cursor is suspended.
//
// Modal values: 1 "ok", 2 "cancel" (also a window closed without a
// button), 3 "yes", 4 "no".
//
// Tests drive the runs through a responder called with the box once it is
// built and before its loop runs (it may queue input or throw, as a failing
// loop would).
#include "gui/controls/KControl.h"

#include <array>
#include <cstdint>
#include <functional>

class KButton;
class KSideLayout;
class KStatic;

class KMessageBox : public KControl {
public:
    static constexpr int32_t kMaxButtons = 8;

    // count: 0 to 8 buttons; a default index at or past the count makes no
    // button the default.
    KMessageBox(KControl* parent, const KString& title, KTextLabel message, KTextLabel symbol, int32_t count,
                int32_t defaultIndex);

    KStatic* GetInfo() const { return info_; }
    KButton* GetButton(int32_t index) const;
    int32_t GetButtonCount() const { return count_; }

    using Responder = void (*)(KControl& box);
    // Returns the previous one; nullptr: none.
    static Responder SetResponder(Responder responder);
    static bool HasResponder();
    // Runs the responder (when there is one), then the modal loop.
    static int32_t RunModal(KControl& box);

private:
    KStatic* info_ = nullptr;
    std::array<KButton*, kMaxButtons> buttons_{};
    int32_t count_ = 0;
    KSideLayout* extraLayout_ = nullptr;
};

// The framework's message functions; an empty title gives the kind's
// default ("Error", "Question", "Information"). The error and the
// information box, whose answer nobody waits for, are shown non-modally
// inside a host's call (KWindows::IsInsideHostCall) and return at once;
// while a test responder is set they run modally, as scripted.
void ShowErrorMessage(KControl* parent, const KTextLabel& message, const KString& title = KString());
// True when the box ended with "Yes" (3); Escape does not close it.
bool AskQuestion(KControl* parent, const KTextLabel& message, bool yesIsDefault, const KString& title = KString());
// AskQuestion for a caller that acts on "Yes": onYes runs when the box
// ends with "Yes", before this returns, or inside a host's call when the
// non-modal box closes (not at all when its owner window went meanwhile).
void AskQuestionThen(KControl* parent, const KTextLabel& message, bool yesIsDefault, std::function<void()> onYes,
                     const KString& title = KString());
void ShowInformationMessage(KControl* parent, const KTextLabel& message, const KString& title = KString());
// Buttons of modal values 1, 2 and 3; returns the modal value (2 when the
// window is closed without a button).
int32_t AskChoice(KControl* parent, const KTextLabel& message, const KTextLabel& caption1, const KTextLabel& caption2,
                  const KTextLabel& caption3, int32_t defaultIndex, const KString& title = KString());
// The information window named "help" with the rich-text content; true when
// it ended with 1.
bool ShowInformationWindow(KControl* parent, const KTextLabel& content, const KString& title, bool twoButtons,
                           const KTextLabel& caption1, const KTextLabel& caption2);
