#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/events/KEvent.h"
#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Note {
    KEventQueue* queue;
    char tag;
};
using NoteEvent = KEvent<Note>;

std::vector<std::string> gLog;
std::vector<std::string> gEventReports;

class Listener : public KEventReceiver {
public:
    explicit Listener(std::string name) : name_(std::move(name)) {}
    void OnNote(const Note& note) { gLog.push_back(name_ + note.tag); }
    int OnNoteWithResult(const Note& note) {
        gLog.push_back(name_ + "r" + note.tag);
        return 0;
    }
    void Throw(const Note&) { throw KException(KString("handler failed")); }
    void ThrowOther(const Note&) { throw std::runtime_error("other"); }

    std::function<void(const Note&)> action;
    void Act(const Note& note) { action(note); }

private:
    std::string name_;
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        gEventReports.clear();
        SetEventLockingEnabled(true);
        previousHook_ = SetSystemExceptionHook([](const KString& text) { gEventReports.push_back(text.ToUtf8()); });
    }
    void TearDown() override {
        SetSystemExceptionHook(previousHook_);
        SetEventLockingEnabled(false);
    }
    static bool Post(NoteEvent& event, KEventQueue& queue, char tag) {
        Note note{nullptr, tag};
        return event.Post(&queue, note);
    }
    KSystemExceptionHook previousHook_ = nullptr;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(EventTest, DrainRunsHandlersPerPayloadInPostingOrder) {
    KEventQueue queue;
    Listener one("1"), two("2");
    NoteEvent e1, e2;
    e1.AddHandler(&one, &Listener::OnNote);
    e1.AddHandler(&two, &Listener::OnNote);
    e2.AddHandler(&one, &Listener::OnNoteWithResult);
    ASSERT_TRUE(Post(e1, queue, 'a'));
    ASSERT_TRUE(Post(e2, queue, 'x'));
    ASSERT_TRUE(Post(e1, queue, 'b'));
    ASSERT_TRUE(Post(e1, queue, 'c'));
    EXPECT_EQ(e1.Queue(), &queue);
    EXPECT_EQ(queue.Count(), 4);
    EXPECT_TRUE(gLog.empty());
    queue.ExecutePendingEvents();
    EXPECT_EQ(gLog, (Log{"1a", "2a", "1rx", "1b", "2b", "1c", "2c"}));
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(EventTest, PostWithoutHandlerStoresNothing) {
    KEventQueue queue;
    NoteEvent event;
    EXPECT_FALSE(Post(event, queue, 'a'));
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(event.PendingCount(), 0);
    EXPECT_FALSE(event.ExecuteImmediately(nullptr));
}

TEST_F(EventTest, CancelPendingDropsPayloadsAndEntries) {
    KEventQueue queue;
    Listener one("1");
    NoteEvent event, other;
    event.AddHandler(&one, &Listener::OnNote);
    other.AddHandler(&one, &Listener::OnNote);
    Post(event, queue, 'a');
    Post(other, queue, 'o');
    Post(event, queue, 'b');
    event.CancelPending();
    EXPECT_EQ(queue.CountOf(&event), 0);
    EXPECT_EQ(queue.Count(), 1);
    queue.ExecutePendingEvents();
    EXPECT_EQ(gLog, (Log{"1o"}));
}

TEST_F(EventTest, DestroyedReceiverIsNotCalled) {
    KEventQueue queue;
    Listener stays("s");
    auto leaves = std::make_unique<Listener>("l");
    NoteEvent event;
    event.AddHandler(leaves.get(), &Listener::OnNote);
    event.AddHandler(&stays, &Listener::OnNote);
    Post(event, queue, 'a');
    leaves.reset();
    EXPECT_EQ(event.HandlerCount(), 1);
    queue.ExecutePendingEvents();
    EXPECT_EQ(gLog, (Log{"sa"}));
}

TEST_F(EventTest, ThrowingHandlersDoNotStopTheOthers) {
    Listener one("1"), two("2");
    NoteEvent event;
    event.AddHandler(&one, &Listener::Throw);
    event.AddHandler(&two, &Listener::OnNote);
    event.AddHandler(&one, &Listener::ThrowOther);
    Note note{nullptr, 'i'};
    EXPECT_TRUE(event.ExecuteImmediately(&note));
    EXPECT_EQ(gLog, (Log{"2i"}));
    EXPECT_EQ(gEventReports, (Log{"SYSTEM EXCEPTION! KEvent::ExecuteImmediately"}));
    EXPECT_EQ(note.queue, nullptr);

    NoteEvent failing;
    failing.AddHandler(&one, &Listener::Throw);
    failing.AddHandler(&one, &Listener::ThrowOther);
    EXPECT_FALSE(failing.ExecuteImmediately(&note));

    KEventQueue queue;
    gEventReports.clear();
    Post(failing, queue, 'p');
    queue.ExecutePendingEvents();
    EXPECT_EQ(gEventReports, (Log{"SYSTEM EXCEPTION! KEvent::ExecutePendingEvent"}));
}

TEST_F(EventTest, PostsFromHandlersWaitWhenTheDrainHasTakenItsCount) {
    KEventQueue queue;
    Listener poster("p");
    NoteEvent event;
    int reposts = 0;
    poster.action = [&](const Note& note) {
        gLog.push_back(std::string("p") + note.tag);
        if (reposts++ < 1) Post(event, queue, 'n');
    };
    event.AddHandler(&poster, &Listener::Act);
    Post(event, queue, 'a');
    Post(event, queue, 'b');
    queue.ExecutePendingEvents();  // took 2 entries: the repost waits
    EXPECT_EQ(gLog, (Log{"pa", "pb"}));
    EXPECT_EQ(queue.Count(), 1);
    queue.ExecutePendingEvents();
    EXPECT_EQ(gLog, (Log{"pa", "pb", "pn"}));

    gLog.clear();
    reposts = 0;
    NoteEvent other;
    Listener one("1");
    other.AddHandler(&one, &Listener::OnNote);
    Post(event, queue, 'a');  // reposts 'n' while the drain has taken 1 of 3
    Post(other, queue, 'x');
    Post(other, queue, 'y');
    queue.ExecutePendingEvents();
    EXPECT_EQ(gLog, (Log{"pa", "1x", "1y"}));
    EXPECT_EQ(queue.Count(), 1);
}

TEST_F(EventTest, DuplicateHandlersAndRemoveReceiver) {
    Listener one("1");
    NoteEvent event;
    event.AddHandler(&one, &Listener::OnNote);
    event.AddHandler(&one, &Listener::OnNote);
    event.AddHandlerOnce(&one, &Listener::OnNote);  // present already
    event.AddHandlerOnce(&one, &Listener::OnNoteWithResult);
    EXPECT_EQ(one.EventCount(), 1);
    Note note{nullptr, 'i'};
    event.ExecuteImmediately(&note);
    EXPECT_EQ(gLog, (Log{"1i", "1i", "1ri"}));
    event.RemoveReceiver(&one);
    EXPECT_EQ(event.HandlerCount(), 0);
    EXPECT_FALSE(one.ListsEvent(&event));
    EXPECT_EQ(one.EventCount(), 0);
}

// A receiver in many events, and events with many receivers, torn down in
// the order they were made, in the reverse order and from the middle out:
// every list keeps exactly the pairs that still have a handler, and what is
// left still dispatches.
TEST_F(EventTest, ManyEventsAndReceiversTornDownInAnyOrder) {
    constexpr int32_t kCount = 40;
    enum class Order { Forward, Reverse, MiddleOut };
    for (const Order order : {Order::Forward, Order::Reverse, Order::MiddleOut}) {
        auto hub = std::make_unique<Listener>("h");
        std::vector<std::unique_ptr<NoteEvent>> events;
        std::vector<std::unique_ptr<Listener>> listeners;
        NoteEvent shared;
        for (int32_t i = 0; i < kCount; ++i) {
            events.push_back(std::make_unique<NoteEvent>());
            events.back()->AddHandler(hub.get(), &Listener::OnNote);
            events.back()->AddHandler(hub.get(), &Listener::OnNoteWithResult);  // listed once
            listeners.push_back(std::make_unique<Listener>(std::to_string(i)));
            shared.AddHandler(listeners.back().get(), &Listener::OnNote);
        }
        ASSERT_EQ(hub->EventCount(), kCount);
        ASSERT_EQ(shared.HandlerCount(), kCount);
        std::vector<int32_t> at;
        for (int32_t i = 0; i < kCount; ++i) at.push_back(i);
        if (order == Order::Reverse) std::reverse(at.begin(), at.end());
        if (order == Order::MiddleOut)
            std::sort(at.begin(), at.end(), [](int32_t a, int32_t b) {
                return std::abs(2 * a - kCount) < std::abs(2 * b - kCount) ||
                       (std::abs(2 * a - kCount) == std::abs(2 * b - kCount) && a < b);
            });
        // Half of each goes: events of the hub, listeners of the shared event.
        for (int32_t k = 0; k < kCount / 2; ++k) {
            const auto i = static_cast<std::size_t>(at[static_cast<std::size_t>(k)]);
            events[i].reset();
            listeners[i].reset();
        }
        EXPECT_EQ(hub->EventCount(), kCount / 2);
        EXPECT_EQ(shared.HandlerCount(), kCount / 2);
        for (int32_t i = 0; i < kCount; ++i) {
            const auto u = static_cast<std::size_t>(i);
            if (events[u]) { EXPECT_TRUE(hub->ListsEvent(events[u].get())); }
            if (listeners[u]) { EXPECT_EQ(listeners[u]->EventCount(), 1); }
        }
        gLog.clear();
        Note note{nullptr, 'i'};
        shared.ExecuteImmediately(&note);
        EXPECT_EQ(gLog.size(), static_cast<std::size_t>(kCount / 2));
        // The hub goes before the rest of its events: they keep no handler.
        hub.reset();
        for (const auto& event : events) {
            if (event) { EXPECT_EQ(event->HandlerCount(), 0); }
        }
    }
}

// A receiver in more events than its inline room, one of them listed
// without a handler, disconnected while another receiver stays: it leaves
// every event, the other keeps its handlers in each, and the disconnected
// receiver connects again as a new one would.
TEST_F(EventTest, DisconnectAllLeavesEveryEventAndTheReceiverConnectsAgain) {
    constexpr int32_t kCount = 9;
    Listener one("1");
    Listener two("2");
    std::vector<std::unique_ptr<NoteEvent>> events;
    for (int32_t i = 0; i < kCount; ++i) {
        events.push_back(std::make_unique<NoteEvent>());
        events.back()->AddHandler(&one, &Listener::OnNote);
        events.back()->AddHandler(&two, &Listener::OnNote);
        events.back()->AddHandler(&one, &Listener::OnNoteWithResult);
    }
    NoteEvent listedOnly;
    one.AddEvent(&listedOnly);
    ASSERT_EQ(one.EventCount(), kCount + 1);
    one.DisconnectAll();
    EXPECT_EQ(one.EventCount(), 0);
    EXPECT_FALSE(one.ListsEvent(&listedOnly));
    Note note{nullptr, 'i'};
    for (const auto& event : events) {
        EXPECT_EQ(event->HandlerCount(), 1);
        EXPECT_TRUE(two.ListsEvent(event.get()));
        gLog.clear();
        event->ExecuteImmediately(&note);
        EXPECT_EQ(gLog, (Log{"2i"}));
    }
    EXPECT_EQ(two.EventCount(), kCount);
    events[3]->AddHandler(&one, &Listener::OnNote);
    EXPECT_EQ(one.EventCount(), 1);
    gLog.clear();
    events[3]->ExecuteImmediately(&note);
    EXPECT_EQ(gLog, (Log{"2i", "1i"}));
    events[3].reset();
    EXPECT_EQ(one.EventCount(), 0);
    EXPECT_EQ(two.EventCount(), kCount - 1);
}

TEST_F(EventTest, EventInTwoQueuesLeavesBothWhenDestroyed) {
    KEventQueue first, second;
    Listener one("1");
    {
        NoteEvent event;
        event.AddHandler(&one, &Listener::OnNote);
        Post(event, first, 'a');
        Post(event, second, 'b');
        EXPECT_EQ(first.CountOf(&event), 1);
        EXPECT_EQ(second.CountOf(&event), 1);
        EXPECT_EQ(one.EventCount(), 1);
    }
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(second.Count(), 0);
    EXPECT_EQ(one.EventCount(), 0);
    first.ExecutePendingEvents();
    second.ExecutePendingEvents();
    EXPECT_TRUE(gLog.empty());
}

TEST_F(EventTest, QueueDestroyedBeforeItsEvent) {
    Listener one("1");
    NoteEvent event;
    event.AddHandler(&one, &Listener::OnNote);
    {
        KEventQueue queue;
        Post(event, queue, 'a');
    }
    EXPECT_EQ(event.Queue(), nullptr);
    event.CancelPending();  // must not reach the destroyed queue
}

TEST_F(EventTest, HandlerDestroyingItsEventOrAnotherReceiverStopsThoseCalls) {
    Listener first("1"), last("3");
    auto middle = std::make_unique<Listener>("2");
    auto event = std::make_unique<NoteEvent>();
    first.action = [&](const Note&) {
        gLog.push_back("kill 2");
        middle.reset();
    };
    event->AddHandler(&first, &Listener::Act);
    event->AddHandler(middle.get(), &Listener::OnNote);
    event->AddHandler(&last, &Listener::OnNote);
    Note note{nullptr, 'i'};
    EXPECT_TRUE(event->ExecuteImmediately(&note));
    EXPECT_EQ(gLog, (Log{"kill 2", "3i"}));

    gLog.clear();
    Listener killer("k");
    killer.action = [&](const Note&) {
        gLog.push_back("kill event");
        event.reset();
    };
    NoteEvent* raw = event.get();
    raw->RemoveReceiver(&first);
    raw->RemoveReceiver(&last);
    raw->AddHandler(&killer, &Listener::Act);
    raw->AddHandler(&last, &Listener::OnNote);
    KEventQueue queue;
    Note posted{nullptr, 'q'};
    raw->Post(&queue, posted);
    raw->Post(&queue, posted);
    queue.ExecutePendingEvents();
    EXPECT_EQ(gLog, (Log{"kill event"}));
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(last.EventCount(), 0);
}

TEST_F(EventTest, OtherThreadsPostWhileTheOwnerDrains) {
    KEventQueue queue;
    std::atomic<int> received{0};
    Listener counter("c");
    counter.action = [&](const Note&) { received.fetch_add(1); };
    NoteEvent events[4];
    for (NoteEvent& e : events) e.AddHandler(&counter, &Listener::Act);
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                Note note{nullptr, 'x'};
                events[t].Post(&queue, note);
            }
        });
    while (received.load() < 2000) queue.ExecutePendingEvents();
    for (auto& th : posters) th.join();
    queue.ExecutePendingEvents();
    EXPECT_EQ(received.load(), 2000);
}

