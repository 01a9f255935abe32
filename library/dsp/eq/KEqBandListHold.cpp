#include "dsp/eq/KEqBandListHold.h"

#include "core/errors/KException.h"
#include "dsp/eq/KEqShapeProcessor.h"

KEqBandListHold::KEqBandListHold(KEqShapeProcessor& eq, KEqBandAccess access)
    : eq_(eq), edit_(access == KEqBandAccess::Edit), hold_(eq.graph.BandListLock(), true, edit_) {
    if (hold_.Failed()) throw KException(KString("Could not acquire lock."), KException::General);
}

KEqBandListHold::~KEqBandListHold() {
    // Marked while the lock is still held: a rebuild that runs right after
    // the release finds the mark and the new values together.
    if (edit_) eq_.MarkSettingsChanged();
}
