#include "dsp/envelopes/KCurve.h"

#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "platform/vector/KVec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <emmintrin.h>

namespace {

constexpr int32_t kRunGroup = 16;

// Whether all N values (a multiple of 4) lie in [lo, hi), or with kOpen
// are at least lo (NaN never does); four compares a vector, inlined into
// the run search.
template <int32_t N, bool kOpen>
inline bool GroupFits(const float* x, float lo, float hi) {
    static_assert(N % 4 == 0);
    const __m128 low = _mm_set1_ps(lo);
    const __m128 high = _mm_set1_ps(hi);
    const auto fits = [&](int32_t k) {
        const __m128 v = _mm_loadu_ps(x + k);
        __m128 in = _mm_cmple_ps(low, v);
        if constexpr (!kOpen) in = _mm_and_ps(in, _mm_cmplt_ps(v, high));
        return in;
    };
    // The first vector's mask starts the group's (no all-ones to and with).
    __m128 all = fits(0);
    // Unrolled: a group is a handful of vectors, and the loop's own count
    // and branch would cost a third of each.
#pragma GCC unroll 4
    for (int32_t k = 4; k < N; k += 4) all = _mm_and_ps(all, fits(k));
    return _mm_movemask_ps(all) == 0xF;
}

// Extends the run at j by whole groups of N values while each stays in the
// segment (the last segment has no upper bound).
template <int32_t N>
int32_t ExtendByGroups(const float* x, int32_t j, int32_t count, bool last, float lo, float hi) {
    while (j + N <= count && (last ? GroupFits<N, true>(x + j, lo, hi) : GroupFits<N, false>(x + j, lo, hi))) j += N;
    return j;
}

// Whether all count values (a positive number of whole groups) lie in
// [lo, hi), or with kOpen are at least lo (NaN never does): the least and the
// largest of each lane against the bounds once, and a NaN found by the lanes'
// sums, which any NaN makes NaN. Two or three operations a vector in place of
// a group's compares and masks. (A lane's sum that meets both infinities, as
// values or by overflow, is NaN as well: such a block needs values of both
// signs near the ends of the float range in one segment, and takes the road
// of runs, which gives the same values.) Blocks that do not fit are rare, so
// the whole block is read.
template <bool kOpen>
[[gnu::always_inline]] inline bool BlockFits(const float* x, int32_t count, float lo, float hi) {
    __m128 least = _mm_loadu_ps(x);
    __m128 largest = least;
    __m128 sum = _mm_setzero_ps();
    const auto take = [&](const float* at) {
        const __m128 v = _mm_loadu_ps(at);
        least = _mm_min_ps(least, v);
        if constexpr (!kOpen) largest = _mm_max_ps(largest, v);
        sum = _mm_add_ps(sum, v);
    };
    static_assert(kRunGroup == 16);
    // A group's vectors written out: a loop of its own would cost a count
    // and a branch for each. The block is at least one group, so the loop
    // runs to its end without a count.
    const float* const end = x + count;
    do {
        take(x);
        take(x + 4);
        take(x + 8);
        take(x + 12);
        x += kRunGroup;
    } while (x != end);
    __m128 in = _mm_and_ps(_mm_cmple_ps(_mm_set1_ps(lo), least), _mm_cmpord_ps(sum, sum));
    if constexpr (!kOpen) in = _mm_and_ps(in, _mm_cmplt_ps(largest, _mm_set1_ps(hi)));
    return _mm_movemask_ps(in) == 0xF;
}

}  // namespace

float KCurve::FloatAtOrAbove(double v) {
    // Ends beyond the float range compare as the infinities.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return v > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v) {
        // The next float up, as nextafter toward infinity gives it (f is
        // finite here): one step of the bit pattern away from zero for a
        // positive f, towards it for a negative one, the least subnormal
        // for either zero.
        uint32_t bits = std::bit_cast<uint32_t>(f);
        if ((bits & 0x7FFFFFFFu) == 0)
            bits = 1;
        else if (f > 0.0f)
            ++bits;
        else
            --bits;
        f = std::bit_cast<float>(bits);
    }
    return f;
}

