#include "dsp/envelopes/KEnvelopeEvaluator.h"

#include "core/containers/KEnvelopePointSort.h"
#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "dsp/envelopes/CountSegments.h"
#include "dsp/envelopes/CurveSegmentBuilders.h"
#include "dsp/envelopes/CurvedSegments.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/envelopes/KEnvelope.h"

#include <cmath>

namespace {

constexpr double kOpenEnd = CurveSegment::kOpenEnd;

// The capacity for count records filled at once: inline up to 8, else the
// next power of two.
int32_t FittedEvaluatorCapacity(int32_t count) { return kcontainer::ShrunkCapacity(count, 8); }

}  // namespace

// ---- KEnvelope's evaluation operations ----

bool KEnvelope::Evaluate(KEnvelopeEvaluator& evaluator, bool useLivePoints, bool force) const {
    KLockGuard guard = KLockGuard::LockIfPresent(lock_, true, false);
    evaluator.cursorSegment = 0;
    evaluator.cursorX = minX;
    evaluator.minX = minX;
    evaluator.maxX = maxX;
    if (!force && changeCounter_ != 0 && changeCounter_ == evaluator.builtCounter_ && evaluator.builtEnvelope_ == this)
        return false;
    try {
        evaluator.Build(*this, useLivePoints);
    } catch (...) {
        // The counter was recorded before the build failed; a half-built
        // list must never be taken for a current one.
        evaluator.MarkNeverBuilt(*this);
        throw;
    }
    return true;
}

double KEnvelope::GetValueAt(double x) const {
    KEnvelopeEvaluator evaluator;
    Evaluate(evaluator, false, false);
    return evaluator.ValueFromStart(x);
}

// ---- KEnvelopeEvaluator ----

void KEnvelopeEvaluator::Clear() {
    keptRoom_.reset();
    segments_.Clear(true, true);
    runSegment_ = -1;
}

void KEnvelopeEvaluator::Reset() {
    Clear();
    builtCounter_ = -1;
    builtEnvelope_ = nullptr;
}

void KEnvelopeEvaluator::CopyFrom(const KEnvelopeEvaluator& other) {
    if (&other == this) return;
    cursorX = other.cursorX;
    cursorSegment = other.cursorSegment;
    minX = other.minX;
    maxX = other.maxX;
    zeroFromX = other.zeroFromX;
    const int32_t n = other.segments_.Count();
    segments_.Clear(true, false);
    if (segments_.Capacity() < n) segments_.Resize(FittedEvaluatorCapacity(n));
    kcontainer::MoveBytes(segments_.Data(), other.segments_.Data(), n);
    segments_.SetRawCount(n);
    runSegment_ = -1;
    builtCounter_ = -1;
    builtEnvelope_ = nullptr;
}

void KEnvelopeEvaluator::MarkNeverBuilt(const KEnvelope& envelope) {
    builtCounter_ = -1;
    builtEnvelope_ = nullptr;
    // Leave a complete one-segment list behind, so that a caller that renders
    // anyway reads the middle of the range instead of a partial list.
    segments_.Clear(true, false);
    runSegment_ = -1;
    AddSegment(CurveSegmentConstant(kOpenEnd, (envelope.minY + envelope.maxY) / 2.0));
    zeroFromX = kNeverZero;
}

int32_t KEnvelopeEvaluator::LocateSegment(double x) {
    const int32_t n = segments_.Count();
    if (n == 0) return -1;
    int32_t s = cursorSegment;
    if (s < 0) s = 0;
    if (s > n - 1) s = n - 1;
    while (s > 0 && x < segments_[s - 1].End()) --s;
    while (s < n - 1 && x >= segments_[s].End()) ++s;
    cursorSegment = s;
    return s;
}

double KEnvelopeEvaluator::ValueAt(double x) {
    const int32_t s = LocateSegment(x);
    return s < 0 ? 0.0 : segments_[s].Value(x);
}

double KEnvelopeEvaluator::ValueFromStart(double x) const {
    const int32_t n = segments_.Count();
    if (n == 0) return 0.0;
    int32_t s = 0;
    while (s < n - 1 && x >= segments_[s].End()) ++s;
    return segments_[s].Value(x);
}

