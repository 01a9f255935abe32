#include "dsp/dynamics/TransferCurve.h"

#include <vector>

#include "dsp/envelopes/KEnvelope.h"

double BuildTransferCurve(const KTransferProcessor* processors, int32_t count, const KTransferLimit* limit,
                          KEnvelope& curve, double topX, bool extend) {
    std::vector<KTransferRecord> records;
    const double smallest = BuildTransferRecords(processors, count, limit, topX, records);
    std::vector<KTransferPoint> points;
    TransferRecordsToPoints(records, extend, points);
    for (size_t i = 0; i < points.size(); ++i) {
        KEnvelopePoint& p = curve.AddPoint(KEnvelopePoint(points[i].x, points[i].y, 0.0));
        if (i == 0) {
            p.flags &= ~static_cast<uint32_t>(kEnvelopePointFixed | kEnvelopePointProtected);
        } else {
            p.smoothLeft = points[i].smoothing;
            p.smoothRight = points[i].smoothing;
        }
    }
    curve.SortPoints();
    curve.RemoveDuplicatePoints();
    const int32_t n = curve.GetPointCount();
    if (n > 0) {
        curve.GetPoint(0).flags |= kEnvelopePointFixed;
        curve.GetPoint(n - 1).flags |= kEnvelopePointFixed;
    }
    return smallest;
}
