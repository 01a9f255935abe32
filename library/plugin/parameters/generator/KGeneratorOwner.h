#pragma once
// What the generator's parameters need of the signal generator that owns them:
// a changed mark, a shape mark (set: the custom-shape table is recomputed at
// the next update), a change event, and two operations. The signal generator
// implements it; its parameter set points its parameters at it when it
// defines them.
#include <cstdint>

#include "core/events/KEvent.h"

class KGeneratorOwner {
public:
    // Copies the generator's second shape state over the first.
    virtual void SyncShapeCopies() = 0;
    // Recomputes the shape table from the custom shape at once.
    virtual void UpdateShapeTable() = 0;

    uint8_t GetChangedMark() const { return changedMark_; }
    void SetChangedMark(uint8_t mark) { changedMark_ = mark; }
    uint8_t GetShapeMark() const { return shapeMark_; }
    void SetShapeMark(uint8_t mark) { shapeMark_ = mark; }
    KEvent<KEventPayload>& ChangeEvent() { return changeEvent_; }

protected:
    ~KGeneratorOwner() = default;

private:
    uint8_t changedMark_ = 0;
    uint8_t shapeMark_ = 0;
    KEvent<KEventPayload> changeEvent_;
};

// Sets the changed mark, sets the shape mark to shapeMark (so a later
// non-shape change clears a mark an earlier one set) and posts one
// notification {0, generator} on the change event unless one is pending.
void NotifyGenerator(KGeneratorOwner* generator, bool shapeMark);
