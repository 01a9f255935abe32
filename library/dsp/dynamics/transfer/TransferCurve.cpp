#include "dsp/dynamics/transfer/TransferCurve.h"

#include <cmath>
#include <vector>

#include "dsp/envelopes/KEnvelope.h"

namespace {

void AppendTransferPoints(const std::vector<KTransferPoint>& points, KEnvelope& curve) {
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
}

// The points the envelope keeps of a rising list: neighbours within 1e-10 in
// both x and y count once (the envelope's duplicate rule). False when the
// list does not rise, so the envelope's sort would have to reorder it.
bool CountKeptPoints(const std::vector<KTransferPoint>& points, int32_t& kept) {
    kept = points.empty() ? 0 : 1;
    for (size_t i = 1; i < points.size(); ++i) {
        const KTransferPoint& prev = points[i - 1];
        const KTransferPoint& p = points[i];
        if (std::fabs(p.x - prev.x) < 1e-10 && std::fabs(p.y - prev.y) < 1e-10) continue;
        if (!(p.x > prev.x)) return false;
        ++kept;
    }
    return true;
}

bool IsRepeat(const std::vector<KTransferPoint>& points, size_t i) {
    return i > 0 && std::fabs(points[i].x - points[i - 1].x) < 1e-10 &&
           std::fabs(points[i].y - points[i - 1].y) < 1e-10;
}

}  // namespace

double BuildTransferCurve(const KTransferProcessor* processors, int32_t count, const KTransferLimit* limit,
                          KEnvelope& curve, double topX, bool extend) {
    KTransferScratch scratch;
    const double smallest = BuildTransferRecords(processors, count, limit, topX, scratch.records);
    TransferRecordsToPoints(scratch.records, extend, scratch.points);
    AppendTransferPoints(scratch.points, curve);
    return smallest;
}

double RebuildTransferCurve(const KTransferProcessor* processors, int32_t count, const KTransferLimit* limit,
                            KEnvelope& curve, double topX, bool extend, KTransferScratch& scratch) {
    const double smallest = BuildTransferRecords(processors, count, limit, topX, scratch.records);
    TransferRecordsToPoints(scratch.records, extend, scratch.points);
    int32_t kept = 0;
    if (CountKeptPoints(scratch.points, kept) && kept == curve.GetPointCount() && kept > 0) {
        int32_t j = 0;
        for (size_t i = 0; i < scratch.points.size(); ++i) {
            if (IsRepeat(scratch.points, i)) continue;
            const KTransferPoint& t = scratch.points[i];
            KEnvelopePoint& p = curve.GetPoint(j);
            p = KEnvelopePoint(t.x, t.y, 0.0);
            if (j == 0) {
                p.flags &= ~static_cast<uint32_t>(kEnvelopePointFixed | kEnvelopePointProtected);
            } else {
                p.smoothLeft = t.smoothing;
                p.smoothRight = t.smoothing;
            }
            ++j;
        }
        curve.GetPoint(0).flags |= kEnvelopePointFixed;
        curve.GetPoint(kept - 1).flags |= kEnvelopePointFixed;
    } else {
        curve.FreePoints();
        AppendTransferPoints(scratch.points, curve);
    }
    curve.AdvanceChangeCounter();
    return smallest;
}
