#pragma once
// The decibel form of a dynamics module's transfer curve: a chain of straight
// pieces between -140 dB (silence) and a top point, built from compressor and
// expander processors, and its conversion to linear curve points whose
// smoothing widths carry the knees. BuildTransferCurve (TransferCurve.h)
// turns them into an envelope.
#include <cstdint>
#include <vector>

struct KTransferProcessor {
    double threshold = 1.0;  // linear
    double ratio = 1.0;      // negative when inverted; 1.7e308 for infinite
    double knee = 0.0;       // smoothing width of this threshold's point
    double range = 96.0;     // dB; 96 means no range
    uint8_t compressor = 1;  // 0 expander
};

// A limit record (level, width, distance in dB, level value).
struct KTransferLimit {
    double level = 1.0;
    double width = 0.0;
    double distance = 0.0;
    double value = 1.0;
};

// One piece: it starts at x (dB) with output y (dB) and rises with slope 1/b;
// a > 0 marks an expander threshold with slope a below it; c is the knee, d
// the range in dB.
struct KTransferRecord {
    double x;
    double a;
    double b;
    double c;
    double d;
    double y;
};

struct KTransferPoint {
    double x;          // linear input level
    double y;          // linear output level
    double smoothing;  // both smoothing widths of the point
};

inline constexpr double kTransferInfinite = 1.7e308;
inline constexpr double kTransferSilence = -140.0;

// Builds the records and returns the smallest threshold (1.7e308 without processors).
double BuildTransferRecords(const KTransferProcessor* processors, int32_t count, const KTransferLimit* limit,
                            double topX, std::vector<KTransferRecord>& records);

// The curve points of the records: (0, 0) first, then one per record, then
// (with extend) the last piece continued to +64 dB. Not yet sorted.
void TransferRecordsToPoints(const std::vector<KTransferRecord>& records, bool extend,
                             std::vector<KTransferPoint>& points);
