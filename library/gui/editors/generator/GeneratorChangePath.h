#pragma once
// The path by which an edit made in a signal generator's editor or in one of
// its windows reaches the generator, its owner and whoever holds the editor.
// An owned generator that is assignable is only marked changed and its
// change event posted (at most one pending): the owner brings it up to date
// when the event runs. Any other generator syncs its copies and renders at
// once. Then the editor repaints and its own change event runs. GUI thread.
#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "modulation/generator/KGeneratorEditorHooks.h"

#include <cstdint>

class KControl;
class KSignalGenerator;
struct KControlEventArgs;

// Runs the control's change event now with {no queue, the control}; true
// when a handler ran (a handler's KException counts as not run).
bool ExecuteOnChange(KControl& control);

// The generator's share of the path: posts to the owner, or syncs and updates.
void ApplyGeneratorEdit(KSignalGenerator& generator);

// The whole path: ApplyGeneratorEdit, then the editor is invalidated and its
// change event runs.
void OnGeneratorSettingsChanged(KSignalGenerator& generator, KControl& editor);

// Carries a control's change into one of the generator's setting events: a
// payload that names a queue is posted there, any other runs the event at
// once, with the control as sender and the given index.
class KGeneratorEditForwarder : public KEventReceiver {
public:
    KGeneratorEditForwarder(KEvent<KGeneratorEditArgs>& target, int32_t index) : target_(&target), index_(index) {}
    int32_t OnChange(const KControlEventArgs& args);

private:
    KEvent<KGeneratorEditArgs>* target_;
    int32_t index_;
};
