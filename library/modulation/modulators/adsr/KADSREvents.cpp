// The envelope's events: the values' events fired on the settings side, and
// the common change and tempo events, marked due wherever their cause
// happened and posted from the GUI side.
#include "core/errors/KGuard.h"
#include "core/events/KEventLock.h"
#include "modulation/modulators/adsr/KADSR.h"

void KADSR::FireValueEvents() {
    KEventPayload payload{nullptr, this};
    for (int32_t i = 0; i < kValueCount; ++i) events_[static_cast<size_t>(i)].ExecuteImmediately(&payload);
}

void KADSR::PostPendingEvents(KEventQueue* queue) {
    KGuardedVoid("KADSR::PostPendingEvents", [&] {
        auto post = [&](std::atomic<bool>& due, KEvent<KEventPayload>& event) {
            if (!due.exchange(false, std::memory_order_relaxed)) return;
            KEventLockHold hold;
            if (event.HandlerCount() == 0 || event.PendingCount() != 0) return;
            KEventPayload payload{nullptr, this};
            event.Post(queue, payload);
        };
        post(changeDue_, ChangeEvent());
        post(tempoDue_, TempoEvent());
    });
}
