#pragma once
// The check that an object which receives events leaves them when it goes:
// a receiver of type T (made from args) handles an event, then is destroyed
// with a payload of that event still queued; the event keeps working, and
// running the queue calls nothing (under AddressSanitizer: touches nothing
// freed).
#include "core/events/KEvent.h"
#include "core/events/KEventQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace testsupport {

template <class T, class... Args>
void ExpectReceiverLeavesItsEvents(Args&&... args) {
    struct Listening : T {
        explicit Listening(Args&&... a) : T(std::forward<Args>(a)...) {}
        void On(const KEventPayload&) { ++calls; }
        int calls = 0;
    };
    KEventQueue queue;
    KEvent<KEventPayload> event;
    auto receiver = std::make_unique<Listening>(std::forward<Args>(args)...);
    event.AddHandler(receiver.get(), &Listening::On);
    KEventPayload payload{nullptr, nullptr};
    event.ExecuteImmediately(&payload);
    EXPECT_EQ(receiver->calls, 1);
    ASSERT_TRUE(event.Post(&queue, payload));
    receiver.reset();
    EXPECT_EQ(event.HandlerCount(), 0);
    queue.ExecutePendingEvents();
    EXPECT_FALSE(event.ExecuteImmediately(&payload));
}

}  // namespace testsupport
