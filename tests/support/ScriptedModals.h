#pragma once
// The user of modal menus, message boxes and text dialogs in a headless
// test: scripted answers taken in order, and a record of what each run
// showed. A popup menu's answer chooses the row of a value (or closes the
// menu with Escape), or is an action like a box's; a box's answer runs from
// the main queue once the box's loop runs: press a modal value, or type a
// text into a dialog and confirm.
// Only one script is active at a time; the responders before it come back
// afterwards.
#include "core/events/KEventQueue.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/lists/KListItem.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/standard/KStatic.h"
#include "platform/window/NativeMessages.h"
#include "support/HeadlessWindowRig.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ScriptedModals : public KEventReceiver {
public:
    using BoxAction = std::function<void(KControl& box)>;
    using MenuAction = std::function<void(KPopupMenu& menu)>;
    struct Row {
        int64_t value;
        KString markup;  // the row's label text (icon cell, caption, description)
        bool enabled;
    };
    struct Box {
        std::string title;
        KString message;  // a message box's text (empty for a dialog)
    };

    explicit ScriptedModals(HeadlessWindowRig& rig) : rig_(rig) {
        current_ = this;
        previousMenu_ = KPopupMenu::SetResponder(&OnMenu);
        previousBox_ = KMessageBox::SetResponder(&OnBox);
        Later.AddHandler(this, &ScriptedModals::RunLater);
        LoopLater.AddHandler(this, &ScriptedModals::RunLoopAction);
    }
    ~ScriptedModals() override {
        KPopupMenu::SetResponder(previousMenu_);
        KMessageBox::SetResponder(previousBox_);
        current_ = nullptr;
    }

    // The next menu chooses the row of the value; kEscape closes it.
    static constexpr int64_t kEscape = -1;
    void ChooseInMenu(int64_t value) { menuAnswers_.push_back(MenuAnswer{value, nullptr}); }
    // The next menu runs the action from the main queue once its loop runs
    // (the menu shown); the action has to end the menu.
    void ActInMenu(MenuAction action) { menuAnswers_.push_back(MenuAnswer{kEscape, std::move(action)}); }
    // The next box runs the action (none left: the box is closed with 2).
    void AnswerBox(BoxAction action) { boxAnswers_.push_back(std::move(action)); }
    // A window whose modal run no responder sees: the action runs from the
    // main queue once the next loop runs (the window's own, shown).
    void AtNextLoop(std::function<void()> action) {
        loopActions_.push_back(std::move(action));
        KControlEventArgs args{nullptr, nullptr};
        LoopLater.Post(&GetMainEventQueue(), args);
    }
    static BoxAction Press(int32_t modalValue) {
        return [modalValue](KControl& box) { box.EndModal(modalValue); };
    }
    static BoxAction Type(const KString& text) {
        return [text](KControl& box) {
            if (auto* dialog = dynamic_cast<KDialogWindow*>(&box)) dialog->GetEditor()->SetText(text);
            box.EndModal(1);
        };
    }

    std::vector<std::vector<Row>> menus;
    std::vector<Box> boxes;

private:
    static void OnMenu(KPopupMenu& menu) {
        ScriptedModals& s = *current_;
        std::vector<Row> rows;
        for (int32_t i = 0; i < menu.GetCount(); ++i) {
            KListItemInterface* item = menu.GetModel().GetItem(i);
            rows.push_back(Row{item->GetValue(), item->GetLabel().GetText(), item->IsEnabled()});
        }
        s.menus.push_back(rows);
        int64_t answer = kEscape;
        if (!s.menuAnswers_.empty()) {
            MenuAnswer next = std::move(s.menuAnswers_.front());
            s.menuAnswers_.pop_front();
            if (next.action) {
                s.pendingMenu_ = std::move(next.action);
                s.menu_ = &menu;
                KControlEventArgs args{nullptr, &menu};
                s.Later.Post(&GetMainEventQueue(), args);
                return;
            }
            answer = next.value;
        }
        int32_t row = -1;
        for (int32_t i = 0; answer != kEscape && i < static_cast<int32_t>(rows.size()); ++i)
            if (rows[static_cast<size_t>(i)].enabled && rows[static_cast<size_t>(i)].value == answer) row = i;
        if (row < 0) {
            s.Press(menu, platform::native::VK_ESCAPE);
            return;
        }
        menu.SetCurrentRow(row, false);
        s.Press(menu, platform::native::VK_RETURN);
    }
    static void OnBox(KControl& box) {
        ScriptedModals& s = *current_;
        Box record{box.GetCaption().ToUtf8(), KString()};
        if (auto* message = dynamic_cast<KMessageBox*>(&box))
            record.message = message->GetInfo()->GetCaptionLabel().GetText();
        s.boxes.push_back(record);
        BoxAction action = Press(2);
        if (!s.boxAnswers_.empty()) {
            action = s.boxAnswers_.front();
            s.boxAnswers_.pop_front();
        }
        s.pending_ = std::move(action);
        s.box_ = &box;
        KControlEventArgs args{nullptr, &box};
        s.Later.Post(&GetMainEventQueue(), args);
    }
    void Press(KControl& window, uint32_t key) {
        const platform::NativeWindow native = rig_.Native(&window);
        rig_.backend.InjectKey(native, key, true);
        rig_.backend.InjectKey(native, key, false);
    }
    void RunLater(const KControlEventArgs&) {
        if (box_ != nullptr && pending_) pending_(*box_);
        box_ = nullptr;
        pending_ = nullptr;
        if (menu_ == nullptr || !pendingMenu_) return;
        // Taken first: the action may open the next menu.
        MenuAction action = std::move(pendingMenu_);
        KPopupMenu* menu = menu_;
        pendingMenu_ = nullptr;
        menu_ = nullptr;
        action(*menu);
    }

    void RunLoopAction(const KControlEventArgs&) {
        if (loopActions_.empty()) return;
        std::function<void()> action = std::move(loopActions_.front());
        loopActions_.pop_front();
        action();
    }

    static inline ScriptedModals* current_ = nullptr;
    HeadlessWindowRig& rig_;
    KPopupMenu::Responder previousMenu_;
    KMessageBox::Responder previousBox_;
    struct MenuAnswer {
        int64_t value;
        MenuAction action;
    };
    std::deque<MenuAnswer> menuAnswers_;
    std::deque<BoxAction> boxAnswers_;
    BoxAction pending_;
    KControl* box_ = nullptr;
    MenuAction pendingMenu_;
    KPopupMenu* menu_ = nullptr;
    KEvent<KControlEventArgs> Later;
    std::deque<std::function<void()>> loopActions_;
    KEvent<KControlEventArgs> LoopLater;
};
