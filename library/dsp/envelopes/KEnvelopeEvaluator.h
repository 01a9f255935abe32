#pragma once
// KEnvelopeEvaluator: an owner's cache of an envelope's curve as a list of
// segments. KEnvelope::Evaluate rebuilds it only when the envelope changed;
// the run operations (KCurve) and the lookups below then read it without
// touching the envelope, so the audio thread evaluates from its own copy.
//
// The segment list of an envelope of n >= 2 points starts with a lead-in
// constant ending at the first point, then one segment per pair of points,
// then a tail ending at CurveSegment::kOpenEnd; corner smoothing inserts one
// segment after the segment arriving at each smoothed point. Segment ends
// never decrease along the list and the last is always kOpenEnd, so a search
// for the first segment whose end exceeds x stops inside the list.
#include "core/containers/KAlignedArray.h"
#include "dsp/envelopes/CurveSegment.h"
#include "dsp/envelopes/KEnvelopePoint.h"

#include <cstdint>
#include <memory>

class KEnvelope;

class KEnvelopeEvaluator {
public:
    // A segment of types 6 and 7 waiting for its neighbours' slopes: the
    // point before its start (the start itself when there is none), its two
    // points, and the point after its end (the end itself when none).
    struct SmoothingEntry {
        int32_t segment;
        int32_t type;
        double beforeX, beforeY;
        double x0, y0;
        double x1, y1;
        double afterX, afterY;
    };

    static constexpr double kNeverZero = 1.7e308;

    KEnvelopeEvaluator() = default;
    KEnvelopeEvaluator(const KEnvelopeEvaluator&) = delete;
    KEnvelopeEvaluator& operator=(const KEnvelopeEvaluator&) = delete;

    // Frees the arrays (counts 0); the built marks stay, for an evaluator
    // about to be discarded.
    void Clear();
    // Frees the arrays and forgets the build: the next Evaluate rebuilds.
    void Reset();
    // Copies cursor, range copy, zero-from x and the segments; the copy is
    // never built, so the next Evaluate on it rebuilds.
    void CopyFrom(const KEnvelopeEvaluator& other);

    bool IsBuilt() const { return builtCounter_ != -1 || builtEnvelope_ != nullptr; }
    int32_t GetSegmentCount() const { return segments_.Count(); }
    const CurveSegment& GetSegment(int32_t index) const { return segments_[index]; }
    const CurveSegment* GetSegments() const { return segments_.Data(); }

    // The segment of x (the first whose end exceeds x), searched from the
    // cursor segment backwards and forwards; the cursor keeps the result.
    // -1 when the list is empty.
    int32_t LocateSegment(double x);
    // The curve's value at x through LocateSegment; 0 for an empty list.
    double ValueAt(double x);
    // The value at x searched forward from segment 0 (no cursor change).
    double ValueFromStart(double x) const;
    // output[i] = the curve at positions[i] for a whole block, one segment
    // search and one segment call per run of positions in the same segment
    // (KCurve::Evaluate). output may be positions; a position that is not a
    // number is evaluated by segment 0. Nothing happens for count <= 0.
    void Evaluate(float* output, const float* positions, int32_t count);

    // Where the run operations continue, and the segment searches start at.
    double cursorX = 0.0;
    int32_t cursorSegment = 0;
    // The envelope's X range as of the last Evaluate.
    double minX = 0.0;
    double maxX = 1.0;
    // From this x on the curve stays at 0 (kNeverZero when it never does).
    double zeroFromX = kNeverZero;

private:
    friend class KEnvelope;
    friend class KCurve;

    // What a build works on and no lookup reads: the points as of the build
    // and the segments waiting for their neighbours' slopes.
    struct BuildRoom {
        KAlignedArray<KEnvelopePoint, 8> points;
        KAlignedArray<SmoothingEntry, 8> smoothing;
    };
    // Envelopes of up to this many points build in a room on the stack,
    // where both arrays stay in their inline room; larger ones in the
    // evaluator's kept room, whose arrays keep their heap blocks from one
    // build to the next (a rebuild of the same size makes no heap call).
    static constexpr int32_t kStackBuildPoints = 4;

    void Build(const KEnvelope& envelope, bool useLivePoints);
    void BuildSegments(BuildRoom& room, int32_t n);
    void ResolveSmoothingEntries(const BuildRoom& room);
    void SmoothCorners(const BuildRoom& room, int32_t n);
    void AddSegment(const CurveSegment& segment) { segments_.Add(segment); }
    void MarkNeverBuilt(const KEnvelope& envelope);

    // Made by the first build of more than kStackBuildPoints points: an
    // instance holds hundreds of evaluators, most of a few points.
    std::unique_ptr<BuildRoom> keptRoom_;
    KAlignedArray<CurveSegment, 8> segments_;
    int32_t builtCounter_ = -1;
    const KEnvelope* builtEnvelope_ = nullptr;
    // The float bounds KCurve::Evaluate last formed for a run, and the double
    // bounds (and whether the segment was the last) they came from: blocks
    // mostly stay in one segment, whose bounds then need forming only once.
    // The record always agrees with itself.
    double runBoundsLo_ = 0.0;
    double runBoundsHi_ = 0.0;
    bool runBoundsLast_ = false;
    float runFloatLo_ = 0.0f;
    float runFloatHi_ = 0.0f;
    // The segment of the current list whose bounds the record holds (-1:
    // none known), so that the usual block asks one number instead of
    // comparing the bounds; every change of the list forgets it.
    int32_t runSegment_ = -1;
};
