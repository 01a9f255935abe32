#pragma once
// A pattern prepared once (accents removed, optionally lower case, 8-bit)
// and found quickly in many texts by the quick-search skip rule.
#include "core/memory/KBuffer.h"
#include "core/text/strings/KString.h"

class KStringSearch {
public:
    KStringSearch(const KString& pattern, bool caseSensitive);

    // Index of the first match at or after start, or -1. Accents in the text
    // never matter; letter case only for a case-sensitive search.
    std::int32_t Find(const KString& text, std::int32_t start = 0) const;

private:
    bool caseSensitive_;
    KBuffer pattern_;
    std::int32_t shift_[256];
};

// Every character from U+00C0 up replaced by its base letter.
void StripDiacritics(KString& text);
