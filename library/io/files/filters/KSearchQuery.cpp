#include "io/files/filters/KSearchQuery.h"

std::int32_t KSearchQuery::AddAlternative() {
    alternatives_.emplace_back();
    return static_cast<std::int32_t>(alternatives_.size()) - 1;
}

void KSearchQuery::AddPattern(const KString& pattern, bool caseSensitive, std::int32_t alternative) {
    if (alternatives_.empty()) AddAlternative();
    if (alternative < 0 || alternative >= AlternativeCount()) alternative = AlternativeCount() - 1;
    alternatives_[static_cast<std::size_t>(alternative)].emplace_back(pattern, caseSensitive);
}

bool KSearchQuery::Matches(const KString& text) const {
    if (alternatives_.empty()) return true;
    for (const std::vector<KStringSearch>& alternative : alternatives_) {
        bool all = true;
        for (const KStringSearch& pattern : alternative)
            if (pattern.Find(text, 0) < 0) {
                all = false;
                break;
            }
        if (all) return true;
    }
    return false;
}
