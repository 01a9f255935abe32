#pragma once
// A heap array of owned object pointers: removing an element deletes its
// object unless the caller detaches it; destroying the array deletes them all.
#include "core/containers/KArrayCore.h"

template <typename T>
class KObjectArray : public kcontainer::KArrayCore<T*, 0, 0, kcontainer::DeleteObject> {
public:
    // Shrinks to count objects, deleting (or with detach only forgetting) the
    // rest; a larger count does nothing.
    void SetCount(int32_t count, bool detach = false) { this->Truncate(count, detach); }
    // Deletes every object, frees the block; capacity and count 0.
    void DeleteAll() { this->Clear(false, true); }
    // Takes ownership of object; returns its index.
    int32_t AddOwned(T* object) { return this->Add(object); }
};
