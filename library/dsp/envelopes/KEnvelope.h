#pragma once
// KEnvelope: the framework's editable curve, an ordered list of owned
// KEnvelopePoint records inside an X range and a Y range. Each point shapes
// the piece of curve that starts at it. Evaluation goes through a
// KEnvelopeEvaluator of the owner (KEnvelope::Evaluate), which rebuilds its
// segments whenever the change counter has moved.
//
// Locking: only Store, Evaluate and GetValueAt take the owner's lock (when
// one is set); an owner sharing the envelope between threads holds that lock
// around every other operation.
#include "core/containers/KSmallArray.h"
#include "core/events/KEvent.h"
#include "core/events/KLazyEvent.h"
#include "dsp/envelopes/KEnvelopePoint.h"

#include <cstdint>
#include <memory>

class KEnvelopeEvaluator;
class KLock;
class KXmlNode;
struct KStoreContext;

// Option flags of an envelope.
enum KEnvelopeOption : uint8_t {
    kEnvelopeHostParameterMode = 0x01,  // the parameter copy carries the host parameters
    kEnvelopeOwnerOption = 0x02,        // an owner option (default on)
    kEnvelopeVariableRanges = 0x04,     // the ranges belong to the stored form
    kEnvelopeParameterOption = 0x08,    // an option of the host-parameter section (default on)
    kEnvelopeDefaultOptions = 0x0A,
};

// The host parameters' copy of an envelope's first 32 points. Most envelopes
// are lines of two points (every level detector carries two), so the first
// few points live in place and the rest in a block that is made once the
// envelope first holds more points than that, or an index past them is
// written. Until then the rest read as default points, as a full copy that
// was never written would. A copy whose envelope holds its points through
// InsertPoint, CopyFrom or Store already has its block, so writing any
// index below the point count never allocates (the host parameters write
// it on the audio thread).
class KEnvelopeParameterCopy {
public:
    static constexpr int32_t kCount = 32;
    static constexpr int32_t kInPlace = 4;

    const KEnvelopePoint& operator[](int32_t index) const {
        if (index < kInPlace) return head_[index];
        return rest_ ? rest_[index - kInPlace] : kUnwritten;
    }
    KEnvelopePoint& operator[](int32_t index) {
        if (index < kInPlace) return head_[index];
        if (!rest_) MakeRest();
        return rest_[index - kInPlace];
    }
    // Makes the block when count points no longer fit in place (may
    // allocate: set-up and editing only).
    void Reserve(int32_t count) {
        if (count > kInPlace && !rest_) MakeRest();
    }
    // The other's 32 points; allocates only when the other has a block and
    // this one has none.
    void Assign(const KEnvelopeParameterCopy& other);

private:
    static const KEnvelopePoint kUnwritten;
    void MakeRest();

    KEnvelopePoint head_[kInPlace];
    std::unique_ptr<KEnvelopePoint[]> rest_;
};

class KEnvelope {
public:
    static constexpr int32_t kParameterCopyCount = KEnvelopeParameterCopy::kCount;
    using PointList = KSmallArray<KEnvelopePoint*, 8, kcontainer::DeleteObject>;

    KEnvelope();
    ~KEnvelope();
    KEnvelope(const KEnvelope&) = delete;
    KEnvelope& operator=(const KEnvelope&) = delete;

    // ---- points ----
    int32_t GetPointCount() const { return points_.Count(); }
    KEnvelopePoint& GetPoint(int32_t index) { return *points_.At(index); }
    const KEnvelopePoint& GetPoint(int32_t index) const { return *points_.At(index); }
    PointList& GetPoints() { return points_; }
    const PointList& GetPoints() const { return points_; }
    // Appends a new copy of point (no sorting, no counter change) and returns it.
    KEnvelopePoint& AddPoint(const KEnvelopePoint& point);
    // Inserts a new copy of point at index (clamped to the list) and returns it.
    KEnvelopePoint& InsertPoint(int32_t index, const KEnvelopePoint& point);
    // Frees every point (no counter change).
    void FreePoints();

