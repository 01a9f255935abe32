#pragma once
// Stable 8-bit copies of texts for callers that hand a plain character
// pointer to a host: texts are packed into 8192-byte pages that never move
// or shrink until the set is destroyed.
#include "core/containers/KObjectArray.h"
#include "core/text/strings/KString.h"

#include <string>

class KStringSet {
public:
    KStringSet() = default;
    KStringSet(const KStringSet&) = delete;
    KStringSet& operator=(const KStringSet&) = delete;

    // A NUL-terminated 8-bit copy (base letters, or low 8 bits, for
    // characters from 256 up) that stays valid as long as the set. A literal
    // is not copied: its own pointer is returned. Throws "KStringSet failure"
    // (code 0) for a text of 8192 characters or more.
    const char* StoreText(const KString& text);
    // The copy StoreText(JoinWithDash(first, KString::FromLatin1(second)))
    // would make, written straight from the 8-bit second text: a child's
    // interned row name takes its parent's prefix without being widened and
    // narrowed again. Throws as StoreText for 8192 characters or more.
    const char* StoreJoined(const KString& first, const char* second);
    // The copy StoreText(JoinWithDash(first, second)) would make, narrowed
    // straight from both texts: a row's name is a prefix and its parameter's
    // name, and the joined text is never built. Throws as StoreText.
    const char* StoreJoined(const KString& first, const KString& second);
    // The 8-bit text the joined copies above start with when first is not
    // empty: first narrowed, with the dash JoinWithDash adds. Rows that share
    // a prefix (a child table's, a parameter group's) narrow it once.
    static std::string JoinedPrefix(const KString& first);
    // StoreJoined(first, second) with joinedPrefix == JoinedPrefix(first)
    // made beforehand. Throws as StoreText.
    const char* StoreJoined(const KString& first, const std::string& joinedPrefix, const char* second);
    const char* StoreJoined(const KString& first, const std::string& joinedPrefix, const KString& second);

    static constexpr std::int32_t kPageSize = 8192;
    std::int32_t PageCount() const { return pages_.Count(); }

private:
    // Room for length characters and the terminator on the last page (a new
    // page when they do not fit); throws for a length of kPageSize or more.
    char* Room(std::int32_t length);

    struct Page {
        char text[kPageSize];
    };
    KObjectArray<Page> pages_;
    // The last page's text (null before the first), written at used_.
    char* page_ = nullptr;
    std::int32_t used_ = kPageSize;
};
