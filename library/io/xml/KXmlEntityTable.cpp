#include "io/xml/KXmlEntityTable.h"

#include "io/xml/KXmlText.h"

#include <cstring>
#include <string>

namespace {

const KXmlEntityTable::Entry kEntries[KXmlEntityTable::kEntryCount] = {
    {u'&', "amp"}, {u'<', "lt"}, {u'>', "gt"}, {u'\'', "apos"}, {u'"', "quot"}, {u'\n', "#10"},
};

// "&" + name + ";" for each entry, as constant literals.
const char* const kEscaped[KXmlEntityTable::kEntryCount] = {
    "&amp;", "&lt;", "&gt;", "&apos;", "&quot;", "&#10;",
};

}  // namespace

const KXmlEntityTable::Entry* KXmlEntityTable::Entries() { return kEntries; }

KXmlEntityTable::KXmlEntityTable() = default;

KXmlEntityTable::~KXmlEntityTable() = default;

void KXmlEntityTable::BuildLookup() {
    auto lookup = std::make_unique<Lookup>();
    std::memset(lookup->flag, 0, sizeof lookup->flag);
    for (int i = 0; i < kEntryCount; ++i) {
        lookup->flag[kEntries[i].character] = true;
        lookup->text[kEntries[i].character].SetLiteral(kEscaped[i]);
    }
    lookup_ = std::move(lookup);
}

KString KXmlEntityTable::Escape(const KString& text) const {
    const std::int32_t length = text.Length();
    std::int32_t first = 0;
    auto needs = [](char16_t ch) {
        return ch == u'&' || ch == u'<' || ch == u'>' || ch == u'\'' || ch == u'"' || ch == u'\n';
    };
    while (first < length && !needs(text.At(first))) ++first;
    if (first == length) return text;
    if (lookup_ == nullptr) {
        KString result(text);
        for (int i = 0; i < kEntryCount; ++i) result.ReplaceChar(kEntries[i].character, kxml::Literal(kEscaped[i]));
        return result;
    }
    std::u16string out;
    out.reserve(static_cast<std::size_t>(length) + 16);
    for (std::int32_t i = 0; i < length; ++i) {
        const char16_t ch = text.At(i);
        if (ch < 256 && lookup_->flag[ch]) {
            const KString& replacement = lookup_->text[ch];
            for (std::int32_t k = 0; k < replacement.Length(); ++k) out.push_back(replacement.At(k));
        } else {
            out.push_back(ch);
        }
    }
    return KString(std::u16string_view(out));
}

KString KXmlEntityTable::Decode(const KString& text) const {
    std::int32_t amp = text.FindChar(u'&');
    if (amp < 0) return text;
    const std::int32_t length = text.Length();
    std::u16string out;
    out.reserve(static_cast<std::size_t>(length));
    for (std::int32_t i = 0; i < amp; ++i) out.push_back(text.At(i));
    std::int32_t i = amp;
    while (i < length) {
        const char16_t ch = text.At(i);
        if (ch != u'&') {
            out.push_back(ch);
            ++i;
            continue;
        }
        bool matched = false;
        for (int e = 0; e < kEntryCount && !matched; ++e) {
            const std::int32_t n = static_cast<std::int32_t>(std::strlen(kEntries[e].name));
            // The name and its ';' must lie inside the text.
            if (i + 1 + n >= length || text.At(i + 1 + n) != u';') continue;
            if (text.CompareNoCase(i + 1, kxml::Literal(kEntries[e].name), 0, n) != 0) continue;
            out.push_back(kEntries[e].character);
            i += n + 2;
            matched = true;
        }
        if (!matched) {
            out.push_back(u'&');
            ++i;
        }
    }
    return KString(std::u16string_view(out));
}

KString EscapeXmlText(const KString& text) {
    static const KXmlEntityTable table;
    return table.Escape(text);
}
