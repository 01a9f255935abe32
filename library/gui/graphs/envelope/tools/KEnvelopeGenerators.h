#pragma once
// Envelopes built from other material: a formula of x, the level of a
// sample, a step sequence. Each replaces every point of the envelope under
// its lock (exclusive) and ends with the envelope's Changed.
#include "core/text/strings/KString.h"

#include <cstdint>

class KAudioSample;
class KEnvelope;

// count points (2..256) spread evenly over the X range, each Y the
// formula's value at its X clamped into the Y range. A value that is not a
// number gives no point, so nothing non-finite reaches the curve. A formula
// that does not parse throws "Expression couldn't be parsed. Please check
// your syntax." and leaves the envelope as it was. Returns the point count.
int32_t BuildEnvelopeFromExpression(KEnvelope& envelope, const KString& formula, int32_t count);

// One point per window of detail seconds between start and end (seconds) of
// the sample's first channel, its Y the window's peak, scaled so that the
// loudest window reaches the top of the Y range. Nothing happens for a
// sample without audio. Returns the point count.
int32_t BuildEnvelopeFromSampleLevel(KEnvelope& envelope, const KAudioSample& sample, double start, double end,
                                     double detail);

// count + 1 stairs points over the X range, the last repeating the last
// step; the first and last points keep the X-fixed bit of the envelope's
// old first and last points. count is kept in 1..32.
void BuildEnvelopeFromSteps(KEnvelope& envelope, int32_t count, const double* values);
