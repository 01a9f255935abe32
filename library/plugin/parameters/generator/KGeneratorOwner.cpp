#include "plugin/parameters/generator/KGeneratorOwner.h"

#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"

void NotifyGenerator(KGeneratorOwner* generator, bool shapeMark) {
    if (generator == nullptr) return;
    generator->changedMark = 1;
    generator->shapeMark = shapeMark ? 1 : 0;
    KEventLockHold hold;
    if (generator->changeEvent.HandlerCount() == 0 || generator->changeEvent.PendingCount() != 0) return;
    KEventPayload payload{nullptr, generator};
    generator->changeEvent.Post(&GetMainEventQueue(), payload);
}