// An event nothing was ever attached to is torn down without the event lock
// (an instance makes tens of thousands of them); one that had a handler
// still waits for the lock, since another thread may be walking its lists.
TEST_F(EventTest, OnlyEventsThatWereLinkedWaitForTheLockWhenDestroyed) {
    Listener listener("l");
    auto fresh = std::make_unique<NoteEvent>();
    auto linked = std::make_unique<NoteEvent>();
    linked->AddHandler(&listener, &Listener::OnNote);
    linked->RemoveReceiver(&listener);
    EXPECT_FALSE(fresh->IsLinked());
    EXPECT_TRUE(linked->IsLinked());

    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        LockEvents();
        held = true;
        while (!release) std::this_thread::yield();
        UnlockEvents();
    });
    while (!held) std::this_thread::yield();
    auto destroyInThread = [](std::unique_ptr<NoteEvent>& event, std::atomic<bool>& gone) {
        return std::thread([&] {
            event.reset();
            gone = true;
        });
    };
    std::atomic<bool> freshGone{false};
    std::atomic<bool> linkedGone{false};
    std::thread first = destroyInThread(fresh, freshGone);
    std::thread second = destroyInThread(linked, linkedGone);
    for (int i = 0; i < 2000 && !freshGone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(freshGone.load());
    EXPECT_FALSE(linkedGone.load());
    release = true;
    holder.join();
    first.join();
    second.join();
    EXPECT_TRUE(linkedGone.load());
    EXPECT_EQ(listener.EventCount(), 0);
}
