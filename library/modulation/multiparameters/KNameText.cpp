#include "modulation/multiparameters/KNameText.h"

#include <string>

#include "io/xml/KXmlEntityTable.h"

namespace {

std::u16string ToUnits(const KString& text) {
    return std::u16string(text.Chars16(), static_cast<size_t>(text.Length()));
}

KString FromUnits(const std::u16string& units) { return KString(units.data(), static_cast<int32_t>(units.size())); }

char16_t FoldLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool IsLetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Replaces every occurrence of pattern (A-Z folded) by with.
void ReplaceNoCase(std::u16string& text, const std::u16string& pattern, const std::u16string& with) {
    size_t at = 0;
    while (at + pattern.size() <= text.size()) {
        bool match = true;
        for (size_t i = 0; i < pattern.size() && match; ++i) match = FoldLower(text[at + i]) == FoldLower(pattern[i]);
        if (match) {
            text.replace(at, pattern.size(), with);
            at += with.size();
        } else {
            ++at;
        }
    }
}

}  // namespace

KString NormalizeNameCase(const KString& text) {
    std::u16string units = ToUnits(text);
    size_t begin = 0;
    size_t end = units.size();
    while (begin < end && units[begin] <= 32) ++begin;
    while (end > begin && units[end - 1] <= 32) --end;
    units = units.substr(begin, end - begin);
    if (units.empty()) return KString();
    if (units[0] >= u'a' && units[0] <= u'z') units[0] = static_cast<char16_t>(units[0] - 32);
    for (size_t i = 1; i < units.size(); ++i) {
        if (!IsLetterOrDigit(units[i])) continue;
        if (units[i] >= u'a' && units[i] <= u'z') return FromUnits(units);
        break;
    }
    for (size_t i = 1; i < units.size(); ++i) units[i] = FoldLower(units[i]);
    return FromUnits(units);
}

void MarkupToPlainText(KString& text) {
    std::u16string units = ToUnits(text);
    ReplaceNoCase(units, u"<br />", u"\n");
    ReplaceNoCase(units, u"<br/>", u"\n");
    ReplaceNoCase(units, u"<br>", u"\n");
    for (;;) {
        const size_t open = units.find(u'<');
        if (open == std::u16string::npos) break;
        const size_t close = units.find(u'>', open + 1);
        if (close == std::u16string::npos) break;
        units.erase(open, close - open + 1);
    }
    std::erase(units, u'>');
    static const KXmlEntityTable entities;
    std::u16string decoded = ToUnits(entities.Decode(FromUnits(units)));
    size_t at = 0;
    const std::u16string space = u"&nbsp;";
    while ((at = decoded.find(space, at)) != std::u16string::npos) decoded.replace(at, space.size(), u" ");
    text = FromUnits(decoded);
}
