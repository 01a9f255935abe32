#pragma once
// A data block of a nested block list: a data pointer and a size, the data
// either the block's own (16-byte aligned) or someone else's (external). A
// list of lists of blocks is a KObjectArray<KBlockList>: clearing it without
// detaching frees every owned data block and every inner list; with detach
// everything stays alive.
#include "core/containers/KContainerSupport.h"
#include "core/containers/KObjectArray.h"

#include <cstdint>
#include <memory>

class KDataBlock {
public:
    KDataBlock() = default;
    // Owned data of size bytes.
    explicit KDataBlock(int64_t bytes)
        : owned_(kcontainer::AllocateBlock(static_cast<std::size_t>(bytes > 0 ? bytes : 0), kAlignment)),
          data_(owned_.get()),
          size_(bytes) {}
    // Data owned by someone else.
    KDataBlock(void* externalData, int64_t bytes) : data_(externalData), size_(bytes) {}

    void* Data() const { return data_; }
    int64_t Size() const { return size_; }
    bool IsExternal() const { return data_ != nullptr && owned_ == nullptr; }

private:
    static constexpr std::size_t kAlignment = 16;
    struct FreeData {
        void operator()(void* data) const noexcept { kcontainer::FreeBlock(data, kAlignment); }
    };

    std::unique_ptr<void, FreeData> owned_;
    void* data_ = nullptr;
    int64_t size_ = 0;
};

using KBlockList = KObjectArray<KDataBlock>;
using KNestedBlockList = KObjectArray<KBlockList>;
