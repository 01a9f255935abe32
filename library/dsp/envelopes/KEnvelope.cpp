#include "dsp/envelopes/KEnvelope.h"

#include "core/containers/KEnvelopePointSort.h"
#include "core/math/KRandom48.h"

#include <bit>
#include <cmath>

namespace {

// The capacity a list of count points gets when it is filled at once: the
// count itself inline, a power of two beyond.
int32_t FittedCapacity(int32_t count) { return kcontainer::ShrunkCapacity(count, 8); }

double Clamp(double v, double lo, double hi) {
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return v;
}

}  // namespace

const KEnvelopePoint KEnvelopeParameterCopy::kUnwritten{};

void KEnvelopeParameterCopy::MakeRest() { rest_ = std::make_unique<KEnvelopePoint[]>(kCount - kInPlace); }

void KEnvelopeParameterCopy::Assign(const KEnvelopeParameterCopy& other) {
    if (&other == this) return;
    for (int32_t i = 0; i < kInPlace; ++i) head_[i] = other.head_[i];
    if (other.rest_) {
        if (!rest_) MakeRest();
        for (int32_t i = 0; i < kCount - kInPlace; ++i) rest_[i] = other.rest_[i];
    } else if (rest_) {
        for (int32_t i = 0; i < kCount - kInPlace; ++i) rest_[i] = kUnwritten;
    }
}

int32_t KEnvelope::RandomCounterStart() {
    const int32_t value = static_cast<int32_t>(KRandom48::Next());
    return value == -1 ? 0 : value;
}

// The parameter copy starts as default points: (0, 0) with curvature 0.
KEnvelope::KEnvelope() : changeCounter_(RandomCounterStart()) {}

KEnvelope::~KEnvelope() { points_.Clear(false, true); }

void KEnvelope::AdvanceChangeCounter() {
    if (changeCounter_ < -1)
        changeCounter_ = 0;
    else
        changeCounter_ = static_cast<int32_t>(static_cast<uint32_t>(changeCounter_) + 1u);
}

KEnvelopePoint& KEnvelope::AddPoint(const KEnvelopePoint& point) { return InsertPoint(points_.Count(), point); }

KEnvelopePoint& KEnvelope::InsertPoint(int32_t index, const KEnvelopePoint& point) {
    parameterCopy.Reserve(points_.Count() + 1);
    KEnvelopePoint* copy = new KEnvelopePoint(point);
    try {
        return *points_[points_.InsertAt(index, copy)];
    } catch (...) {
        delete copy;
        throw;
    }
}

void KEnvelope::FreePoints() { points_.Clear(false, true); }

void KEnvelope::RefreshParameterCopy() {
    const int32_t n = points_.Count() < kParameterCopyCount ? points_.Count() : kParameterCopyCount;
    for (int32_t i = 0; i < n; ++i) parameterCopy[i] = *points_[i];
}

void KEnvelope::CopyFrom(const KEnvelope& other) {
    if (&other == this) return;
    FreePoints();
    const int32_t n = other.points_.Count();
    points_.Resize(FittedCapacity(n));
    for (int32_t i = 0; i < n; ++i) AddPoint(*other.points_[i]);
    minX = other.minX;
    maxX = other.maxX;
    minY = other.minY;
    maxY = other.maxY;
    referenceValue = other.referenceValue;
    overrideUnitsX = other.overrideUnitsX;
    overrideUnitsY = other.overrideUnitsY;
    snapToGridX = other.snapToGridX;
    snapToGridY = other.snapToGridY;
    drawingMode = other.drawingMode;
    const uint8_t copied = kEnvelopeOwnerOption | kEnvelopeVariableRanges | kEnvelopeParameterOption;
    optionFlags =
        static_cast<uint8_t>((optionFlags & ~(copied | kEnvelopeHostParameterMode)) | (other.optionFlags & copied));
    parameterCopy.Assign(other.parameterCopy);
    assignable = 1;
    changeCounter_ = RandomCounterStart();
}

void KEnvelope::SetLine(double startY, double endY) {
    FreePoints();
    AdvanceChangeCounter();
    KEnvelopePoint first(minX, startY, 0.0);
    first.flags = kEnvelopePointDefaultFlags | kEnvelopePointFixed;
    KEnvelopePoint last(maxX, endY, 0.0);
    last.flags = kEnvelopePointDefaultFlags | kEnvelopePointFixed;
    AddPoint(first);
    AddPoint(last);
    RefreshParameterCopy();
    AdvanceChangeCounter();
}

void KEnvelope::SortPoints() { SortEnvelopePointers(points_.Data(), points_.Count()); }

uint64_t KEnvelope::XChangeMark() const {
    uint64_t h = 0;
    for (const KEnvelopePoint* p : points_) h = (h - 0x123456789ull) ^ std::bit_cast<uint64_t>(p->x);
    return h;
}