void KEnvelopeEvaluator::Build(const KEnvelope& envelope, bool useLivePoints) {
    builtCounter_ = envelope.GetChangeCounter();
    builtEnvelope_ = &envelope;
    segments_.Clear(true, false);
    runSegment_ = -1;
    const int32_t n = envelope.GetPointCount();
    BuildRoom stackRoom;
    if (n > kStackBuildPoints && keptRoom_ == nullptr) keptRoom_ = std::make_unique<BuildRoom>();
    BuildRoom& room = n > kStackBuildPoints ? *keptRoom_ : stackRoom;
    KAlignedArray<KEnvelopePoint, 8>& points = room.points;
    KAlignedArray<SmoothingEntry, 8>& smoothing = room.smoothing;
    smoothing.Clear(true, false);
    if (smoothing.Capacity() != 2 * n) smoothing.Resize(2 * n);

    if (n < 2) {
        const double value = n == 0 ? (envelope.minY + envelope.maxY) / 2.0 : envelope.GetPoint(0).y;
        AddSegment(CurveSegmentConstant(kOpenEnd, value));
        zeroFromX = std::fabs(value) < 1e-10 ? -kOpenEnd : kNeverZero;
        return;
    }

    // The points as of this build, whole, in list order.
    points.Clear(true, false);
    if (points.Capacity() < n) points.Resize(FittedEvaluatorCapacity(n));
    for (int32_t i = 0; i < n; ++i) points.Data()[i] = envelope.GetPoint(i);
    points.SetRawCount(n);

    if (!useLivePoints && envelope.IsHostParameterMode()) {
        // The host parameters move x, y, curvature and the widths; type,
        // flags and the horizontal curvature stay the live ones.
        const int32_t m = n < KEnvelope::kParameterCopyCount ? n : KEnvelope::kParameterCopyCount;
        bool decreases = false;
        for (int32_t i = 0; i < m; ++i) {
            KEnvelopePoint& p = points[i];
            const KEnvelopePoint& c = envelope.parameterCopy[i];
            p.x = c.x;
            p.y = c.y;
            p.curvature = c.curvature;
            p.smoothLeft = c.smoothLeft;
            p.smoothRight = c.smoothRight;
            if (i > 0 && p.x < points[i - 1].x) decreases = true;
        }
        if (n > KEnvelope::kParameterCopyCount &&
            points[KEnvelope::kParameterCopyCount].x < points[KEnvelope::kParameterCopyCount - 1].x)
            decreases = true;
        if (decreases) SortEnvelopePoints(points.Data(), n);
    }

    BuildSegments(room, n);
    ResolveSmoothingEntries(room);
    SmoothCorners(room, n);
}

void KEnvelopeEvaluator::BuildSegments(BuildRoom& room, int32_t n) {
    const KAlignedArray<KEnvelopePoint, 8>& points = room.points;
    KAlignedArray<SmoothingEntry, 8>& smoothing = room.smoothing;
    AddSegment(CurveSegmentConstant(points[0].x, points[0].y));
    for (int32_t i = 1; i < n; ++i) {
        const KEnvelopePoint& p0 = points[i - 1];
        const KEnvelopePoint& p1 = points[i];
        if (p0.type < 0 || p0.type >= kPointTypeCount) throw KException("Invalid control point type.");
        const uint32_t typeFlags = GetEnvelopePointTypeFlags(p0.type);
        if (std::fabs(p1.x - p0.x) <= 1e-8) {
            AddSegment(CurveSegmentConstant(p1.x, p0.y));  // a jump
        } else if (p0.type >= kPointTypeStairs) {
            AddSegment(MakeCountSegment(p0, p1));
        } else if ((typeFlags & (kPointTypeUsesHorizontalCurvature | kPointTypeUsesCurvature)) == 0) {
            const KEnvelopePoint& before = points[i - 2 > 0 ? i - 2 : 0];
            const KEnvelopePoint& after = points[i + 1 < n - 1 ? i + 1 : n - 1];
            SmoothingEntry e;
            e.segment = i;
            e.type = p0.type;
            e.beforeX = before.x;
            e.beforeY = before.y;
            e.x0 = p0.x;
            e.y0 = p0.y;
            e.x1 = p1.x;
            e.y1 = p1.y;
            e.afterX = after.x;
            e.afterY = after.y;
            smoothing.Add(e);
            AddSegment(CurveSegment());  // resolved once its neighbours exist
        } else if (std::fabs(p1.y - p0.y) < 1e-10) {
            AddSegment(CurveSegmentConstant(p1.x, p0.y));
        } else if (((typeFlags & kPointTypeUsesHorizontalCurvature) && std::fabs(p0.horizontalCurvature) >= 1e-10) ||
                   ((typeFlags & kPointTypeUsesCurvature) && std::fabs(p0.curvature) >= 1e-10)) {
            AddSegment(MakeCurvedSegment(p0, p1));
        } else {
            AddSegment(CurveSegmentLinear::Between(p0.x, p0.y, p1.x, p1.y));
        }
    }
    AddSegment(CurveSegmentConstant(kOpenEnd, points[n - 1].y));
}

