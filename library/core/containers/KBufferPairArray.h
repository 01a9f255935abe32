#pragma once
// KBufferPairArray: records of two aligned float buffers each (the module
// store keeps one record per module), the first 12 records inside the object.
// A record owns its buffers: dropping it frees both unless the caller detaches
// it, having taken the buffers over.
#include "core/containers/KSmallArray.h"

struct KAlignedFloatBuffer {
    static constexpr std::size_t kAlign = 32;
    float* data = nullptr;
    int32_t size = 0;   // allocated floats
    int32_t count = 0;  // floats in use

    // At least size floats, the contents kept up to count; new room is not cleared.
    void Ensure(int32_t wanted) {
        if (wanted <= size) return;
        data =
            static_cast<float*>(kcontainer::ReallocateBlock(data, static_cast<std::size_t>(count) * sizeof(float),
                                                            static_cast<std::size_t>(wanted) * sizeof(float), kAlign));
        size = wanted;
    }
    void Free() noexcept {
        if (data != nullptr) kcontainer::FreeBlock(data, kAlign);
        data = nullptr;
        size = 0;
        count = 0;
    }
};

struct KBufferPair {
    KAlignedFloatBuffer first;
    KAlignedFloatBuffer second;
};

namespace kcontainer {
struct FreeBufferPair {
    static void Release(KBufferPair& pair) noexcept {
        pair.first.Free();
        pair.second.Free();
    }
};
}  // namespace kcontainer

class KBufferPairArray : public KSmallArray<KBufferPair, 12, kcontainer::FreeBufferPair> {
public:
    // Sets the capacity: 0 frees the heap block and empties the array, up to
    // 12 brings heap records back inside the object, above 12 a heap block of
    // that capacity. Records beyond a smaller capacity are dropped (and their
    // buffers freed).
    void Reserve(int32_t capacity) {
        if (capacity < 0) capacity = 0;
        if (capacity < Count()) Truncate(capacity);
        Resize(capacity);
    }
};
