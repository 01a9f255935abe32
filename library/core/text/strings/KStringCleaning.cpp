// The blank-trimming and white-space cleaning edits of KString. Each first
// makes the text private (a shared block is copied, borrowed 8-bit text is
// widened), then edits it in place; none allocates beyond that copy.
#include "core/text/strings/KString.h"

#include <cstring>

namespace {

// Space and every control character.
inline bool IsBlank(char16_t ch) noexcept { return ch <= 32; }

}  // namespace

void KStringBase::TrimLeftImpl(int32_t cap) { TrimLeftWhile(cap, IsBlank); }

void KStringBase::TrimRightImpl(int32_t cap) { TrimRightWhile(cap, IsBlank); }

void KStringBase::RemoveWhitespaceImpl(int32_t cap) {
    MakeUniqueImpl(cap);
    FilterImpl(
        cap, [](char16_t ch, void*) { return !IsBlank(ch); }, nullptr);
}

void KStringBase::RemoveControlCharactersImpl(int32_t cap) {
    MakeUniqueImpl(cap);
    // 0, TAB and LF stay; CR and the other control characters go.
    FilterImpl(
        cap, [](char16_t ch, void*) { return !((ch >= 1 && ch <= 8) || (ch >= 11 && ch <= 31)); }, nullptr);
}
