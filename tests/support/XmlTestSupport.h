#pragma once
// Small helpers shared by the XML tests.
#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xmltest {

inline KVariant Text(const char* utf8) {
    KVariant v;
    v.SetText(KString::FromUtf8(utf8));
    return v;
}

inline KVariant Int(std::int64_t value) {
    KVariant v;
    v.SetInt64(value);
    return v;
}

inline std::string Utf8(const KStringBase& s) { return s.ToUtf8(); }

inline std::string AttributeText(const KXmlNode& node, const char* name) {
    KString out;
    node.GetAttributeText(out, KXmlName(KString::FromLatin1(name)), KString("<missing>"));
    return out.ToUtf8();
}

inline std::vector<std::uint8_t> Bytes(KMemoryStream& stream) {
    return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

inline std::vector<std::uint8_t> SaveKBXBytes(const KXmlNode& node, bool compressed = false) {
    KMemoryStream out;
    node.SaveKBX(out, compressed);
    return Bytes(out);
}

// Loads the bytes with KXmlNode::Load into node.
inline void LoadBytes(KXmlNode& node, const std::vector<std::uint8_t>& bytes) {
    KMemoryStream in;
    in.Attach(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    node.Load(in);
}

inline void LoadText(KXmlNode& node, const std::string& text) {
    LoadBytes(node, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// LoadText of a document written with single quotes, so that test trees
// fit in plain string literals (the reader takes either quote).
inline void LoadQuoted(KXmlNode& node, const std::string& text) { LoadText(node, text); }

inline void ParseText(KXmlNode& node, const std::string& text) {
    KMemoryStream in;
    in.Attach(text.data(), static_cast<std::int64_t>(text.size()));
    node.ParseXML(in);
}

inline std::string WriteText(const KXmlNode& node, bool compact = false) {
    KMemoryStream out;
    node.WriteXML(out, false, compact);
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.GetSize()));
}

// The message of the KException that f throws ("" when none is thrown).
template <class F>
std::string MessageOf(F f) {
    try {
        f();
    } catch (const KException& e) { return e.Message().ToUtf8(); }
    return "";
}

}  // namespace xmltest
