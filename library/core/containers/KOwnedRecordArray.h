#pragma once
// A small array (8 inline) of pointers to owned 64-byte plain records.
#include "core/containers/KSmallArray.h"

#include <cstring>

struct KRecord64 {
    unsigned char bytes[64];
};

class KOwnedRecordArray : public KSmallArray<KRecord64*, 8, kcontainer::DeleteObject> {
public:
    // Makes this array a deep copy of other.
    void Assign(const KOwnedRecordArray& other) {
        if (&other == this) return;
        Clear(false, false);
        int32_t target = kcontainer::ShrunkCapacity(other.Count(), kThreshold);
        if (target != Capacity()) Resize(target);
        for (const KRecord64* record : other) {
            auto* copy = new KRecord64;
            std::memcpy(copy->bytes, record->bytes, sizeof copy->bytes);
            AppendMovedBytes(copy);
        }
    }
};
