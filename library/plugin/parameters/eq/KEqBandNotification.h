#pragma once
// What a band parameter tells the band EQ that owns it. A change sets the
// EQ's settings-changed mark and posts one deferred notification on its change
// event (none while one is pending, so any number of changes between two GUI
// timer runs give one); a snap makes every band's smoothed frequency, gain and
// Q jump to their targets, so the next block starts without gliding.
class KEqShapeProcessor;
class KParameterBase;

void NotifyEqOwner(KEqShapeProcessor* owner, KParameterBase* member);
void SnapEqBands(KEqShapeProcessor* owner);
