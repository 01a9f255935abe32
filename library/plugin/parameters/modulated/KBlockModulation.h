#pragma once
// KBlockModulation: what a module's block code asks of a continuous
// parameter's modulation object. The object is the parameter's attachment
// (KParameterDouble::SetAttachment); the modulation settings implement this
// interface so that modules can read them without depending on the
// modulation area. Positions are normalised (0..1, after the value curve).
//
// Audio thread: every operation but Store runs there; none may allocate,
// lock or call the system.
#include <cstdint>

#include "plugin/parameters/base/KParameterAttachment.h"

class KBlockModulation : public KParameterAttachment {
public:
    // Switched off: the parameter behaves as if it had no modulation.
    virtual bool IsSwitchedOff() const = 0;
    virtual int32_t GetLinkCount() const = 0;
    // Its own source is enabled, deep enough to matter and allowed to run.
    virtual bool IsOwnSourceActive() const = 0;
    // False while the own source is active; true when every linked source idles.
    virtual bool AreAllSourcesIdle() const = 0;
    // One position moved by the modulation at the block start.
    // Not const: evaluating may advance the object's per-block state.
    virtual double ModulatePosition(double position) = 0;
    // count positions moved in place, sample by sample.
    virtual void ModulatePositions(float* positions, int32_t count) = 0;
};
