#include "core/errors/KException.h"
#include "core/events/KEventQueue.h"
#include "gui/controls/KControl.h"
#include "support/CountedTagObject.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every teardown step of the controls it is told about, the destroy
// handlers and the children's notices, as "name:what" lines in one list.
class TeardownJournal : public KEventReceiver, public KControl::TeardownObserver {
public:
    TeardownJournal() { KControl::SetTeardownObserver(this); }
    ~TeardownJournal() override { KControl::SetTeardownObserver(nullptr); }
    void OnTeardownStep(const KControl& control, int32_t step) override {
        // The name is released on the way; the first step's stands for it.
        if (step == 1 || !names.count(&control)) names[&control] = control.GetName().ToUtf8();
        lines.push_back(names[&control] + ":" + std::to_string(step));
        if (onStep) onStep(control, step);
    }
    void OnDestroy(const KControlEventArgs& args) { lines.push_back(args.source->GetName().ToUtf8() + ":destroyed"); }
    void Throw(const KControlEventArgs&) { throw KException(KString("handler failed")); }
    void OnClick(const KMouseEventArgs&) { ++clicks; }
    // The lines of one control, in order.
    std::vector<std::string> Of(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind(name + ":", 0) == 0) out.push_back(line.substr(name.size() + 1));
        return out;
    }
    int32_t IndexOf(const std::string& line) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int32_t>(i);
        return -1;
    }
    std::vector<std::string> lines;
    std::map<const KControl*, std::string> names;
    std::function<void(const KControl&, int32_t)> onStep;
    int32_t clicks = 0;
};

class NoticedChild : public KControl {
public:
    NoticedChild(KControl* parent, const char* name, TeardownJournal& journal)
        : KControl(parent, KString::FromLatin1(name)), journal_(journal) {}
    void OnParentDestroying() override { journal_.lines.push_back(GetName().ToUtf8() + ":parent going"); }

private:
    TeardownJournal& journal_;
};

}  // namespace

TEST(KControlTeardown, RunsItsStepsInOrderTellingChildrenFirstAndDeletingThemFirstToLast) {
    HeadlessWindowRig rig;
    TeardownJournal journal;
    KEventQueue queue;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* other = new KControl(window.get(), KString("F"));
    auto* parent = new KControl(window.get(), KString("P"));
    for (const char* name : {"A", "B", "C"}) new NoticedChild(parent, name, journal);
    other->SetFocus();
    ASSERT_TRUE(other->HasFocus());
    parent->DestroyEvent.AddHandler(&journal, &TeardownJournal::Throw);
    parent->DestroyEvent.AddHandler(&journal, &TeardownJournal::OnDestroy);
    parent->ClickEvent.AddHandler(&journal, &TeardownJournal::OnClick);
    KMouseEventArgs click{nullptr, parent, nullptr, KPoint{1, 1}};
    ASSERT_TRUE(parent->ClickEvent.Post(&queue, click));
    int32_t deaths = 0;
    parent->TagSlots().SetOwned(7, new CountedTagObject(deaths));
    parent->SideRecord().taggedObject = std::make_unique<CountedTagObject>(deaths);
    parent->SideRecord().taggedKind = KTagKind::Owned;
    // What the window and the parent look like at a few steps of the parent.
    bool focusClearedBy7 = false;
    int32_t childrenAt15 = -1;
    bool inWindowAt15 = false;
    int32_t pendingAt22 = -1;
    journal.onStep = [&](const KControl& c, int32_t step) {
        if (&c != parent) return;
        if (step == 7) focusClearedBy7 = window->GetFocusedControl() == nullptr;
        if (step == 15) {
            childrenAt15 = c.ChildCount();
            for (int32_t i = 0; i < window->ChildCount(); ++i) inWindowAt15 |= window->Child(i) == parent;
        }
        if (step == 22) pendingAt22 = queue.Count();
    };

    delete parent;
    journal.onStep = nullptr;  // its captures go before the window does

    std::vector<std::string> expected;
    for (int32_t step = 1; step <= 24; ++step) {
        expected.push_back(std::to_string(step));
        if (step == 3) expected.push_back("destroyed");  // after the throwing handler
    }
    EXPECT_EQ(journal.Of("P"), expected);
    // The children hear of it after the destroy handlers and before anything
    // else; they go first to last while the parent still lists them.
    const int32_t destroyed = journal.IndexOf("P:destroyed");
    const int32_t step6 = journal.IndexOf("P:6");
    const int32_t step14 = journal.IndexOf("P:14");
    const int32_t step15 = journal.IndexOf("P:15");
    int32_t last = destroyed;
    for (const char* name : {"A", "B", "C"}) {
        const int32_t notice = journal.IndexOf(std::string(name) + ":parent going");
        EXPECT_GT(notice, last) << name;
        EXPECT_LT(notice, step6) << name;
        last = notice;
    }
    last = step14;
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_EQ(journal.Of(name).size(), 25u) << name;  // the notice and 24 steps
        const int32_t first = journal.IndexOf(std::string(name) + ":1");
        EXPECT_GT(first, last) << name;
        last = journal.IndexOf(std::string(name) + ":24");
    }
    EXPECT_LT(last, step15);
    EXPECT_TRUE(focusClearedBy7);
    EXPECT_EQ(childrenAt15, 0);
    EXPECT_TRUE(inWindowAt15);
    EXPECT_EQ(pendingAt22, 0);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(window->ChildCount(), 1);
    queue.ExecutePendingEvents();
    EXPECT_EQ(journal.clicks, 0);
}

