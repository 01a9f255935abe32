#pragma once
// A search query: alternatives, each a list of prepared patterns. A text
// matches when the query has no alternatives, when one alternative is empty,
// or when every pattern of one alternative occurs in it. The preset list
// filter and KXmlNode::CountMatchingSubItems use it.
#include "core/text/comparison/KStringSearch.h"
#include "core/text/strings/KString.h"

#include <cstdint>
#include <vector>

class KSearchQuery {
public:
    // Starts a new (empty) alternative and returns its index.
    std::int32_t AddAlternative();
    // Adds a pattern to the alternative (the last one when index is -1; one
    // is started when there is none).
    void AddPattern(const KString& pattern, bool caseSensitive = false, std::int32_t alternative = -1);
    std::int32_t AlternativeCount() const { return static_cast<std::int32_t>(alternatives_.size()); }

    bool Matches(const KString& text) const;

private:
    std::vector<std::vector<KStringSearch>> alternatives_;
};