void KEnvelope::Validate() {
    const bool hostMode = IsHostParameterMode();
    const uint64_t before = hostMode ? XChangeMark() : 0;
    const int32_t n = points_.Count();
    bool decreased = false;
    for (int32_t i = 0; i < n; ++i) {
        KEnvelopePoint& p = *points_[i];
        p.x = Clamp(p.x, minX, maxX);
        p.y = Clamp(p.y, minY, maxY);
        if (i > 0 && p.x < points_[i - 1]->x) decreased = true;
    }
    if (n >= 2) {
        for (int32_t i = 1; i < n; ++i) {
            KEnvelopePoint& p = *points_[i];
            if (p.IsFixedOrLocked()) continue;
            const KEnvelopePoint& prev = *points_[i - 1];
            const double floor = prev.IsFixedOrLocked() ? prev.x + 1e-10 : prev.x;
            if (floor > p.x) p.x = floor;
        }
        for (int32_t i = n - 2; i >= 0; --i) {
            KEnvelopePoint& p = *points_[i];
            if (p.IsFixedOrLocked()) continue;
            const KEnvelopePoint& next = *points_[i + 1];
            const double ceiling = next.IsFixedOrLocked() ? next.x - 1e-10 : next.x;
            if (ceiling < p.x) p.x = ceiling;
        }
    }
    if (decreased) SortPoints();
    if (hostMode && XChangeMark() != before) RefreshParameterCopy();
}

void KEnvelope::Changed() {
    Validate();
    RefreshParameterCopy();
    AdvanceChangeCounter();
}

void KEnvelope::DeletePoint(int32_t index, bool keepPoint, bool shrinkStorage) {
    points_.RemoveAt(index, keepPoint, shrinkStorage);
}

void KEnvelope::RemoveDuplicatePoints() {
    for (int32_t i = 1; i < points_.Count();) {
        const KEnvelopePoint& prev = *points_[i - 1];
        const KEnvelopePoint& p = *points_[i];
        if (std::fabs(p.x - prev.x) < 1e-10 && std::fabs(p.y - prev.y) < 1e-10)
            points_.RemoveAt(i);
        else
            ++i;
    }
}

void KEnvelope::DeleteSelectedPoints() {
    for (int32_t i = points_.Count() - 1; i >= 0; --i)
        if ((points_[i]->flags & 0x13u) == kEnvelopePointSelected) points_.RemoveAt(i);
}

void KEnvelope::SelectAllPoints() {
    for (KEnvelopePoint* p : points_) p->flags |= kEnvelopePointSelected;
}

void KEnvelope::DeselectAllPoints() {
    for (KEnvelopePoint* p : points_) p->flags &= ~static_cast<uint32_t>(kEnvelopePointSelected);
}

int32_t KEnvelope::CountSelectedPoints() const {
    int32_t n = 0;
    for (const KEnvelopePoint* p : points_)
        if (p->flags & kEnvelopePointSelected) ++n;
    return n;
}

bool KEnvelope::IsFlatAt(double value) const {
    for (const KEnvelopePoint* p : points_)
        if (!(std::fabs(p->y - value) < 1e-10)) return false;
    return true;
}

int32_t KEnvelope::FindPointBefore(double x) const {
    const int32_t n = points_.Count();
    if (n == 0) return 0;
    if (x < points_[0]->x) return -1;
    if (x >= points_[n - 1]->x) return n;
    int32_t i = 0;
    while (i + 1 < n && points_[i + 1]->x <= x) ++i;
    return i;
}

void KEnvelope::ScaleX(double factor, bool withRange) {
    for (KEnvelopePoint* p : points_) p->x *= factor;
    if (withRange) {
        minX *= factor;
        maxX *= factor;
    }
    RefreshParameterCopy();
    AdvanceChangeCounter();
}

void KEnvelope::ScaleY(double factor, bool withRange) {
    for (KEnvelopePoint* p : points_) p->y *= factor;
    if (withRange) {
        minY *= factor;
        maxY *= factor;
    }
    RefreshParameterCopy();
    AdvanceChangeCounter();
}

void KEnvelope::Offset(double dx, double dy, bool withRange) {
    for (KEnvelopePoint* p : points_) {
        p->x += dx;
        p->y += dy;
    }
    if (withRange) {
        minX += dx;
        maxX += dx;
        minY += dy;
        maxY += dy;
    }
    RefreshParameterCopy();
    AdvanceChangeCounter();
}

void KEnvelope::FitY(bool keepFirst) {
    const int32_t n = points_.Count();
    if (n < 2) return;
    double lo = points_[0]->y, hi = points_[0]->y;
    for (const KEnvelopePoint* p : points_) {
        if (p->y < lo) lo = p->y;
        if (p->y > hi) hi = p->y;
    }
    if (!(lo < hi - 1e-10)) return;
    const double scale = (maxY - minY) / (hi - lo);
    for (int32_t i = keepFirst ? 1 : 0; i < n; ++i) {
        KEnvelopePoint& p = *points_[i];
        p.y = keepFirst ? (p.y + minY - lo) * scale : (p.y - lo) * scale + minY;
    }
}
