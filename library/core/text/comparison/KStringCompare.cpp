#include "core/text/comparison/KStringCompare.h"

#include "core/text/comparison/KDiacritics.h"
#include "core/text/strings/KString.h"

#include <algorithm>

namespace {

// One character of either width as its UTF-16 code; 8-bit text is Latin-1.
inline char16_t Unit(const char* p) noexcept { return static_cast<unsigned char>(*p); }
inline char16_t Unit(const char16_t* p) noexcept { return *p; }

template <bool FoldCase, class A, class B>
int32_t CompareFolded(const A* a, const B* b, int32_t limit) noexcept {
    for (; limit > 0; --limit, ++a, ++b) {
        char16_t x = StripDiacritic(Unit(a));
        char16_t y = StripDiacritic(Unit(b));
        if constexpr (FoldCase) {
            x = FoldAsciiCase(x);
            y = FoldAsciiCase(y);
        }
        if (x != y) return int32_t(x) - int32_t(y);
        if (x == 0) return 0;
    }
    return 0;
}

inline bool IsRunCharacter(char16_t ch) noexcept { return (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-'; }

// Reads a run of at most limit characters as a wrapping 64-bit value: each
// character adds (code - '0'), so '+' adds -5 and '-' adds -3. The wrap is
// done in unsigned arithmetic, where overflow is defined.
template <class T>
int64_t ReadRun(const T*& p, int32_t limit) noexcept {
    uint64_t v = 0;
    for (; limit > 0 && IsRunCharacter(Unit(p)); --limit, ++p)
        v = v * 10u + static_cast<uint64_t>(int64_t(Unit(p)) - 48);
    return static_cast<int64_t>(v);
}

template <class A, class B>
int32_t CompareNatural(const A* a, const B* b, int32_t limit) noexcept {
    while (limit > 0) {
        if (IsRunCharacter(Unit(a)) && IsRunCharacter(Unit(b))) {
            const A* const a0 = a;
            const B* const b0 = b;
            const int64_t v = ReadRun(a, limit);
            const int64_t w = ReadRun(b, limit);
            if (v != w) return v < w ? -1 : 1;
            if (Unit(a) == 0) return -int32_t(Unit(b));
            if (Unit(b) == 0) return 1;
            if (Unit(a) <= 32) ++a;
            if (Unit(b) <= 32) ++b;
            limit -= static_cast<int32_t>(std::min<std::ptrdiff_t>(a - a0, b - b0));
            continue;
        }
        // Character by character until a space or control character has been
        // compared; a number right after one is read by value again.
        for (;;) {
            if (limit == 0) return 0;
            const char16_t x = FoldCharacter(Unit(a));
            const char16_t y = FoldCharacter(Unit(b));
            if (x != y) return int32_t(x) - int32_t(y);
            if (x == 0) return 0;
            ++a;
            ++b;
            --limit;
            if (x <= 32) break;
        }
    }
    return 0;
}

}  // namespace

int32_t CompareTextNoCase(const char* a, const char* b, int32_t limit) noexcept {
    return CompareFolded<true>(a, b, limit);
}
int32_t CompareTextNoCase(const char* a, const char16_t* b, int32_t limit) noexcept {
    return CompareFolded<true>(a, b, limit);
}
int32_t CompareTextNoCase(const char16_t* a, const char* b, int32_t limit) noexcept {
    return CompareFolded<true>(a, b, limit);
}
int32_t CompareTextNoCase(const char16_t* a, const char16_t* b, int32_t limit) noexcept {
    return CompareFolded<true>(a, b, limit);
}

int32_t CompareTextNoAccents(const char* a, const char* b, int32_t limit) noexcept {
    return CompareFolded<false>(a, b, limit);
}
int32_t CompareTextNoAccents(const char* a, const char16_t* b, int32_t limit) noexcept {
    return CompareFolded<false>(a, b, limit);
}
int32_t CompareTextNoAccents(const char16_t* a, const char* b, int32_t limit) noexcept {
    return CompareFolded<false>(a, b, limit);
}
int32_t CompareTextNoAccents(const char16_t* a, const char16_t* b, int32_t limit) noexcept {
    return CompareFolded<false>(a, b, limit);
}

int32_t CompareTextNatural(const char* a, const char* b, int32_t limit) noexcept { return CompareNatural(a, b, limit); }
int32_t CompareTextNatural(const char* a, const char16_t* b, int32_t limit) noexcept {
    return CompareNatural(a, b, limit);
}
int32_t CompareTextNatural(const char16_t* a, const char* b, int32_t limit) noexcept {
    return CompareNatural(a, b, limit);
}
int32_t CompareTextNatural(const char16_t* a, const char16_t* b, int32_t limit) noexcept {
    return CompareNatural(a, b, limit);
}

// ---- KString forms ---------------------------------------------------------

namespace {

// Calls f with this string's text from index start (clamped to 0..length) as
// a terminated pointer of its own width.
template <class F>
decltype(auto) WithText(const KStringBase& s, int32_t start, F&& f) {
    start = std::clamp(start, 0, s.Length());
    if (s.Is8Bit()) return f(s.Chars8() + start);
    return f(s.Chars16() + start);
}

template <class F>
int32_t WithTexts(const KStringBase& a, int32_t aStart, const KStringBase& b, int32_t bStart, F&& f) {
    return WithText(a, aStart, [&](auto pa) { return WithText(b, bStart, [&](auto pb) { return f(pa, pb); }); });
}

}  // namespace

int32_t CompareTextNoCase(const KString& a, const KString& b, int32_t limit) noexcept {
    return WithTexts(a, 0, b, 0, [&](auto pa, auto pb) { return CompareFolded<true>(pa, pb, limit); });
}

int32_t CompareTextNoAccents(const KString& a, const KString& b, int32_t limit) noexcept {
    return WithTexts(a, 0, b, 0, [&](auto pa, auto pb) { return CompareFolded<false>(pa, pb, limit); });
}

int32_t CompareTextNatural(const KString& a, const KString& b, int32_t limit) noexcept {
    return WithTexts(a, 0, b, 0, [&](auto pa, auto pb) { return CompareNatural(pa, pb, limit); });
}

int32_t KStringBase::CompareNoCase(int32_t start, const KString& other, int32_t otherStart,
                                   int32_t count) const noexcept {
    return WithTexts(*this, start, other, otherStart,
                     [&](auto pa, auto pb) { return CompareFolded<true>(pa, pb, count); });
}

int32_t KStringBase::CompareNoAccents(int32_t start, const KString& other, int32_t otherStart,
                                      int32_t count) const noexcept {
    return WithTexts(*this, start, other, otherStart,
                     [&](auto pa, auto pb) { return CompareFolded<false>(pa, pb, count); });
}
