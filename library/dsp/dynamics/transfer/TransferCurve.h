#pragma once
// Builds a dynamics module's transfer curve (input level to output level,
// linear values) into an envelope from its compressor and expander processors.
#include <cstdint>

#include <cstddef>
#include <vector>

#include "dsp/dynamics/transfer/TransferCurveRecords.h"

class KEnvelope;

// Appends the curve's points to curve, sorts them, drops repeats and fixes
// the first and last point; returns the smallest threshold of the processors
// (1.7e308 without any). topX is the top point in dB; extend continues the
// last piece to +64 dB.
double BuildTransferCurve(const KTransferProcessor* processors, int32_t count, const KTransferLimit* limit,
                          KEnvelope& curve, double topX, bool extend);

// Working storage of RebuildTransferCurve, reserved once so that rebuilding
// a curve of up to kReserved processors makes no heap call.
struct KTransferScratch {
    static constexpr std::size_t kReserved = 16;
    KTransferScratch() {
        records.reserve(kReserved);
        points.reserve(kReserved);
    }
    std::vector<KTransferRecord> records;
    std::vector<KTransferPoint> points;
};

// Replaces curve's points by the transfer curve, as BuildTransferCurve on an
// empty curve gives them. When the curve already holds as many points as the
// new curve and those come in rising x, the points are rewritten in place
// (no heap call: a moving threshold or ratio on the audio thread); otherwise
// the points are rebuilt. Advances the curve's change counter.
double RebuildTransferCurve(const KTransferProcessor* processors, int32_t count, const KTransferLimit* limit,
                            KEnvelope& curve, double topX, bool extend, KTransferScratch& scratch);
