#pragma once
// The stable merge sort in envelope-point order, for arrays of point records
// and arrays of pointers to them. A point record starts with its 64-bit x and
// has a flags byte `flags`: points sort by x; among points whose x lie within
// 1e-10 of each other, one with flag bits 0 and 1 both set goes ahead of one
// without them, and the order is otherwise kept.
#include "core/containers/KMergeSort.h"

namespace kcontainer {

template <typename Point>
inline bool EnvelopeRightFirst(const Point& left, const Point& right) {
    const double d = left.x - right.x;
    if (d > 1e-10) return true;
    if (d < -1e-10) return false;
    if ((left.flags & 3) == 3) return false;
    return (right.flags & 3) == 3;
}

}  // namespace kcontainer

template <typename Point>
void SortEnvelopePoints(Point* points, int32_t count) {
    kcontainer::MergeSortBytes(points, count,
                               [](const Point& l, const Point& r) { return kcontainer::EnvelopeRightFirst(l, r); });
}

template <typename Point>
void SortEnvelopePointers(Point** points, int32_t count) {
    kcontainer::MergeSortBytes(points, count,
                               [](Point* l, Point* r) { return kcontainer::EnvelopeRightFirst(*l, *r); });
}
