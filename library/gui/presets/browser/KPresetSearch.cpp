#include "gui/presets/browser/KPresetSearch.h"

#include "io/xml/KXmlName.h"

#include <string>

namespace {

std::vector<KString> SplitNonEmpty(const KString& text, char16_t separator) {
    std::vector<KString> pieces;
    int32_t from = 0;
    for (;;) {
        const int32_t at = text.FindChar(separator, from);
        const KString piece = text.Mid(from, at < 0 ? 2147483647 : at - from);
        if (!piece.IsEmpty()) pieces.push_back(piece);
        if (at < 0) return pieces;
        from = at + 1;
    }
}

bool IsPresetElement(const KXmlNode& node) { return node.GetName().CompareNoCase(0, KString("preset")) == 0; }

KString SearchedText(const KXmlNode& preset) {
    KString name;
    KString info;
    preset.GetAttributeText(name, KXmlName(KString("name")), KString());
    preset.GetAttributeText(info, KXmlName(KString("info")), KString());
    name.AppendChar(u' ');
    name.Append(info);
    return name;
}

void CountBelow(const KXmlNode& folder, const KSearchFilter* filter, int32_t& total, int32_t& matching) {
    for (const KXmlNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsPresetElement(*child)) {
            ++total;
            if (filter == nullptr || filter->Matches(SearchedText(*child))) ++matching;
        }
        CountBelow(*child, filter, total, matching);
    }
}

}  // namespace

void KSearchFilter::Build(const KString& text) {
    alternatives_.clear();
    for (const KString& alternative : SplitNonEmpty(text, u'|')) {
        std::vector<std::unique_ptr<KStringSearch>> words;
        for (const KString& word : SplitNonEmpty(alternative, u'&'))
            words.push_back(std::make_unique<KStringSearch>(word, false));
        if (!words.empty()) alternatives_.push_back(std::move(words));
    }
}

bool KSearchFilter::Matches(const KString& text) const {
    if (alternatives_.empty()) return true;
    for (const auto& words : alternatives_) {
        bool all = true;
        for (const auto& word : words) {
            if (word->Find(text) < 0) {
                all = false;
                break;
            }
        }
        if (all) return true;
    }
    return false;
}

KString PresetSearchText(const KString& fieldText) {
    KString text = fieldText;
    text.Replace(u' ', u'&');
    return text;
}

bool KPresetNameSet::Add(const KString& name) {
    if (Contains(name)) return false;
    names_.Set(name, this);
    return true;
}

bool KPresetNameSet::Contains(const KString& name) { return names_.Get(name) != nullptr; }

KString NextPresetNameCandidate(const KString& name) {
    if (name.IsEmpty()) return KString("X");
    const char16_t last = name[name.Length() - 1];
    KString next = name;
    if (last >= u'A' && last <= u'Y') {
        next.ReplaceRange(name.Length() - 1, 1, KString(std::u16string(1, static_cast<char16_t>(last + 1))));
    } else {
        next.Append(KString(" A"));
    }
    return next;
}

KString MakeUniquePresetName(KPresetNameSet& names, const KString& name, bool& changed) {
    changed = false;
    if (names.Add(name)) return name;
    KString candidate = name;
    for (int32_t i = 0; i < 100; ++i) {
        candidate = NextPresetNameCandidate(candidate);
        if (!names.Contains(candidate)) break;
    }
    names.Add(candidate);
    changed = true;
    return candidate;
}

void CountFolderPresets(const KXmlNode& folder, const KSearchFilter* filter, int32_t& total, int32_t& matching) {
    total = 0;
    matching = 0;
    CountBelow(folder, filter, total, matching);
}

KString PresetFolderCaption(const KString& name, int32_t matching, int32_t total, bool filtered) {
    KString markup("<p singleline=1>");
    markup.Append(name);
    markup.Append(KString(" <alpha value=120><i>("));
    markup.Append(KString::FromInteger(matching));
    if (filtered) {
        markup.Append(KString(" of "));
        markup.Append(KString::FromInteger(total));
    }
    markup.AppendChar(u')');
    return markup;
}
