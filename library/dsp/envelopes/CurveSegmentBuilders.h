#pragma once
// Builders of the segment between two envelope points, by the first point's
// curve type.
#include "dsp/envelopes/CurveSegment.h"

struct KEnvelopePoint;

// The curved segment of types 0 to 5 from p0 to p1, shaped by p0.
CurveSegment MakeCurvedSegment(const KEnvelopePoint& p0, const KEnvelopePoint& p1);
// The count segment of types 8 to 12 from p0 to p1, shaped by p0 (a
// staircase of one step or less is a constant at p0's y).
CurveSegment MakeCountSegment(const KEnvelopePoint& p0, const KEnvelopePoint& p1);
