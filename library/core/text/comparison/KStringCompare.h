#pragma once
// Text comparison over terminated 8-bit (Latin-1) or UTF-16 texts.
//
// Every function exists for each pair of widths and behaves the same in all
// four: an 8-bit character is the code of its byte value, exactly as KString
// widens 8-bit text. Comparisons stop at a 0 character, never allocate and
// never throw. Results are ordering values: negative, 0 or positive.
#include <cstdint>

// Pass as limit to compare whole texts.
inline constexpr int32_t kWholeText = 2147483647;

// Accents stripped (StripDiacritic) and A-Z folded, then character codes.
// Returns the difference of the first pair of folded characters that differ,
// or 0 when the texts agree over limit characters or up to the end of a.
// b must be terminated or at least as long as the compared part of a.
int32_t CompareTextNoCase(const char* a, const char* b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNoCase(const char* a, const char16_t* b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNoCase(const char16_t* a, const char* b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNoCase(const char16_t* a, const char16_t* b, int32_t limit = kWholeText) noexcept;

// The same with accents stripped but letter case kept.
int32_t CompareTextNoAccents(const char* a, const char* b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNoAccents(const char* a, const char16_t* b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNoAccents(const char16_t* a, const char* b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNoAccents(const char16_t* a, const char16_t* b, int32_t limit = kWholeText) noexcept;

// Natural order: runs of '0'-'9', '+' and '-' at the start of a text, after a
// space or control character, or after another run are compared by value, so
// "Take 9" sorts before "Take 10" (but "Take9" after "Take10"). Everything
// else compares as CompareTextNoCase does.
int32_t CompareTextNatural(const char* a, const char* b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNatural(const char* a, const char16_t* b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNatural(const char16_t* a, const char* b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNatural(const char16_t* a, const char16_t* b, int32_t limit = kWholeText) noexcept;

// The same over strings of any capacity and storage kind: the width variant is
// chosen from the two storage kinds. (KString::CompareNoCase and
// KString::CompareNoAccents compare from given start indexes.)
template <int N>
class KStringN;
using KString = KStringN<60>;
int32_t CompareTextNoCase(const KString& a, const KString& b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNoAccents(const KString& a, const KString& b, int32_t limit = kWholeText) noexcept;
int32_t CompareTextNatural(const KString& a, const KString& b, int32_t limit = kWholeText) noexcept;