TEST(KControlTeardown, AClientControlOutsideLayoutsClearsItsParentsLinkAndTheLayoutReadyBitComesBack) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    window->SetStateBit(0, 5, true);
    auto* holder = new KControl(window.get(), KString("H"));
    auto* client = new KControl(holder, KString("Client"));
    holder->SetClientControl(client);
    TeardownJournal journal;
    bool laidOutDuring = true;
    journal.onStep = [&](const KControl&, int32_t step) {
        if (step == 9) laidOutDuring = window->IsWindowLaidOut();
    };
    delete client;
    EXPECT_FALSE(laidOutDuring);
    EXPECT_TRUE(window->IsWindowLaidOut());
    EXPECT_EQ(holder->GetClientControl(), nullptr);
    EXPECT_EQ(holder->ChildCount(), 0);
}

TEST(KControlTeardown, AVisibleWindowClosesBeforeItsChildrenGoAndItsOwnedWindowsSurviveClosedWithoutOwner) {
    HeadlessWindowRig rig;
    TeardownJournal journal;
    auto* window = new KControl(rig.module->GetRoot(), KString("W"));
    ASSERT_TRUE(window->EnsureNativeWindow(true, false));
    window->ShowWindow();
    ASSERT_TRUE(window->IsWindowVisible());
    new KControl(window, KString("Child"));
    auto owned = std::make_unique<KControl>(rig.module->GetRoot(), KString("Owned"));
    ASSERT_TRUE(owned->EnsureNativeWindow(true, false));
    owned->SetOwner(window);
    owned->ShowWindow();
    window->CloseEvent.AddHandler(&journal, &TeardownJournal::OnDestroy);
    delete window;
    const int32_t closed = journal.IndexOf("W:destroyed");  // the close handler's line
    EXPECT_GT(closed, journal.IndexOf("W:8"));
    EXPECT_LT(closed, journal.IndexOf("Child:1"));
    EXPECT_EQ(owned->GetOwnerWindow(), nullptr);
    EXPECT_FALSE(owned->IsWindowVisible());
}

TEST(KControlTeardown, ControlsThatShareACollapsedStateKeepAValidOneWhenItsOwnerGoes) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* owner = new KControl(window.get(), KString("Owner"));
    auto* a = new KControl(window.get(), KString("A"));
    auto* b = new KControl(window.get(), KString("B"));
    owner->ShareCollapsedStateWith(a);
    owner->ShareCollapsedStateWith(b);
    owner->SetCollapsed(true);
    ASSERT_TRUE(a->IsCollapsed());
    delete owner;
    // Under the address sanitizer a stale state would be a read of freed memory.
    EXPECT_TRUE(a->IsCollapsed());
    EXPECT_TRUE(b->IsCollapsed());
    a->SetCollapsed(false);
    EXPECT_FALSE(b->IsCollapsed());
}

TEST(KControlTeardown, DeletingTheChildrenAfterAFocusedOneNeverFollowsItsPointer) {
    // Under the address sanitizer the walk up from a deleted focused child
    // was a use after free.
    HeadlessWindowRig rig(HeadlessWindowRig::GuiStyle::Neutral);
    RecordingControl* window = rig.MakeWindow();
    ASSERT_NE(window, nullptr);
    auto* first = new RecordingControl(window, "First");
    new RecordingControl(window, "Second");
    new RecordingControl(window, "Third");
    window->ShowWindow();
    first->SetFocus();
    ASSERT_EQ(window->GetFocusedControl(), first);
    EXPECT_TRUE(window->DeleteChildren(0));
    EXPECT_EQ(window->ChildCount(), 0);
    EXPECT_EQ(window->GetFocusedControl(), nullptr);
}
