// The writer of the text form: UTF-8, one declaration line, tab-indented
// elements with double-quoted attributes, long values broken into lines.
#include "core/errors/KException.h"
#include "io/codecs/KTextCodec.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KXmlEntityTable.h"
#include "io/xml/KXmlNameRules.h"
#include "io/xml/KXmlNode.h"

namespace {

constexpr std::int32_t kMaxIndent = 32;
constexpr std::int32_t kLineWidth = 60;
constexpr const char* kWritePrefix = "XML writing.";

// 33 tabs; a suffix of it is any indentation up to 33 levels, as a borrowed
// literal (no allocation per line).
const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

KString Tabs(std::int32_t n) {
    constexpr std::int32_t kAll = static_cast<std::int32_t>(sizeof kTabs) - 1;
    if (n > kAll) n = kAll;
    if (n < 0) n = 0;
    KString s;
    s.SetLiteral(kTabs + (kAll - n));
    return s;
}

void WriteAttributes(KTextWriter& writer, const KXmlEntityTable& entities, const KXmlAttributeList& attributes) {
    for (const KXmlAttribute* entry = attributes.First(); entry != nullptr; entry = entry->next) {
        // Names are never escaped: one that would read back as markup is
        // refused.
        kxml::RequireStorableName(entry->name.Text(), kxml::NameKind::Attribute, kWritePrefix);
        writer.Write(KString(" "));
        writer.Write(KString(entry->name.Text()));
        writer.Write(KString("=\""));
        writer.Write(entities.Escape(entry->value.GetString()));
        writer.Write(KString("\""));
    }
}

}  // namespace

void KXmlNode::WriteXMLNode(KTextWriter& writer, const KXmlEntityTable& entities, std::int32_t level) const {
    if (name_.IsEmpty()) throw KException("XML entity cannot have empty name.", KException::General);
    kxml::RequireStorableName(name_, kxml::NameKind::Element, kWritePrefix);
    const std::int32_t indent = level < kMaxIndent ? level : kMaxIndent;
    writer.Write(Tabs(indent));
    writer.Write(KString("<"));
    writer.Write(name_);
    WriteAttributes(writer, entities, attributes_);
    const bool empty = value_.IsEmpty();
    if (children_.first == nullptr && empty) {
        writer.WriteLine(KString("/>"));
        return;
    }
    writer.WriteLine(KString(">"));
    if (!empty) {
        const KString text = entities.Escape(value_.GetString());
        const KString tabs = Tabs(indent + 1);
        const std::int32_t length = text.Length();
        std::int32_t start = 0;
        while (start < length) {
            std::int32_t end = length;
            std::int32_t next = length;
            if (length - start > kLineWidth) {
                const std::int32_t space = text.FindChar(u' ', start + kLineWidth);
                if (space >= 0) {
                    end = space;
                    next = space + 1;
                }
            }
            writer.Write(tabs);
            writer.WriteLine(text.Mid(start, end - start));
            start = next;
        }
    }
    const std::int32_t childLevel = level + 1 < kMaxIndent ? level + 1 : kMaxIndent;
    for (const KXmlNode* child = children_.first; child != nullptr; child = child->next_)
        child->WriteXMLNode(writer, entities, childLevel);
    writer.Write(Tabs(indent));
    writer.Write(KString("</"));
    writer.Write(name_);
    writer.WriteLine(KString(">"));
}

void KXmlNode::WriteXMLNodeCompact(KTextWriter& writer, const KXmlEntityTable& entities, std::int32_t level) const {
    if (name_.IsEmpty()) throw KException("XML entity cannot have empty name.", KException::General);
    kxml::RequireStorableName(name_, kxml::NameKind::Element, kWritePrefix);
    writer.Write(KString("<"));
    writer.Write(name_);
    WriteAttributes(writer, entities, attributes_);
    const bool empty = value_.IsEmpty();
    const KString lineEnd = level <= 1 ? KString("\n") : KString();
    if (children_.first == nullptr && empty) {
        writer.Write(KString("/>"));
        writer.Write(lineEnd);
        return;
    }
    writer.Write(KString(">"));
    if (!empty) writer.Write(entities.Escape(value_.GetString()));
    for (const KXmlNode* child = children_.first; child != nullptr; child = child->next_)
        child->WriteXMLNodeCompact(writer, entities, level + 1);
    writer.Write(KString("</"));
    writer.Write(name_);
    writer.Write(KString(">"));
    writer.Write(lineEnd);
}

void KXmlNode::WriteXML(KStream& stream, bool compressed, bool compact) const {
    if (compressed) {
        KZLIBStream deflater;
        deflater.Attach(&stream, true, 100);
        WriteXML(deflater, false, true);
        deflater.Finish();
        deflater.Close();
        return;
    }
    KTextWriter writer;
    writer.SetUp(stream, KString("utf-8"));
    writer.WriteLine(KString("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    KXmlEntityTable entities;
    entities.BuildLookup();
    if (compact)
        WriteXMLNodeCompact(writer, entities, 0);
    else
        WriteXMLNode(writer, entities, 0);
    writer.Flush();
}