bool KCurve::LinearPieces(const KEnvelopeEvaluator& evaluator, BlockMath::LinearCurve& curve) {
    const CurveSegment* segments = evaluator.GetSegments();
    const int32_t n = evaluator.GetSegmentCount();
    curve = BlockMath::LinearCurve{};
    if (n <= 0 || n > BlockMath::LinearCurve::kPieces) return false;
    for (int32_t s = 0; s < n; ++s) {
        const CurveSegment& segment = segments[s];
        if (s > 0 && !(segments[s - 1].End() <= segment.End())) return false;
        if (segment.Kind() == CurveSegmentKind::Linear) {
            // As the linear kernel takes them: slope and intercept rounded to float.
            curve.slope[s] = static_cast<float>(segment.Parameter(2));
            curve.offset[s] = static_cast<float>(segment.Parameter(1));
        } else if (segment.Kind() == CurveSegmentKind::Constant) {
            curve.slope[s] = 0.0f;
            curve.offset[s] = static_cast<float>(segment.Parameter(1));
        } else {
            return false;
        }
        if (s + 1 < n) curve.bound[s] = FloatAtOrAbove(segment.End());
    }
    curve.count = n;
    return true;
}

void KCurve::MoveCursorTo(KEnvelopeEvaluator& evaluator, float x) {
    const CurveSegment* segments = evaluator.GetSegments();
    const int32_t n = evaluator.GetSegmentCount();
    if (n == 0) return;
    int32_t s = evaluator.cursorSegment;
    if (s < 0) s = 0;
    if (s > n - 1) s = n - 1;
    const double xi = x;
    while (s > 0 && xi < segments[s - 1].End()) --s;
    while (s < n - 1 && xi >= segments[s].End()) ++s;
    evaluator.cursorSegment = s;
}

int32_t KCurve::EvaluateRamp(KEnvelopeEvaluator& evaluator, float* output, double firstX, double step, int32_t count) {
    const CurveSegment* segments = evaluator.GetSegments();
    const int32_t n = evaluator.GetSegmentCount();
    if (count <= 0) {
        evaluator.cursorX = firstX;
        return 0;
    }
    evaluator.cursorX = firstX + static_cast<double>(count) * step;
    if (n == 0) {
        KVec::Zero(output, count);
        return 0;
    }
    int32_t s = 0;
    while (s < n - 1 && !(segments[s].End() > firstX)) ++s;
    double x = firstX;
    int32_t remaining = count;
    while (remaining > 0) {
        int32_t k = remaining;
        if (s < n - 1) {
            const double below = std::ceil((segments[s].End() - x) / step);
            if (!(below > 0.0))
                k = 0;  // also for a NaN: the search moves on and the last segment takes the rest
            else if (below < static_cast<double>(remaining))
                k = static_cast<int32_t>(below);
        }
        if (k > 0) {
            segments[s].RenderRampF32(output, x, step, k);
            output += k;
            remaining -= k;
            x += static_cast<double>(k) * step;
        }
        if (remaining > 0) ++s;
    }
    return s;
}

namespace {
// Whether the evaluator's record of run bounds is that of a segment with the
// double bounds lo and hi (and whether it is the last).
inline bool RecordHolds(double lo, double hi, bool last, double recordLo, double recordHi, bool recordLast) {
    return std::bit_cast<uint64_t>(lo) == std::bit_cast<uint64_t>(recordLo) &&
           std::bit_cast<uint64_t>(hi) == std::bit_cast<uint64_t>(recordHi) && last == recordLast;
}
}  // namespace

void KCurve::Evaluate(KEnvelopeEvaluator& evaluator, float* output, const float* x, int32_t count) {
    if (count <= 0) return;
    // The usual block: whole groups, all in the cursor segment, whose float
    // bounds the record holds. The road of runs would find that segment for
    // the first position, take the record's bounds and the block as one run:
    // this is that run, without the search and the run set-up. The record's
    // segment is -1 or a segment of the current list (every change of the
    // list forgets it), so a cursor that is that segment needs no bounds of
    // its own. The cursor stays where it is, and the render is this call's
    // last step, so that the call keeps no registers of its own across it.
    const int32_t s = evaluator.cursorSegment;
    if (count % kRunGroup == 0 && s == evaluator.runSegment_ && s >= 0) {
        const CurveSegment* segments = evaluator.GetSegments();
        const float floatLo = evaluator.runFloatLo_, floatHi = evaluator.runFloatHi_;
        if (s == evaluator.GetSegmentCount() - 1 ? BlockFits<true>(x, count, floatLo, floatHi)
                                                 : BlockFits<false>(x, count, floatLo, floatHi)) {
            segments[s].RenderAtF32(output, x, count);
            return;
        }
        return EvaluateRuns(evaluator, output, x, count, s);
    }
    EvaluateFromCursor(evaluator, output, x, count);
}

