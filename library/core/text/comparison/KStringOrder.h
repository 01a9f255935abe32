#pragma once
// Text keys of the containers: comparison without regard to case and
// accents, natural order, and the name hash, over either storage form.
#include "core/text/comparison/KNameHash.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/strings/KString.h"

namespace kcontainer {

inline int32_t CompareStringsNoCase(const KStringBase& a, const KStringBase& b) {
    if (a.Is8Bit())
        return b.Is8Bit() ? CompareTextNoCase(a.Chars8(), b.Chars8()) : CompareTextNoCase(a.Chars8(), b.Chars16());
    return b.Is8Bit() ? CompareTextNoCase(a.Chars16(), b.Chars8()) : CompareTextNoCase(a.Chars16(), b.Chars16());
}

inline int32_t CompareStringsNatural(const KStringBase& a, const KStringBase& b) {
    if (a.Is8Bit())
        return b.Is8Bit() ? CompareTextNatural(a.Chars8(), b.Chars8()) : CompareTextNatural(a.Chars8(), b.Chars16());
    return b.Is8Bit() ? CompareTextNatural(a.Chars16(), b.Chars8()) : CompareTextNatural(a.Chars16(), b.Chars16());
}

inline uint32_t HashName(const KStringBase& text) {
    return text.Is8Bit() ? ComputeNameHash(text.Chars8(), text.Length())
                         : ComputeNameHash(text.Chars16(), text.Length());
}

// Key order of sorted arrays whose entries start with a KString key.
template <typename Entry>
struct StringKeyOrder {
    using Key = KStringBase;
    static const Key& KeyOf(const Entry& entry) { return entry.key; }
    static int32_t Compare(const Key& a, const Key& b) { return CompareStringsNoCase(a, b); }
};

}  // namespace kcontainer
