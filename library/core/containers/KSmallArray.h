#pragma once
// An array that keeps its first N elements inside the object: capacities
// 1 .. N stay inline (no heap block), larger ones are powers of two on the heap.
#include "core/containers/KArrayCore.h"

template <typename T, int32_t N, typename Releaser = kcontainer::DestroyElement>
class KSmallArray : public kcontainer::KArrayCore<T, N, 0, Releaser> {
    static_assert(N >= 1, "a small array needs inline room");
};
