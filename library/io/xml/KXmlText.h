#pragma once
// Text comparison of names inside the XML code without copying strings: the
// pointer forms of CompareTextNoCase over either storage width.
#include "core/text/comparison/KStringCompare.h"
#include "core/text/strings/KString.h"

#include <cstdint>

namespace kxml {

inline int32_t CompareNoCase(const KStringBase& a, const KStringBase& b, int32_t limit = kWholeText) {
    static const char16_t kEmpty[1] = {0};
    const char16_t* wa = a.Is8Bit() ? nullptr : (a.Chars16() ? a.Chars16() : kEmpty);
    const char16_t* wb = b.Is8Bit() ? nullptr : (b.Chars16() ? b.Chars16() : kEmpty);
    if (wa == nullptr)
        return wb == nullptr ? CompareTextNoCase(a.Chars8(), b.Chars8(), limit)
                             : CompareTextNoCase(a.Chars8(), wb, limit);
    return wb == nullptr ? CompareTextNoCase(wa, b.Chars8(), limit) : CompareTextNoCase(wa, wb, limit);
}

inline bool EqualNoCase(const KStringBase& a, const KStringBase& b) {
    return a.Length() == b.Length() && CompareNoCase(a, b) == 0;
}

// A borrowed string over constant NUL-terminated 8-bit text.
inline KString Literal(const char* text) {
    KString s;
    s.SetLiteral(text);
    return s;
}

}  // namespace kxml