void KCurve::EvaluateFromCursor(KEnvelopeEvaluator& evaluator, float* output, const float* x, int32_t count) {
    const CurveSegment* segments = evaluator.GetSegments();
    const int32_t n = evaluator.GetSegmentCount();
    if (n == 0) {
        KVec::Zero(output, count);
        return;
    }
    int32_t s = evaluator.cursorSegment;
    if (s < 0) s = 0;
    if (s > n - 1) s = n - 1;
    // Evaluate's road for a block of whole groups whose cursor segment the
    // record holds by its bounds (as after a rebuild to the same ends) or
    // whose cursor lay out of range.
    if (count % kRunGroup == 0) {
        const bool last = s == n - 1;
        if (s == evaluator.runSegment_ ||
            RecordHolds(s > 0 ? segments[s - 1].End() : -CurveSegment::kOpenEnd, segments[s].End(), last,
                        evaluator.runBoundsLo_, evaluator.runBoundsHi_, evaluator.runBoundsLast_)) {
            evaluator.runSegment_ = s;
            const float floatLo = evaluator.runFloatLo_, floatHi = evaluator.runFloatHi_;
            if (last ? BlockFits<true>(x, count, floatLo, floatHi) : BlockFits<false>(x, count, floatLo, floatHi)) {
                evaluator.cursorSegment = s;
                segments[s].RenderAtF32(output, x, count);
                return;
            }
        }
    }
    EvaluateRuns(evaluator, output, x, count, s);
}

void KCurve::EvaluateRuns(KEnvelopeEvaluator& evaluator, float* output, const float* x, int32_t count, int32_t s) {
    const CurveSegment* segments = evaluator.GetSegments();
    const int32_t n = evaluator.GetSegmentCount();
    const auto recordHolds = [&evaluator](double lo, double hi, bool last) {
        return RecordHolds(lo, hi, last, evaluator.runBoundsLo_, evaluator.runBoundsHi_, evaluator.runBoundsLast_);
    };
    int32_t i = 0;
    // The float bounds of the segment the last run took, formed again only
    // when a run moves to another segment.
    int32_t boundsOf = -1;
    float floatLo = 0.0f, floatHi = 0.0f;
    while (i < count) {
        const double xi = x[i];
        // Not a number lies in no segment's range: the first one takes it.
        if (xi != xi) s = 0;
        while (s > 0 && xi < segments[s - 1].End()) --s;
        while (s < n - 1 && xi >= segments[s].End()) ++s;
        const double lo = s > 0 ? segments[s - 1].End() : -CurveSegment::kOpenEnd;
        const double hi = segments[s].End();
        const bool last = s == n - 1;
        // Long runs are found a group at a time on float bounds that decide
        // every float exactly as the double bounds do; the rest of a run in
        // a half and a quarter group before single samples. The groups start
        // at the run's first sample (which the search put in the segment), so
        // that a block in one segment is whole groups; a first sample no
        // group takes (a NaN, or the group holds a sample outside) is the
        // run's all the same.
        if (s != boundsOf) {
            if (recordHolds(lo, hi, last)) {
                floatLo = evaluator.runFloatLo_;
                floatHi = evaluator.runFloatHi_;
            } else {
                floatLo = FloatAtOrAbove(lo);
                floatHi = last ? std::numeric_limits<float>::infinity() : FloatAtOrAbove(hi);
                evaluator.runBoundsLo_ = lo;
                evaluator.runBoundsHi_ = hi;
                evaluator.runBoundsLast_ = last;
                evaluator.runFloatLo_ = floatLo;
                evaluator.runFloatHi_ = floatHi;
            }
            evaluator.runSegment_ = s;
            boundsOf = s;
        }
        int32_t j = ExtendByGroups<kRunGroup>(x, i, count, last, floatLo, floatHi);
        if (j == i) j = i + 1;
        // A block of whole groups in one segment (the usual one) ends here.
        if (j < count) {
            j = ExtendByGroups<kRunGroup / 2>(x, j, std::min(count, j + kRunGroup / 2), last, floatLo, floatHi);
            j = ExtendByGroups<kRunGroup / 4>(x, j, std::min(count, j + kRunGroup / 4), last, floatLo, floatHi);
            while (j < count && static_cast<double>(x[j]) >= lo && (last || static_cast<double>(x[j]) < hi)) ++j;
        }
        segments[s].RenderAtF32(output + i, x + i, j - i);
        i = j;
    }
    evaluator.cursorSegment = s;
}
