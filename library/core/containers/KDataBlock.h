#pragma once
// A data block of a nested block list: a data pointer, a size and an external
// flag (data not owned). A list of lists of blocks is a
// KObjectArray<KBlockList>: clearing it without detaching frees every owned
// data block and every inner list; with detach everything stays alive.
#include "core/containers/KContainerSupport.h"
#include "core/containers/KObjectArray.h"

#include <cstdint>

struct KDataBlock {
    void* data = nullptr;
    int64_t size = 0;
    bool external = false;

    KDataBlock() = default;
    // Owned data of size bytes.
    explicit KDataBlock(int64_t bytes)
        : data(kcontainer::AllocateBlock(static_cast<std::size_t>(bytes > 0 ? bytes : 0), 16)), size(bytes) {}
    // Data owned by someone else.
    KDataBlock(void* externalData, int64_t bytes) : data(externalData), size(bytes), external(true) {}
    ~KDataBlock() {
        if (!external) kcontainer::FreeBlock(data, 16);
    }
    KDataBlock(const KDataBlock&) = delete;
    KDataBlock& operator=(const KDataBlock&) = delete;
};

using KBlockList = KObjectArray<KDataBlock>;
using KNestedBlockList = KObjectArray<KBlockList>;
