#pragma once
// The six entities of the text form: &amp; &lt; &gt; &apos; &quot; and
// &#10; for a line feed. Decoding tries them in that order and needs the ';'.
#include "core/text/strings/KString.h"

#include <cstdint>
#include <memory>

class KXmlEntityTable {
public:
    struct Entry {
        char16_t character;
        const char* name;
    };

    KXmlEntityTable();
    ~KXmlEntityTable();
    KXmlEntityTable(const KXmlEntityTable&) = delete;
    KXmlEntityTable& operator=(const KXmlEntityTable&) = delete;

    // Fills the 256-entry lookup used by Escape.
    void BuildLookup();
    // Characters replaced by their entity; with or without the lookup the
    // result is the same.
    KString Escape(const KString& text) const;
    // Entities replaced by their characters; "&name" without its ';' and
    // unknown names stay as they are. Scanning resumes after the inserted
    // character, so "&amp;lt;" gives "&lt;".
    KString Decode(const KString& text) const;

    static const Entry* Entries();
    static constexpr int kEntryCount = 6;

private:
    struct Lookup {
        bool flag[256];
        KString text[256];
    };
    std::unique_ptr<Lookup> lookup_;
};

// Escape with one shared table (without lookup).
KString EscapeXmlText(const KString& text);
