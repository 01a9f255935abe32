#pragma once
// Builds a dynamics module's transfer curve (input level to output level,
// linear values) into an envelope from its compressor and expander processors.
#include <cstdint>

#include "dsp/dynamics/TransferCurveRecords.h"

class KEnvelope;

// Appends the curve's points to curve, sorts them, drops repeats and fixes
// the first and last point; returns the smallest threshold of the processors
// (1.7e308 without any). topX is the top point in dB; extend continues the
// last piece to +64 dB.
double BuildTransferCurve(const KTransferProcessor* processors, int32_t count, const KTransferLimit* limit,
                          KEnvelope& curve, double topX, bool extend);
