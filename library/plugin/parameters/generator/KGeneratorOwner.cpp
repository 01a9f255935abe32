#include "plugin/parameters/generator/KGeneratorOwner.h"

#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"

void NotifyGenerator(KGeneratorOwner* generator, bool shapeMark) {
    if (generator == nullptr) return;
    generator->SetChangedMark(1);
    generator->SetShapeMark(shapeMark ? 1 : 0);
    KEvent<KEventPayload>& event = generator->ChangeEvent();
    KEventLockHold hold;
    if (event.HandlerCount() == 0 || event.PendingCount() != 0) return;
    KEventPayload payload{nullptr, generator};
    event.Post(&GetMainEventQueue(), payload);
}
