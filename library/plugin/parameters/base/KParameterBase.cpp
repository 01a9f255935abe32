#include "plugin/parameters/base/KParameterBase.h"

#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"
#include "core/threads/KAudioBlockThread.h"
#include "plugin/parameters/base/KParameterOwner.h"

KParameterBase::~KParameterBase() { LeaveLateList(); }

void KParameterBase::NotifyChanged(double) {
    MarkOwnerOfChange();
    RunChangeHandlers();
}

void KParameterBase::MarkOwnerOfChange() {
    // Also for the settings that need no recompute: blocks read them too.
    StampOwner();
    if (HasFlagA(kMarksOwnerChanged) && owner_ != nullptr) owner_->MarkParametersChanged();
}

bool KParameterBase::SetNormalizedValue(double) {
    PostDeferredChange();
    return true;
}

void KParameterBase::PostDeferredChange() {
    // Every kind's SetNormalizedValue comes here after storing the value.
    StampOwner();
    // Nothing listens (no editor open): known without the lock.
    if (OnChangeDeferred().HandlerCountHint() == 0) return;
    // Inside an audio block the change never touches the lock or the queue
    // (whose list could grow on the heap): the next drain posts it.
    if (InAudioBlock()) {
        RequestLatePost(GetMainEventQueue());
        return;
    }
    KEventLockTry hold;
    if (!hold.Acquired()) {
        RequestLatePost(GetMainEventQueue());
        return;
    }
    PostDeferredChangeHeld();
}

void KParameterBase::PostDeferredChangeHeld() {
    if (OnChangeDeferred().HandlerCount() == 0 || OnChangeDeferred().PendingCount() != 0) return;
    KParameterEvent payload = Payload();
    OnChangeDeferred().Post(&GetMainEventQueue(), payload);
}
