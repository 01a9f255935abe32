// A parameter's host rows and its events made on first use: the rows hear
// their events before the events' own handlers, a row that leaves (or is
// destroyed, or whose parameter is destroyed) during a call is not called
// again, and an event nobody connected answers as an empty one; the six
// events are made one by one, each by its own first handler, whichever comes
// first and from whichever thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/errors/KException.h"
#include "core/events/KEventLock.h"
#include "support/ParameterTestSupport.h"

namespace {

std::vector<std::string> gRowCalls;

class RowsParameter : public KParameter {};

// A row that records its calls and may do something to the list as it is
// called.
class RecordingRow : public KParameterRow {
public:
    explicit RecordingRow(std::string name) : name_(std::move(name)) {}
    void HearEdit(const KParameterEvent&) override { Heard("edit"); }
    void HearTouch(const KParameterTouch& touch) override { Heard("touch" + std::to_string(touch.state)); }
    void HearAutomationSync(const KParameterEvent&) override { Heard("sync"); }
    void HearHostChange(const KParameterEvent&) override { Heard("host"); }

    RecordingRow* disconnect = nullptr;
    std::unique_ptr<RowsParameter>* destroy = nullptr;
    bool fail = false;

private:
    void Heard(const std::string& what) {
        gRowCalls.push_back(name_ + ":" + what);
        if (disconnect != nullptr) KParameterRows::Disconnect(*disconnect);
        if (destroy != nullptr) destroy->reset();
        if (fail) throw KException(KString("row failed"));
    }
    std::string name_;
};

class RowsHandler : public KEventReceiver {
public:
    void On(const KParameterEvent&) { gRowCalls.push_back("handler"); }
    void OnTouch(const KParameterTouch&) { gRowCalls.push_back("handler"); }
};

// A handler that only counts (safe from several threads at once).
class CountingHandler : public KEventReceiver {
public:
    void On(const KParameterEvent&) { ++calls; }
    void OnTouch(const KParameterTouch&) { ++calls; }
    std::atomic<int> calls{0};
};

// The six events by number: add a handler, count its handlers, run it.
struct SixEvents {
    static constexpr int kCount = 6;
    static void Add(RowsParameter& p, int event, CountingHandler& h) {
        switch (event) {
        case 0: p.OnChangeDeferred().AddHandler(&h, &CountingHandler::On); break;
        case 1: p.OnChange().AddHandler(&h, &CountingHandler::On); break;
        case 2: p.OnEdit().AddHandler(&h, &CountingHandler::On); break;
        case 3: p.OnHostChange().AddHandler(&h, &CountingHandler::On); break;
        case 4: p.OnAutomationSync().AddHandler(&h, &CountingHandler::On); break;
        default: p.OnTouch().AddHandler(&h, &CountingHandler::OnTouch); break;
        }
    }
    static int32_t Count(RowsParameter& p, int event) {
        switch (event) {
        case 0: return p.OnChangeDeferred().HandlerCount();
        case 1: return p.OnChange().HandlerCount();
        case 2: return p.OnEdit().HandlerCount();
        case 3: return p.OnHostChange().HandlerCount();
        case 4: return p.OnAutomationSync().HandlerCount();
        default: return p.OnTouch().HandlerCount();
        }
    }
    static bool Run(RowsParameter& p, int event) {
        KParameterEvent payload{nullptr, &p, 0};
        switch (event) {
        case 0: return p.OnChangeDeferred().ExecuteImmediately(&payload);
        case 1: return p.OnChange().ExecuteImmediately(&payload);
        case 2: return p.OnEdit().ExecuteImmediately(&payload);
        case 3: return p.OnHostChange().ExecuteImmediately(&payload);
        case 4: return p.OnAutomationSync().ExecuteImmediately(&payload);
        default: return p.OnTouch().ExecuteImmediately(nullptr);
        }
    }
};

constexpr uint8_t kHearsAll = KParameterRow::kHearsEdit | KParameterRow::kHearsTouch |
                              KParameterRow::kHearsAutomationSync | KParameterRow::kHearsHostChange;

class ParameterRows : public ::testing::Test {
protected:
    void SetUp() override { gRowCalls.clear(); }
};

TEST_F(ParameterRows, EachEventCallsTheRowsThatHearItInOrderThenItsHandlers) {
    RowsParameter p;
    RecordingRow a("a"), b("b"), c("c");
    p.HostRows().Connect(a, kHearsAll);
    p.HostRows().Connect(b, KParameterRow::kHearsEdit | KParameterRow::kHearsTouch);
    RowsHandler handler;
    p.OnEdit().AddHandler(&handler, &RowsHandler::On);
    p.HostRows().Connect(c, kHearsAll);
    const KParameterEvent payload{nullptr, &p, 0};
    EXPECT_TRUE(p.OnEdit().ExecuteImmediately(&payload));
    EXPECT_EQ(gRowCalls, (std::vector<std::string>{"a:edit", "b:edit", "c:edit", "handler"}));
    gRowCalls.clear();
    EXPECT_TRUE(p.OnHostChange().ExecuteImmediately(nullptr));
    EXPECT_TRUE(p.OnAutomationSync().ExecuteImmediately(&payload));
    const KParameterTouch touch{nullptr, &p, nullptr, 3, 0};
    EXPECT_TRUE(p.OnTouch().ExecuteImmediately(&touch));
    EXPECT_EQ(gRowCalls,
              (std::vector<std::string>{"a:host", "c:host", "a:sync", "c:sync", "a:touch3", "b:touch3", "c:touch3"}));
    EXPECT_EQ(p.OnEdit().HandlerCount(), 4);
    EXPECT_EQ(p.OnHostChange().HandlerCount(), 2);
    // A row connected again leaves its old place and hears what it is told now.
    p.HostRows().Connect(a, KParameterRow::kHearsEdit);
    gRowCalls.clear();
    p.OnEdit().ExecuteImmediately(&payload);
    p.OnHostChange().ExecuteImmediately(&payload);
    EXPECT_EQ(gRowCalls, (std::vector<std::string>{"b:edit", "c:edit", "a:edit", "handler", "c:host"}));
}

TEST_F(ParameterRows, ARowLeavesWhenEitherSideIsDestroyed) {
    auto p = std::make_unique<RowsParameter>();
    RecordingRow kept("kept");
    {
        RecordingRow gone("gone");
        p->HostRows().Connect(gone, kHearsAll);
        p->HostRows().Connect(kept, kHearsAll);
    }
    EXPECT_EQ(p->OnEdit().HandlerCount(), 1);
    p->OnEdit().ExecuteImmediately(nullptr);
    EXPECT_EQ(gRowCalls, (std::vector<std::string>{"kept:edit"}));
    p.reset();
    EXPECT_FALSE(kept.IsConnected());
    // An event with neither rows nor handlers calls nothing.
    RowsParameter empty;
    EXPECT_FALSE(empty.OnEdit().ExecuteImmediately(nullptr));
    EXPECT_EQ(empty.OnTouch().HandlerCount(), 0);
}

TEST_F(ParameterRows, ACallThatDisconnectsAFollowingRowOrFailsGoesOn) {
    RowsParameter p;
    RecordingRow a("a"), b("b"), c("c");
    p.HostRows().Connect(a, kHearsAll);
    p.HostRows().Connect(b, kHearsAll);
    p.HostRows().Connect(c, kHearsAll);
    a.disconnect = &b;
    a.fail = true;
    // The failing row does not count as returning; c does.
    EXPECT_TRUE(p.OnEdit().ExecuteImmediately(nullptr));
    EXPECT_EQ(gRowCalls, (std::vector<std::string>{"a:edit", "c:edit"}));
    EXPECT_FALSE(b.IsConnected());
}

TEST_F(ParameterRows, ARowThatDestroysItsParameterEndsTheCall) {
    auto p = std::make_unique<RowsParameter>();
    RecordingRow a("a"), b("b");
    RowsHandler handler;
    p->HostRows().Connect(a, kHearsAll);
    p->HostRows().Connect(b, kHearsAll);
    p->OnEdit().AddHandler(&handler, &RowsHandler::On);
    a.destroy = &p;
    EXPECT_TRUE(p->OnEdit().ExecuteImmediately(nullptr));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(gRowCalls, (std::vector<std::string>{"a:edit"}));
    EXPECT_FALSE(b.IsConnected());
}

TEST_F(ParameterRows, AnEventIsMadeByItsFirstHandler) {
    RowsParameter p;
    EXPECT_EQ(p.OnChange().Get(), nullptr);
    KParameterEvent payload{nullptr, &p, 0};
    EXPECT_FALSE(p.OnChange().ExecuteImmediately(&payload));
    EXPECT_FALSE(p.OnChangeDeferred().Post(&GetMainEventQueue(), payload));
    EXPECT_EQ(p.OnChangeDeferred().PendingCount(), 0);
    RowsHandler handler;
    p.OnChange().AddHandlerOnce(&handler, &RowsHandler::On);
    p.OnChange().AddHandlerOnce(&handler, &RowsHandler::On);
    ASSERT_NE(p.OnChange().Get(), nullptr);
    EXPECT_EQ(p.OnChange().HandlerCount(), 1);
    EXPECT_EQ(p.OnChange().HandlerCountHint(), 1);
    EXPECT_TRUE(p.OnChange().ExecuteImmediately(&payload));
    EXPECT_EQ(gRowCalls, (std::vector<std::string>{"handler"}));
    // Destroying the handler's receiver empties the made event.
    {
        RowsHandler brief;
        p.OnChangeDeferred().AddHandler(&brief, &RowsHandler::On);
        EXPECT_TRUE(p.OnChangeDeferred().Post(&GetMainEventQueue(), payload));
        EXPECT_EQ(p.OnChangeDeferred().PendingCount(), 1);
    }
    EXPECT_EQ(p.OnChangeDeferred().HandlerCount(), 0);
    RunMainQueue();
    EXPECT_EQ(gRowCalls, (std::vector<std::string>{"handler"}));
}

// A handler on one event makes that event and no other: the rest answer as
// empty ones, and handlers of the one never run for another.
TEST_F(ParameterRows, EachOfTheSixEventsIsMadeOnlyByItsOwnFirstHandler) {
    for (int made = 0; made < SixEvents::kCount; ++made) {
        RowsParameter p;
        CountingHandler h;
        SixEvents::Add(p, made, h);
        EXPECT_EQ(p.OnChangeDeferred().Get() != nullptr, made == 0) << made;
        EXPECT_EQ(p.OnChange().Get() != nullptr, made == 1) << made;
        for (int event = 0; event < SixEvents::kCount; ++event) {
            EXPECT_EQ(SixEvents::Count(p, event), event == made ? 1 : 0) << made << " " << event;
            EXPECT_EQ(SixEvents::Run(p, event), event == made) << made << " " << event;
        }
        EXPECT_EQ(h.calls.load(), 1) << made;
    }
}

// Two threads adding the first handlers of two events of a fresh parameter
// at once: both handlers are kept, whichever thread makes the events' set.
TEST_F(ParameterRows, FirstHandlersAddedFromTwoThreadsAtOnceAreBothKept) {
    // As in a host: the framework's globals lock the event system's lists.
    const bool wasLocking = IsEventLockingEnabled();
    SetEventLockingEnabled(true);
    for (int round = 0; round < 2000; ++round) {
        const int first = round % SixEvents::kCount;
        // Every pair of two different events, many times over.
        const int second = (first + 1 + (round / SixEvents::kCount) % (SixEvents::kCount - 1)) % SixEvents::kCount;
        RowsParameter p;
        CountingHandler a, b;
        // Both threads wait at the start line, so that the two adds meet.
        std::atomic<int> ready{0};
        const auto add = [&](int event, CountingHandler& h) {
            ready.fetch_add(1);
            while (ready.load() < 2) {}
            SixEvents::Add(p, event, h);
        };
        std::thread one(add, first, std::ref(a));
        std::thread two(add, second, std::ref(b));
        one.join();
        two.join();
        ASSERT_EQ(SixEvents::Count(p, first), 1) << round;
        ASSERT_EQ(SixEvents::Count(p, second), 1) << round;
        SixEvents::Run(p, first);
        SixEvents::Run(p, second);
        ASSERT_EQ(a.calls.load(), 1) << round;
        ASSERT_EQ(b.calls.load(), 1) << round;
    }
    SetEventLockingEnabled(wasLocking);
}

}  // namespace
