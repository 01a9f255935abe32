#pragma once
// The stable bottom-up merge sort of the containers. Elements move as raw
// bytes. The scratch block lives on the stack only while it is small (stack
// space of host and worker threads is limited), on the heap above.
#include "core/containers/KContainerSupport.h"

namespace kcontainer {

inline constexpr std::size_t kSortStackScratchBytes = 16384;

// rightFirst(left, right): true when the right run's element must go before
// the left run's current element (strictly; ties keep the left one first).
template <typename T, typename RightFirst>
void MergeSortBytes(T* elements, int32_t count, RightFirst rightFirst) {
    if (count < 2) return;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
    alignas(T) alignas(16) unsigned char stackScratch[kSortStackScratchBytes];
    T* scratch = bytes <= sizeof stackScratch ? reinterpret_cast<T*>(stackScratch)
                                              : static_cast<T*>(AllocateBlock(bytes, alignof(T)));
    T* source = elements;
    T* target = scratch;
    for (int32_t width = 1; width < count; width *= 2) {
        for (int32_t i = 0; i < count; i += 2 * width) {
            int32_t left = i;
            int32_t leftEnd = i + width < count ? i + width : count;
            int32_t right = leftEnd;
            int32_t rightEnd = i + 2 * width < count ? i + 2 * width : count;
            int32_t out = i;
            while (left < leftEnd && right < rightEnd) {
                if (rightFirst(source[left], source[right]))
                    MoveBytes(target + out++, source + right++, 1);
                else
                    MoveBytes(target + out++, source + left++, 1);
            }
            MoveBytes(target + out, source + left, leftEnd - left);
            out += leftEnd - left;
            MoveBytes(target + out, source + right, rightEnd - right);
        }
        T* swap = source;
        source = target;
        target = swap;
    }
    if (source != elements) MoveBytes(elements, source, count);
    if (scratch != reinterpret_cast<T*>(stackScratch)) FreeBlock(scratch, alignof(T));
}

}  // namespace kcontainer