void KEnvelopeEvaluator::ResolveSmoothingEntries(const BuildRoom& room) {
    for (const SmoothingEntry& e : room.smoothing) {
        const double w = e.x1 - e.x0;
        const double d = e.y1 - e.y0;
        double s0 = 0.0, s1 = 0.0;
        if (e.type == kPointTypeSmooth1) {
            s0 = segments_[e.segment - 1].SlopeLeft(e.x0);
            const CurveSegment& next = segments_[e.segment + 1];
            s1 = next.IsPlaceholder() ? 0.0 : next.SlopeRight(e.x1);
        } else if (std::fabs(w) >= 1e-6) {
            // The mean of the two chords at each end, except at a valley or
            // at an end without a neighbour, which stay flat.
            const double chord = d / w;
            const double wb = e.x0 - e.beforeX;
            if (std::fabs(wb) >= 1e-6 && e.y0 - 1e-10 > (e.beforeY < e.y1 ? e.beforeY : e.y1))
                s0 = ((e.y0 - e.beforeY) / wb + chord) / 2.0;
            const double wa = e.afterX - e.x1;
            if (std::fabs(wa) >= 1e-6 && e.y1 - 1e-10 > (e.y0 < e.afterY ? e.y0 : e.afterY))
                s1 = (chord + (e.afterY - e.y1) / wa) / 2.0;
        }
        segments_[e.segment] = CurveSegmentCubic(e.x0, e.y0, s0, e.x1, e.y1, s1);
    }
}

void KEnvelopeEvaluator::SmoothCorners(const BuildRoom& room, int32_t n) {
    const KAlignedArray<KEnvelopePoint, 8>& points = room.points;
    bool seen = false;
    zeroFromX = kNeverZero;
    for (int32_t f = n - 1; f >= 0; --f) {
        const KEnvelopePoint& p = points[f];
        const double x = p.x;
        const bool hasPrev = f > 0, hasNext = f < n - 1;
        const double xp = hasPrev ? points[f - 1].x : x;
        const double xn = hasNext ? points[f + 1].x : x;
        if ((hasPrev && std::fabs(x - xp) <= 1e-8) || (hasNext && std::fabs(xn - x) <= 1e-8)) continue;

        seen = seen || std::fabs(p.y) >= 1e-10;
        if (!seen) zeroFromX = x;

        const double left = p.smoothLeft;
        const double right = (p.flags & kEnvelopePointSidesLocked) ? left : p.smoothRight;
        if (!(std::fabs(left) >= 1e-5 || std::fabs(right) >= 1e-5)) continue;

        double a, b;
        if (p.flags & kEnvelopePointProportional) {
            double hw = hasPrev ? (x - xp) / 2.0 : (xn - x) / 2.0;
            if (hasNext && (xn - x) / 2.0 < hw) hw = (xn - x) / 2.0;
            a = x - hw;
            b = x + hw;
        } else if (!hasPrev) {
            b = (x + xn) / 2.0;
            a = 2.0 * x - b;
        } else if (!hasNext) {
            a = (xp + x) / 2.0;
            b = 2.0 * x - a;
        } else {
            a = (xp + x) / 2.0;
            b = (x + xn) / 2.0;
        }
        double xa = x - left * (x - a);
        double xb = x + right * (b - x);
        // Widths beyond 0..1 (they are stored unclamped) must not carry the
        // corner past the neighbouring segments: keep it between the start
        // of the arriving segment and the end of the leaving one.
        const double lo = hasPrev ? segments_[f - 1].End() : -kOpenEnd;
        const double hi = segments_[f + 1].End();
        if (!(xa >= lo)) xa = lo;
        if (xa > x) xa = x;
        if (!(xb <= hi)) xb = hi;
        if (xb < x) xb = x;
        if (!(xb - xa >= 1e-10)) continue;

        const double ya = segments_[f].Value(xa);
        const double yb = segments_[f + 1].Value(xb);
        if (std::fabs(ya - yb) < 1e-10 && std::fabs(ya - p.y) < 1e-10) continue;
        const double sl = segments_[f].SlopeLeft(xa);
        const double sr = segments_[f + 1].SlopeRight(xb);

        CurveSegment corner = CurveSegmentCubic(xa, ya, sl, xb, yb, sr);
        if (p.smoothingType != 1 && std::fabs(sl - sr) >= 1e-10) {
            const double dd = (ya - yb + (xb - xa) * sr) / (sr - sl);
            if (dd >= 1e-10 && dd <= (xb - xa) - 1e-10)
                corner = CurveSegmentParametricQuadratic(xa, ya, xa + dd, ya + sl * dd, xb, yb);
        }
        segments_[f].SetEnd(xa);
        segments_.InsertAt(f + 1, corner);

        seen = seen || std::fabs(yb) >= 1e-10;
        if (!seen) zeroFromX = xb;
    }
}

void KEnvelopeEvaluator::Evaluate(float* output, const float* positions, int32_t count) {
    KCurve::Evaluate(*this, output, positions, count);
}
