#pragma once
// KDoubleArray: a heap array of doubles (grid positions of graphs, peak lists)
// with its stable ascending sort. Values within 1e-10 of each other count as
// equal there and keep the order they were added in.
#include "core/containers/KArray.h"
#include "core/containers/KMergeSort.h"

class KDoubleArray : public KArray<double> {
public:
    // Allocation free up to the merge sort's stack scratch; above it the
    // scratch comes from the heap, so a small thread stack never overflows.
    void Sort() {
        kcontainer::MergeSortBytes(data_, count_, [](double left, double right) { return left - right > 1e-10; });
    }
};
