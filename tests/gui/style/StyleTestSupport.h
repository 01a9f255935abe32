#pragma once
// Small builders for style tests: a resource library of named TGA pictures
// whose index root is the style document, a style made from it, and an XML
// element parsed from text.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/style/KStyle.h"
#include "io/codecs/KVariant.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "support/ResourceLibraryBytes.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace styletest {

// An uncompressed 32-bit TGA picture, top-left origin, of 0xAARRGGBB pixels.
inline std::vector<uint8_t> Tga(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.push_back(static_cast<uint8_t>(width));
    out.push_back(static_cast<uint8_t>(width >> 8));
    out.push_back(static_cast<uint8_t>(height));
    out.push_back(static_cast<uint8_t>(height >> 8));
    out.push_back(32);
    out.push_back(0x28);
    for (uint32_t p : pixels) {
        out.push_back(static_cast<uint8_t>(p));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p >> 16));
        out.push_back(static_cast<uint8_t>(p >> 24));
    }
    return out;
}

inline std::vector<uint8_t> SolidTga(int32_t width, int32_t height, uint32_t colour) {
    return Tga(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, colour));
}

// The bytes of a resource library whose index root is index, one resource
// per picture.
inline std::vector<uint8_t> LibraryBytesOf(KXmlNode& index,
                                           const std::map<std::string, std::vector<uint8_t>>& resources) {
    KXmlNode* list = index.AddSubItem(KString("resources"));
    std::vector<uint8_t> data;
    for (const auto& [name, bytes] : resources) {
        KXmlNode* entry = list->AddSubItem(KString("resource"));
        KVariant v;
        v.SetText(KString::FromUtf8(name));
        entry->SetAttribute(KXmlName("id"), v);
        v.SetInteger(static_cast<int32_t>(data.size()));
        entry->SetAttribute(KXmlName("offset"), v);
        v.SetInteger(static_cast<int32_t>(bytes.size()));
        entry->SetAttribute(KXmlName("size"), v);
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return testsupport::ResourceLibraryBytes(index, data);
}

// The same with a bare "style" root.
inline std::vector<uint8_t> LibraryBytes(const std::map<std::string, std::vector<uint8_t>>& resources) {
    KXmlNode index(KString("style"));
    return LibraryBytesOf(index, resources);
}

inline void Load(KStyle& style, const std::map<std::string, std::vector<uint8_t>>& resources) {
    const std::vector<uint8_t> bytes = LibraryBytes(resources);
    KMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    style.LoadResources(stream);
}

// An element parsed from XML text (the document element of the text).
inline std::unique_ptr<KXmlNode> Element(const std::string& xml) {
    auto node = std::make_unique<KXmlNode>();
    KMemoryStream stream;
    stream.Attach(xml.data(), static_cast<int64_t>(xml.size()));
    node->LoadXML(stream);
    return node;
}

inline std::string Text(KXmlNode& node, const char* name) {
    if (!node.HasAttribute(KXmlName(KString::FromLatin1(name)))) return "<none>";
    return node.GetAttribute().GetString().ToUtf8();
}

inline void Set(KXmlNode& node, const char* name, const char* text) {
    KVariant v;
    v.SetText(KString::FromUtf8(text));
    node.SetAttribute(KXmlName(KString::FromLatin1(name)), v);
}

}  // namespace styletest