    // ---- editing ----
    // Replaces points, ranges, editor settings, option bits 1 to 3 and the
    // parameter copy by the other's; host-parameter mode off, assignable on,
    // a fresh counter start. Lock and events stay.
    void CopyFrom(const KEnvelope& other);
    // A line from (X minimum, startY) to (X maximum, endY), both points fixed.
    void SetLine(double startY, double endY);
    // Stable sort by x; points within 1e-10 keep their order unless the later
    // one is both fixed and protected and the earlier one is not.
    void SortPoints();
    // Clamps into the ranges, makes x non-decreasing (fixed and locked points
    // hold, neighbours keep 1e-10 away from them) and sorts when needed.
    void Validate();
    // Validate, refresh the parameter copy, advance the counter: the end of
    // every edit.
    void Changed();
    // Removes the point at index (freed unless keepPoint); shrinkStorage fits
    // the list's storage to the new count. "Index out of range." otherwise.
    void DeletePoint(int32_t index, bool keepPoint, bool shrinkStorage);
    // Frees each point whose x and y lie within 1e-10 of its predecessor's.
    void RemoveDuplicatePoints();
    // Frees every selected point that is neither fixed nor protected.
    void DeleteSelectedPoints();
    void SelectAllPoints();
    void DeselectAllPoints();
    int32_t CountSelectedPoints() const;
    // No points, or every y within 1e-10 of value.
    bool IsFlatAt(double value) const;
    // 0 for no points, -1 before the first point, the count at or after the
    // last, else the i with x(i) <= x < x(i+1).
    int32_t FindPointBefore(double x) const;
    void ScaleX(double factor, bool withRange);
    void ScaleY(double factor, bool withRange);
    void Offset(double dx, double dy, bool withRange);
    // Maps the points' y span onto the Y range (keepFirst: the first point
    // stays and the others move by (y + Y minimum - lo) * scale).
    void FitY(bool keepFirst);

    // ---- evaluation (KEnvelopeEvaluator.cpp) ----
    // Prepares evaluator: resets its cursor and range copy and rebuilds its
    // segments when forced, when the counter is 0 or has moved, or when the
    // evaluator was built for another envelope. True when it rebuilt. Throws
    // "Invalid control point type." for a type outside 0..12 (the evaluator
    // is then left never built).
    bool Evaluate(KEnvelopeEvaluator& evaluator, bool useLivePoints = false, bool force = false) const;
    // The curve's value at x, through a temporary evaluator.
    double GetValueAt(double x) const;

    // ---- stored form (KEnvelopeStore.cpp) ----
    // The whole envelope in node: "Point" children, or only "ENVPRESET" for a
    // plain line on the owner's ranges. Reading takes the lock exclusively
    // and is all or nothing: bad data throws KException (InvalidData) and
    // leaves the envelope as it was. validateAfterLoad runs Validate.
    void Store(KXmlNode& node, const KStoreContext& context, bool validateAfterLoad);
    // The point list alone as children named elementName. clearFirst: writing
    // replaces existing children of that name, reading frees the points first.
    void StorePoints(KXmlNode& node, const KStoreContext& context, const KString& elementName, bool clearFirst);

    // ---- change counter ----
    int32_t GetChangeCounter() const { return changeCounter_; }
    // Values below -1 become 0, others go up by one: never -1.
    void AdvanceChangeCounter();
    // For owners and tests that need a given value (0 makes every evaluator rebuild).
    void SetChangeCounter(int32_t value) { changeCounter_ = value; }
    // A counter start drawn from the shared random generator (never -1).
    static int32_t RandomCounterStart();

    // ---- lock ----
    KLock* GetLock() const { return lock_; }
    void SetLock(KLock* lock) { lock_ = lock; }

    // Copies the first min(count, 32) points into the parameter copy.
    void RefreshParameterCopy();
    bool IsHostParameterMode() const { return (optionFlags & kEnvelopeHostParameterMode) != 0; }

    // ---- settings (plain fields; editors and owners use them directly) ----
    // The events are made when a first handler connects: most envelopes (the
    // detectors' shapes, hundreds an instance) never connect one.
    KLazyEvent<KEventPayload> changeEvent;     // raised by owners and editors
    KLazyEvent<KEventPayload> parameterEvent;  // raised by the host-parameter section
    // Raised by an editor, with itself as sender, as a gesture that may
    // change the points begins (before the first change): owners keep the
    // state before it for their undo.
    KLazyEvent<KEventPayload> gestureEvent;
    KEnvelopeParameterCopy parameterCopy;
    double minX = 0.0;
    double maxX = 1.0;
    double minY = 0.0;
    double maxY = 1.0;
    double referenceValue = 0.0;  // copied, never stored
    int32_t overrideUnitsX = 0;
    int32_t overrideUnitsY = 0;
    uint8_t snapToGridX = 0;
    uint8_t snapToGridY = 0;
    uint8_t drawingMode = 0;
    uint8_t assignable = 1;
    uint8_t optionFlags = kEnvelopeDefaultOptions;

private:
    struct StagingTag {};
    // A scratch envelope for reading: no counter draw.
    explicit KEnvelope(StagingTag) : changeCounter_(0) {}
    void ReadStored(KXmlNode& node, const KStoreContext& context, bool validateAfterLoad);
    uint64_t XChangeMark() const;

    PointList points_;
    int32_t changeCounter_;
    KLock* lock_ = nullptr;
};
