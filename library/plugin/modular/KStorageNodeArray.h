#pragma once
// An array of owned storage nodes (a module slot's banks): nodes are added
// one at a time and only ever removed from the end.
#include "io/xml/KXmlNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class KStorageNodeArray {
public:
    int32_t Count() const { return static_cast<int32_t>(nodes_.size()); }
    int32_t Capacity() const { return static_cast<int32_t>(nodes_.capacity()); }
    KXmlNode& operator[](int32_t i) { return *nodes_[static_cast<std::size_t>(i)]; }
    // Appends a new empty element of that name.
    KXmlNode& Add(const KString& name);
    // Deletes the nodes from count on (nothing when count is not below the
    // count; a negative count counts as 0) and shrinks the room to count,
    // rounded up to a power of two above 2.
    void Truncate(int32_t count);

private:
    std::vector<std::unique_ptr<KXmlNode>> nodes_;
};
