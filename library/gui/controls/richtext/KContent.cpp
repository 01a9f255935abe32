#include "gui/controls/richtext/KContent.h"

#include "gui/drawing/keywords/LabelKeywordLists.h"

#include <algorithm>
#include <memory>

#include <string>

namespace {

bool IsTagNameChar(char16_t ch) {
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_' ||
           ch == u'-';
}

// The colours of "<cred>" and "<cgreen>", readable on the styles' dark
// panels, and the style font of a heading ("large1").
constexpr uint32_t kContentRed = 0xFFFF6A5Au;
constexpr uint32_t kContentGreen = 0xFF7AD97Au;
constexpr int32_t kContentHeadingFont = 4;

bool IsSpace(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

std::u16string DecodeContentEntities(const std::u16string& text) {
    static const struct {
        const char16_t* entity;
        char16_t ch;
    } kEntities[] = {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == u'&')
            for (const auto& e : kEntities) {
                const std::u16string_view name(e.entity);
                if (text.compare(i, name.size(), name) == 0) {
                    out.push_back(e.ch);
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

KString ContentText(const std::u16string& text) { return KString(std::u16string_view(text.data(), text.size())); }

bool TagIs(const KString& name, const char* literal) {
    return name.CompareNoCase(0, KString::FromLatin1(literal)) == 0;
}

double ContentNumber(const KXmlNode& attributes, const char* name, double fallback) {
    KString text;
    attributes.GetAttributeText(text, KXmlName(KString::FromLatin1(name)), KString());
    return text.IsEmpty() ? fallback : text.ToDouble();
}

}  // namespace

void ParseContentMarkup(const KString& markup, KContentParserHandler& handler) {
    const int32_t n = markup.Length();
    std::u16string text;
    auto flushText = [&] {
        if (text.empty()) return;
        handler.OnText(ContentText(DecodeContentEntities(text)));
        text.clear();
    };
    for (int32_t i = 0; i < n;) {
        const char16_t ch = markup[i];
        if (ch == u'\n') {
            flushText();
            handler.OnTag(KString("p"), KXmlNode(KString("p")), false);
            ++i;
            continue;
        }
        if (ch != u'<') {
            text.push_back(ch);
            ++i;
            continue;
        }
        // A tag: "<", an optional "/", the name, attributes, ">".
        int32_t at = i + 1;
        const bool closing = at < n && markup[at] == u'/';
        if (closing) ++at;
        const int32_t nameStart = at;
        while (at < n && IsTagNameChar(markup[at])) ++at;
        if (at == nameStart) {
            text.push_back(ch);
            ++i;
            continue;
        }
        const KString name = markup.Mid(nameStart, at - nameStart);
        KXmlNode attributes(name);
        while (at < n && markup[at] != u'>') {
            while (at < n && IsSpace(markup[at])) ++at;
            const int32_t keyStart = at;
            while (at < n && IsTagNameChar(markup[at])) ++at;
            if (at == keyStart) {
                if (at < n && markup[at] != u'>') ++at;
                continue;
            }
            const KString key = markup.Mid(keyStart, at - keyStart);
            std::u16string value;
            if (at < n && markup[at] == u'=') {
                ++at;
                const char16_t quote = at < n && (markup[at] == u'"' || markup[at] == u'\'') ? markup[at] : 0;
                if (quote) ++at;
                while (at < n && (quote ? markup[at] != quote : !IsSpace(markup[at]) && markup[at] != u'>'))
                    value.push_back(markup[at++]);
                if (quote && at < n) ++at;
            }
            KVariant v;
            v.SetText(ContentText(DecodeContentEntities(value)));
            attributes.SetAttribute(KXmlName(key), v);
        }
        flushText();
        handler.OnTag(name, attributes, closing);
        i = at < n ? at + 1 : n;
    }
    flushText();
}

KContentTagEntry::~KContentTagEntry() {
    attributes.ClearAttributes(false);
    if (objectKind == KTagKind::Owned) delete object;
}

KContentElement* KContentElementList::Find(const KString& name) const {
    for (KContentElement* element : *this)
        if (element && element->name.CompareNoCase(0, name) == 0) return element;
    return nullptr;
}

KContent::~KContent() {
    tagSets_.Clear(false, true);
    ResetParser();
}

KContentElement* KContent::DefineTagSet(const KString& name) {
    auto element = std::make_unique<KContentElement>(name);
    tagSets_.AddOwned(element.get());
    return element.release();
}

void KContent::ResetParser() {
    for (NamedStyle& style : styles_) style = NamedStyle{};
    std::vector<uint8_t>().swap(boldStack_);
    std::vector<uint8_t>().swap(italicStack_);
    std::vector<uint8_t>().swap(alphaStack_);
    std::vector<uint32_t>().swap(colourStack_);
    std::vector<int32_t>().swap(fontStack_);
    capturing_ = nullptr;
    std::vector<KContentTableRow*>().swap(openRows_);
    container_ = nullptr;
    paragraph_ = nullptr;
}

void KContent::SetMarkup(const KString& markup) {
    DeleteBlocks();
    ResetParser();
    ParseContentMarkup(markup, *this);
    paragraph_ = nullptr;
    container_ = nullptr;
    openRows_.clear();
}

KContentBase& KContent::CurrentContainer() { return container_ ? *container_ : *this; }

KContentTextLine& KContent::CurrentLine() {
    if (!paragraph_) paragraph_ = static_cast<KContentTextLine*>(CurrentContainer().AddBlock(new KContentTextLine()));
    return *paragraph_;
}

void KContent::OnText(const KString& text) {
    KContentTextLine::Run run;
    run.text = text;
    run.bold = boldStack_.empty() ? 0 : boldStack_.back();
    run.italic = italicStack_.empty() ? 0 : italicStack_.back();
    run.alpha = alphaStack_.empty() ? 255 : alphaStack_.back();
    run.colour = colourStack_.empty() ? 0 : colourStack_.back();
    run.font = fontStack_.empty() ? -1 : fontStack_.back();
    if (capturing_) return;
    CurrentLine().runs.push_back(run);
}

void KContent::OnTag(const KString& name, const KXmlNode& attributes, bool closing) {
    if (TagIs(name, "tagset")) {
        KString setName;
        if (!closing) attributes.GetAttributeText(setName, KXmlName("name"), KString());
        capturing_ = closing || setName.IsEmpty() ? nullptr : DefineTagSet(setName);
        return;
    }
    if (capturing_) {
        if (!closing) {
            auto entry = std::make_unique<KContentTagEntry>(name);
            entry->attributes.Assign(attributes);
            capturing_->entries.AddOwned(entry.release());
        }
        return;
    }
    if (const KContentElement* set = tagSets_.Find(name)) {
        const int32_t count = set->entries.Count();
        for (int32_t i = 0; i < count; ++i) {
            const KContentTagEntry* entry = set->entries[closing ? count - 1 - i : i];
            OnTag(entry->name, entry->attributes, closing);
        }
        return;
    }
    auto pushOrPop = [closing](std::vector<uint8_t>& stack, uint8_t value) {
        if (!closing)
            stack.push_back(value);
        else if (!stack.empty())
            stack.pop_back();
    };
    auto pushOrPopColour = [this, closing](uint32_t colour) {
        if (!closing)
            colourStack_.push_back(colour);
        else if (!colourStack_.empty())
            colourStack_.pop_back();
    };
    if (TagIs(name, "b")) {
        pushOrPop(boldStack_, 1);
    } else if (TagIs(name, "cred")) {
        pushOrPopColour(kContentRed);
    } else if (TagIs(name, "cgreen")) {
        pushOrPopColour(kContentGreen);
    } else if (TagIs(name, "l1")) {
        paragraph_ = nullptr;
        if (!closing)
            fontStack_.push_back(kContentHeadingFont);
        else if (!fontStack_.empty())
            fontStack_.pop_back();
    } else if (TagIs(name, "i")) {
        pushOrPop(italicStack_, 1);
    } else if (TagIs(name, "alpha")) {
        pushOrPop(alphaStack_, static_cast<uint8_t>(std::clamp(ContentNumber(attributes, "value", 255), 0.0, 255.0)));
    } else if (TagIs(name, "p") || TagIs(name, "br")) {
        if (!closing) paragraph_ = nullptr;
    } else if (TagIs(name, "hline")) {
        paragraph_ = nullptr;
        CurrentContainer().AddBlock(new KContentHLine());
    } else if (TagIs(name, "rectangle")) {
        paragraph_ = nullptr;
        auto* rect = new KContentRectangle();
        rect->rectWidth = static_cast<int32_t>(ContentNumber(attributes, "width", 0));
        rect->rectHeight = static_cast<int32_t>(ContentNumber(attributes, "height", 0));
        CurrentContainer().AddBlock(rect);
    } else if (TagIs(name, "indicator")) {
        paragraph_ = nullptr;
        auto* indicator = new KContentIndicator();
        indicator->fraction = ContentNumber(attributes, "value", 1.0);
        CurrentContainer().AddBlock(indicator);
    } else if (TagIs(name, "img")) {
        auto* image = new KContentImage();
        KString icon;
        attributes.GetAttributeText(icon, KXmlName("icon"), KString());
        // An unknown name shows the first icon rather than none.
        image->icon = icon.IsEmpty() ? -1 : std::max(LabelIconKeywords().IndexOf(icon), 0);
        CurrentContainer().AddBlock(image);
    } else if (TagIs(name, "tr")) {
        paragraph_ = nullptr;
        if (!closing) {
            auto* row = static_cast<KContentTableRow*>(CurrentContainer().AddBlock(new KContentTableRow()));
            openRows_.push_back(row);
        } else if (!openRows_.empty()) {
            openRows_.pop_back();
        }
        container_ = nullptr;
    } else if (TagIs(name, "td")) {
        paragraph_ = nullptr;
        if (!closing && !openRows_.empty()) {
            auto* cell = openRows_.back()->AddCell(new KContentTableCell());
            cell->widthPercent = static_cast<int32_t>(ContentNumber(attributes, "width", 0));
            cell->padding = static_cast<int32_t>(ContentNumber(attributes, "padding", 0));
            container_ = cell;
        } else {
            container_ = nullptr;
        }
    }
}
