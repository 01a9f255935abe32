#pragma once
// The round-trip check of the tree readers and writers, shared by the
// property test and the XML fuzz target: whatever KXmlNode::Load accepts,
// saved in each form (plain and compressed KBX, plain and compressed text),
// must load again as the same tree.
//
// "The same" is exact for the binary forms, but for an integer's width: the
// binary writer stores each integer in the fewest bytes that hold its value,
// so a 16-bit 1 comes back as an 8-bit 1. The text form folds white space
// in element text and drops carriage returns by its definition, so there
// values are compared without carriage returns, with white space runs made
// one space and trimmed; names
// and the shape of the tree must still be exactly equal. A tree whose root
// has no name (the binary form's own) may be refused by the text writer,
// with its message; any other failure to save or reload is a finding.
#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"

#include <cstdint>
#include <string>

namespace xmlroundtrip {

inline std::string Folded(const KString& text) {
    std::string out;
    bool space = false;
    for (char ch : text.ToUtf8()) {
        if (ch == '\r') continue;  // the text reader drops it wherever it stands
        if (static_cast<unsigned char>(ch) <= 32) {
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(ch);
    }
    return out;
}

// Whether b, read back from the binary form, has the type of a: integers of
// every width count as one type (their values are compared as text).
inline bool SameType(const KVariant& a, const KVariant& b) {
    const auto integer = [](std::uint32_t type) { return type <= KVariant::TypeInt8; };
    return a.GetType() == b.GetType() || (integer(a.GetType()) && integer(b.GetType()));
}

inline std::string ValueText(const KVariant& value, bool folded) {
    const KString text = value.GetString();
    return folded ? Folded(text) : text.ToUtf8();
}

// "" when equal, else where and how the two trees differ.
inline std::string Difference(const KXmlNode& a, const KXmlNode& b, bool textForm, const std::string& path = "/") {
    const std::string here = path + a.GetName().ToUtf8();
    if (a.GetName().ToUtf8() != b.GetName().ToUtf8()) return here + ": name " + b.GetName().ToUtf8();
    if (!textForm && !SameType(a.Value(), b.Value())) return here + ": value type";
    if (ValueText(a.Value(), textForm) != ValueText(b.Value(), textForm)) return here + ": value";
    if (a.Attributes().Count() != b.Attributes().Count()) return here + ": attribute count";
    const KXmlAttribute* y = b.Attributes().First();
    for (const KXmlAttribute* x = a.Attributes().First(); x != nullptr; x = x->next, y = y->next) {
        const std::string name = x->name.Text().ToUtf8();
        if (name != y->name.Text().ToUtf8()) return here + ": attribute " + name + " named " + y->name.Text().ToUtf8();
        if (!textForm && !SameType(x->value, y->value)) return here + ": type of " + name;
        if (ValueText(x->value, textForm) != ValueText(y->value, textForm)) return here + ": value of " + name;
    }
    if (a.GetChildCount() != b.GetChildCount()) return here + ": child count";
    const KXmlNode* d = b.GetFirstChild();
    for (const KXmlNode* c = a.GetFirstChild(); c != nullptr; c = c->GetNextSibling(), d = d->GetNextSibling())
        if (std::string diff = Difference(*c, *d, textForm, here + "/"); !diff.empty()) return diff;
    return "";
}

// Saves tree in one form and loads it again; "" when it comes back equal.
inline std::string CheckForm(const KXmlNode& tree, bool binary, bool compressed) {
    const std::string form = std::string(compressed ? "compressed " : "plain ") + (binary ? "KBX" : "text") + ": ";
    KMemoryStream saved;
    try {
        if (binary)
            tree.SaveKBX(saved, compressed);
        else
            tree.WriteXML(saved, compressed, false);
    } catch (const KException& e) {
        if (!binary && tree.GetName().IsEmpty()) return "";
        return form + "save refused: " + e.Message().ToUtf8();
    }
    saved.Seek(0, 0);
    KXmlNode back;
    try {
        back.Load(saved);
    } catch (const KException& e) { return form + "reload failed: " + e.Message().ToUtf8(); }
    const std::string diff = Difference(tree, back, !binary);
    return diff.empty() ? "" : form + diff;
}

// Loads the bytes; when they load, checks every form. "" when all is well
// (or the bytes do not load).
inline std::string Check(const std::uint8_t* bytes, std::size_t size) {
    KXmlNode tree;
    KMemoryStream in;
    in.Attach(bytes, static_cast<std::int64_t>(size));
    try {
        tree.Load(in);
    } catch (const KException&) { return ""; }
    for (const bool binary : {true, false})
        for (const bool compressed : {false, true})
            if (std::string finding = CheckForm(tree, binary, compressed); !finding.empty()) return finding;
    return "";
}

}  // namespace xmlroundtrip
