#include "core/text/comparison/KStringSearch.h"

#include "core/text/comparison/KDiacritics.h"
#include "core/text/strings/KLatin1.h"

#include <cstring>

void StripDiacritics(KString& text) {
    const std::int32_t length = text.Length();
    char16_t* units = text.WritableChars();  // unique and 16-bit
    for (std::int32_t i = 0; i < length; ++i)
        if (units[i] >= 0xC0) units[i] = StripDiacritic(units[i]);
}

KStringSearch::KStringSearch(const KString& pattern, bool caseSensitive) : caseSensitive_(caseSensitive) {
    KString prepared(pattern);
    StripDiacritics(prepared);
    if (!caseSensitive) prepared.MakeLower();
    const std::int32_t n = prepared.Length();
    pattern_.Resize(n);
    if (n > 0) NarrowToLatin1(prepared.Chars16(), n, reinterpret_cast<char*>(pattern_.GetData()));
    for (std::int32_t& entry : shift_) entry = n + 1;
    for (std::int32_t i = 0; i < n; ++i) shift_[pattern_.GetData()[i]] = n - i;
}

std::int32_t KStringSearch::Find(const KString& text, std::int32_t start) const {
    const std::int32_t n = static_cast<std::int32_t>(pattern_.GetSize());
    const std::int32_t length = text.Length();
    if (start < 0) start = 0;
    if (length - n < start) return -1;
    if (n == 0) return start;
    const std::uint8_t* pattern = pattern_.GetData();
    const bool ignoreCase = !caseSensitive_;
    const bool wide = !text.Is8Bit();
    const auto reduce = [&](std::int32_t i) -> std::uint32_t {
        char16_t ch = text.At(i);  // the terminator at the very end reads 0
        if (wide && ch >= 0xC0) ch = StripDiacritic(ch);
        if (ignoreCase && ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 32);
        return ch;
    };
    for (std::int32_t k = start; k <= length - n;) {
        std::int32_t i = 0;
        while (i < n && reduce(k + i) == pattern[i]) ++i;
        if (i == n) return k;
        k += shift_[reduce(k + n) & 0xFF];
    }
    return -1;
}
