#include "core/text/strings/KStringSet.h"

#include "core/errors/KException.h"
#include "core/text/strings/KLatin1.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The text's 8-bit form into destination (no terminator).
void CopyNarrowed(const KString& text, char* destination) {
    if (text.Is8Bit()) {
        std::memcpy(destination, text.Chars8(), static_cast<std::size_t>(text.Length()));
    } else {
        NarrowToLatin1(text.Chars16(), text.Length(), destination);
    }
}

}  // namespace

char* KStringSet::Room(std::int32_t length) {
    if (length >= kPageSize) throw KException("KStringSet failure", KException::General);
    if (length + used_ + 1 > kPageSize) {
        auto page = std::make_unique_for_overwrite<Page>();
        pages_.AddOwned(page.get());
        page_ = page.release()->text;
        used_ = 0;
    }
    char* copy = page_ + used_;
    copy[length] = 0;
    used_ += length + 1;
    return copy;
}

const char* KStringSet::StoreText(const KString& text) {
    if (text.Is8Bit()) return text.Chars8();
    char* copy = Room(text.Length());
    NarrowToLatin1(text.Chars16(), text.Length(), copy);
    return copy;
}

const char* KStringSet::StoreJoined(const KString& first, const char* second) {
    const std::size_t secondBytes = std::strlen(second);
    if (!first.IsEmpty() && secondBytes == 0) return StoreText(first);
    // A length past the page throws in Room; the clamp keeps the sum in range.
    const std::int32_t secondLength = static_cast<std::int32_t>(std::min<std::size_t>(secondBytes, kPageSize));
    const std::int32_t n = first.Length();
    const bool dash = n > 0 && !(n >= 2 && first.At(n - 2) == u'-' && first.At(n - 1) == u' ');
    const std::int32_t prefix = n + (dash ? 3 : 0);
    char* copy = Room(std::min(prefix + secondLength, kPageSize));
    CopyNarrowed(first, copy);
    if (dash) std::memcpy(copy + n, " - ", 3);
    std::memcpy(copy + prefix, second, static_cast<std::size_t>(secondLength));
    return copy;
}

const char* KStringSet::StoreJoined(const KString& first, const KString& second) {
    // JoinWithDash gives the other text itself when one is empty.
    if (first.IsEmpty()) return StoreText(second);
    if (second.IsEmpty()) return StoreText(first);
    const std::int32_t n = first.Length();
    const bool dash = !(n >= 2 && first.At(n - 2) == u'-' && first.At(n - 1) == u' ');
    const std::int32_t prefix = n + (dash ? 3 : 0);
    // Each length is below 2^30 units, so the sum stays in range; Room
    // throws for one past the page.
    char* copy = Room(prefix + second.Length());
    CopyNarrowed(first, copy);
    if (dash) std::memcpy(copy + n, " - ", 3);
    CopyNarrowed(second, copy + prefix);
    return copy;
}

std::string KStringSet::JoinedPrefix(const KString& first) {
    const std::int32_t n = first.Length();
    const bool dash = n > 0 && !(n >= 2 && first.At(n - 2) == u'-' && first.At(n - 1) == u' ');
    std::string text(static_cast<std::size_t>(n + (dash ? 3 : 0)), '\0');
    CopyNarrowed(first, text.data());
    if (dash) std::memcpy(text.data() + n, " - ", 3);
    return text;
}

const char* KStringSet::StoreJoined(const KString& first, const std::string& joinedPrefix, const char* second) {
    const std::size_t secondBytes = std::strlen(second);
    if (!first.IsEmpty() && secondBytes == 0) return StoreText(first);
    const std::int32_t secondLength = static_cast<std::int32_t>(std::min<std::size_t>(secondBytes, kPageSize));
    // The prefix is a text's length and three, below 2^30 + 3.
    const std::int32_t prefix = static_cast<std::int32_t>(joinedPrefix.size());
    char* copy = Room(std::min(prefix + secondLength, kPageSize));
    std::memcpy(copy, joinedPrefix.data(), static_cast<std::size_t>(prefix));
    std::memcpy(copy + prefix, second, static_cast<std::size_t>(secondLength));
    return copy;
}

const char* KStringSet::StoreJoined(const KString& first, const std::string& joinedPrefix, const KString& second) {
    if (first.IsEmpty()) return StoreText(second);
    if (second.IsEmpty()) return StoreText(first);
    const std::int32_t prefix = static_cast<std::int32_t>(joinedPrefix.size());
    char* copy = Room(prefix + second.Length());
    std::memcpy(copy, joinedPrefix.data(), static_cast<std::size_t>(prefix));
    CopyNarrowed(second, copy + prefix);
    return copy;
}
