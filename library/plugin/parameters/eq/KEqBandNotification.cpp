#include "plugin/parameters/eq/KEqBandNotification.h"

#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"
#include "dsp/eq/KEqShapeProcessor.h"

void NotifyEqOwner(KEqShapeProcessor* owner, KParameterBase* member) {
    if (owner == nullptr) return;
    owner->MarkSettingsChanged();
    KEventLockHold hold;
    if (owner->changedEvent.HandlerCount() == 0 || owner->changedEvent.PendingCount() != 0) return;
    KEventPayload payload{nullptr, member};
    owner->changedEvent.Post(&GetMainEventQueue(), payload);
}

void SnapEqBands(KEqShapeProcessor* owner) {
    if (owner == nullptr) return;
    for (int32_t i = 0; i < owner->BandPointCount(); ++i) owner->Band(i).SnapSmoothed();
}
