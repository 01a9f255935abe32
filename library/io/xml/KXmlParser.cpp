// The reader of the text form: the scanner's event loop, the tree builder and
// the loaders. An attribute value is one unquoted token or runs between two
// double quotes or two apostrophes (what it holds is kept as it is).
#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/codecs/KTextCodec.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlEntityTable.h"
#include "io/xml/KXmlInflate.h"
#include "io/xml/KXmlNameRules.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlText.h"
#include "io/xml/KXmlTokenizer.h"
#include "io/xml/KXmlTreeBuilder.h"

namespace {

[[noreturn]] void Invalid(const char* format, char16_t ch) {
    KString text("Invalid file contents. ");
    text.Append(kxml::Literal(format));
    throw KException(KStringFormatter::Format(text, KString::FromChar(ch)), KException::InvalidData);
}

[[noreturn]] void Invalid(const char* format, const KString& argument) {
    KString text("Invalid file contents. ");
    text.Append(kxml::Literal(format));
    throw KException(KStringFormatter::Format(text, argument), KException::InvalidData);
}

std::int64_t PositionOrZero(KStream& stream) {
    try {
        return stream.GetPosition();
    } catch (const KException&) { return 0; }
}

}  // namespace

namespace {

constexpr const char* kTextReadPrefix = "Invalid file contents.";

// A UTF-16 unit of a surrogate pair standing alone: no stored form holds it.
bool HasLoneSurrogate(const KStringBase& text) {
    if (text.Is8Bit()) return false;
    const char16_t* p = text.Chars16();
    const std::int32_t n = text.Length();
    for (std::int32_t i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (u < 0xD800 || u > 0xDFFF) continue;
        if (u <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

void RequireWholeText(const KStringBase& text) {
    if (HasLoneSurrogate(text))
        throw KException("Invalid file contents. Unpaired surrogate in text.", KException::InvalidData);
}

// What the tree takes from the text form must come back from every form.
void CheckElement(const KString& name, const KXmlAttributeList& attributes) {
    kxml::RequireStorableName(name, kxml::NameKind::Element, kTextReadPrefix);
    for (const KXmlAttribute* entry = attributes.First(); entry != nullptr; entry = entry->next) {
        kxml::RequireStorableName(entry->name.Text(), kxml::NameKind::Attribute, kTextReadPrefix);
        if (entry->value.GetType() == KVariant::TypeText) RequireWholeText(entry->value.StoredText());
    }
}

}  // namespace

bool KXmlTreeBuilder::Element(const KString& name, KXmlAttributeList& attributes, bool closing) {
    if (closing) {
        if (current_ == nullptr || !kxml::EqualNoCase(name, current_->GetName()))
            throw KException("Invalid file contents. Invalid closing element name.", KException::InvalidData);
        current_ = current_->GetParent() != nullptr && current_ != root_ ? current_->GetParent() : nullptr;
        --depth_;
        if (current_ == nullptr) {
            closed_ = true;
            return true;
        }
        return false;
    }
    CheckElement(name, attributes);
    if (current_ == nullptr) {
        root_->SetName(name);
        root_->attributes_.TakeAll(attributes);
        current_ = root_;
        depth_ = 0;
        return false;
    }
    if (++depth_ > KXmlNode::kMaxReadDepth)
        throw KException("Invalid file contents. Elements are nested too deeply.", KException::InvalidData);
    KXmlNode* child = current_->AddSubItem(name);
    child->attributes_.TakeAll(attributes);
    current_ = child;
    return false;
}

bool KXmlTreeBuilder::Text(const KString& text) {
    KString trimmed(text);
    trimmed.TrimLeft();
    trimmed.TrimRight();
    if (trimmed.IsEmpty()) return false;
    RequireWholeText(trimmed);
    if (current_ == nullptr)
        throw KException(KStringFormatter::Format("Text outside of any element. '{0}'", trimmed.Mid(0, 32)),
                         KException::General);
    KVariant& value = current_->Value();
    if (!value.IsEmpty()) value.AppendText(KString(" "));
    value.AppendText(trimmed);
    return false;
}

namespace {

// Attribute names repeat throughout a document: the recent ones are kept
// with their hashes, so a repeated name is not hashed again.
class RecentNames {
public:
    const KXmlName& Get(const KString& text) {
        for (int k = 0; k < kEntries; ++k) {
            const int index = (hint_ + k) & kMask;
            if (filled_[index] && names_[index].Text() == text) {
                hint_ = (index + 1) & kMask;
                return names_[index];
            }
        }
        const int index = next_;
        next_ = (next_ + 1) & kMask;
        names_[index].Assign(text);
        filled_[index] = true;
        hint_ = next_;
        return names_[index];
    }

private:
    static constexpr int kEntries = 8;
    static constexpr int kMask = kEntries - 1;
    KXmlName names_[kEntries];
    bool filled_[kEntries] = {};
    int next_ = 0;
    int hint_ = 0;
};

}  // namespace

bool KXmlNode::ParseXMLCore(KXmlParseHandler& handler, KXmlTokenizer& tokenizer) {
    tokenizer.ResetClasses();
    KXmlEntityTable entities;
    KXmlAttributeList pending;
    RecentNames recentNames;
    std::int32_t count = 0;
    for (;;) {
        // 1. character data up to the next '<'
        {
            KString text = entities.Decode(tokenizer.ReadUntil(u'<'));
            bool stop = false;
            if (!text.IsEmpty()) stop = handler.Text(text);
            if (stop || tokenizer.AtEnd()) return count > 0;
        }
        const char16_t c = tokenizer.ReadSpecialChar();
        if (c == u'/') {
            KString name = tokenizer.ReadToken();
            if (tokenizer.ReadSpecialChar() != u'>') Invalid("Invalid closing element syntax. '{0}'", name);
            if (handler.Element(name, pending, true)) return true;
        } else if (c == u'!') {
            tokenizer.SkipWhite();
            const char16_t ch = tokenizer.Peek();
            if (!tokenizer.AtEnd()) tokenizer.Consume();
            if (ch == u'[') {
                KString keyword = tokenizer.ReadUntil(u'[');
                KString content = tokenizer.ReadUntilSequence(KString("]]>"));
                if (keyword.Length() == 5 && kxml::CompareNoCase(keyword, KString("CDATA")) == 0) {
                    content.TrimLeft();
                    content.TrimRight();
                    if (!content.IsEmpty()) handler.Text(content);
                }
            } else if (ch == u'-') {
                tokenizer.ReadUntilSequence(KString("-->"));
            } else {
                tokenizer.ReadUntilDelimiter(u'>', true);
            }
        } else if (c == 0) {
            KString name = tokenizer.ReadToken();
            if (name.IsEmpty()) Invalid("No element name found. '{0}'", u' ');
            bool closing = false;
            bool declarationEnd = false;
            char16_t end = 0;
            for (;;) {
                tokenizer.SkipWhite();
                if (!tokenizer.AtEnd() && tokenizer.ClassOf(tokenizer.Peek()) == KXmlTokenizer::kSpecial) {
                    end = tokenizer.Peek();
                    tokenizer.Consume();
                    break;
                }
                KString attributeName = tokenizer.ReadToken();
                if (attributeName.Length() == 1 && attributeName.At(0) == u'?') {
                    if (tokenizer.ReadSpecialChar() != u'>') Invalid("Invalid special element sequence. '{0}'", u' ');
                    closing = true;
                    declarationEnd = true;
                    break;
                }
                tokenizer.SkipWhite();
                const char16_t equals = tokenizer.ReadSpecialChar();
                if (equals != u'=')
                    Invalid("Invalid character found where attribute was expected. '{0}'", equals == 0 ? u' ' : equals);
                tokenizer.SkipWhite();
                KString value;
                const char16_t first = tokenizer.AtEnd() ? 0 : tokenizer.Peek();
                if (first == u'"' || first == u'\'') {
                    // Either quote opens a value that runs to the same quote:
                    // hand-written files and declarations use both.
                    tokenizer.Consume();
                    value = tokenizer.ReadUntilDelimiter(first, false);
                } else if (first != 0 && tokenizer.ClassOf(first) == KXmlTokenizer::kSpecial) {
                    tokenizer.Consume();
                    value = tokenizer.ReadToken();
                } else {
                    value = tokenizer.ReadToken();
                }
                KXmlAttribute* entry = KXmlAttribute::New(recentNames.Get(attributeName));
                entry->value.SetText(entities.Decode(value));
                pending.Append(entry);
            }
            if (!declarationEnd) {
                if (end == u'/') {
                    if (tokenizer.ReadSpecialChar() != u'>') Invalid("Invalid element finishing sequence. '{0}'", u' ');
                    if (handler.Element(name, pending, false)) return true;
                    closing = true;
                } else if (end != u'>') {
                    Invalid("Special character found where attribute was expected. '{0}'", end);
                }
            }
            if (name.At(0) == u'?') {
                const KXmlName encoding("encoding");
                if (KXmlAttribute* entry = pending.Find(encoding))
                    if (KTextReader* reader = tokenizer.Reader())
                        reader->SetCodec(FindTextCodec(entry->value.GetString()));
            } else if (handler.Element(name, pending, closing)) {
                return true;
            }
            pending.Clear();
        }
        // 6. any other special character after '<' was consumed and is ignored
        ++count;
    }
}

void KXmlNode::ParseXML(KStream& stream) {
    Clear();
    KTextReader reader;
    reader.SetUp(stream, KString("utf-8"));
    KXmlTokenizer tokenizer(reader);
    KXmlTreeBuilder builder(*this);
    if (!ParseXMLCore(builder, tokenizer)) throw KException("Error parsing a XML file.", KException::General);
    if (name_.IsEmpty() && builder.Current() == nullptr && !builder.RootClosed())
        throw KException("The XML does not contain any elements.", KException::General);
    // A document that stops inside an open element is cut short: refuse it
    // rather than hand out a partial tree.
    if (builder.Current() != nullptr)
        Invalid("The document ends inside the element '{0}'.", builder.Current()->GetName());
}

void KXmlNode::LoadXML(KStream& stream) {
    const std::int64_t start = PositionOrZero(stream);
    KMemoryStream inflated;
    if (kxml::InflateOnce(stream, inflated)) {
        ParseXML(inflated);
        return;
    }
    stream.Seek(start, 0);
    ParseXML(stream);
}
