#include "plugin/modular/KStorageNodeArray.h"

#include <algorithm>
#include <bit>

KXmlNode& KStorageNodeArray::Add(const KString& name) {
    nodes_.push_back(std::make_unique<KXmlNode>(name));
    return *nodes_.back();
}

void KStorageNodeArray::Truncate(int32_t count) {
    if (count > Count()) return;
    count = std::max(count, 0);
    nodes_.resize(static_cast<std::size_t>(count));
    const std::size_t room =
        count > 2 ? std::bit_ceil(static_cast<std::size_t>(count)) : static_cast<std::size_t>(count);
    if (nodes_.capacity() > room) {
        std::vector<std::unique_ptr<KXmlNode>> fitted;
        fitted.reserve(room);
        for (auto& node : nodes_) fitted.push_back(std::move(node));
        nodes_.swap(fitted);
    }
}
