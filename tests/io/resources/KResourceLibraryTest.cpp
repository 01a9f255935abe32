#include "io/resources/KBuiltInResources.h"
#include "io/resources/KResourceLibrary.h"

#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"

#include "support/ResourceLibraryBytes.h"
#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::ExceptionMessage;
using testsupport::ReadAll;

// A library with the given index tree (saved as compressed KBX) and data.
std::vector<uint8_t> MakeLibrary(KXmlNode& index, const std::vector<uint8_t>& data) {
    return testsupport::ResourceLibraryBytes(index, data);
}

KXmlNode* AddEntry(KXmlNode& list, const char* element, const char* id, int32_t offset, int32_t size,
                   int compressed = -1) {
    KXmlNode* entry = list.AddSubItem(KString::FromUtf8(element));
    KVariant v;
    v.SetText(KString::FromUtf8(id));
    entry->SetAttribute(KXmlName("id"), v);
    v.SetInteger(offset);
    entry->SetAttribute(KXmlName("offset"), v);
    v.SetInteger(size);
    entry->SetAttribute(KXmlName("size"), v);
    if (compressed >= 0) {
        v.SetInteger(compressed);
        entry->SetAttribute(KXmlName("compressed"), v);
    }
    return entry;
}

}  // namespace

TEST(ResourceLibrary, BuiltInImageHasTheFixedStructure) {
    ASSERT_EQ(kBuiltInResourceImageSize, 31571);
    const uint8_t* image = kBuiltInResourceImage;
    const uint8_t index[70] = {0x00, 0x4B, 0x42, 0x58, 0x58, 0x72, 0x65, 0x73, 0x6F, 0x75, 0x72, 0x63, 0x65, 0x73,
                               0x00, 0x58, 0x72, 0x65, 0x73, 0x6F, 0x75, 0x72, 0x63, 0x65, 0x73, 0x00, 0x58, 0x72,
                               0x65, 0x73, 0x6F, 0x75, 0x72, 0x63, 0x65, 0x00, 0x41, 0x69, 0x64, 0x00, 0x73, 0x6B,
                               0x73, 0x74, 0x79, 0x6C, 0x65, 0x00, 0x41, 0x6F, 0x66, 0x66, 0x73, 0x65, 0x74, 0x00,
                               0x31, 0x00, 0x41, 0x73, 0x69, 0x7A, 0x65, 0x00, 0x32, 0x01, 0x7B, 0x2F, 0x2F, 0x7E};
    EXPECT_EQ(std::memcmp(image + 12, index, 70), 0);

    KMemoryStream source;
    source.Attach(image, kBuiltInResourceImageSize);
    KResourceLibrary library;
    library.LoadFromMemoryStream(source);
    ASSERT_EQ(library.GetResourceCount(), 1);
    EXPECT_TRUE(library.HasResource(KString("KSTYLE")));
    KResource* style = library.GetResource(KString("kstyle"));
    EXPECT_EQ(style->GetStoredSize(), 31489);
    EXPECT_EQ(style->GetMemoryStream().GetData(), image + 12 + 70);  // in place, not copied
    EXPECT_EQ(ExceptionMessage([&] { library.GetResource(KString("nothing")); }),
              "Cannot find requested resource (nothing).");

    // The nested style library: index 3157 bytes of compressed KBX, data 28320.
    KResourceLibrary nested;
    nested.LoadFromMemoryStream(style->GetMemoryStream());
    EXPECT_EQ(nested.GetData().GetSize(), 28320);
    ASSERT_TRUE(nested.HasResource(KString("style")));
    KXmlNode tree;
    tree.Load(nested.GetResource(KString("style"))->GetStream());
    EXPECT_EQ(tree.GetName().ToUtf8(), "Style");
    const uint8_t* inner = image + 12 + 70;
    EXPECT_EQ(inner[4] | inner[5] << 8, 3157);
    EXPECT_EQ(inner[12], 0x78);  // the index is zlib data
}

TEST(ResourceLibrary, BuiltInIconsAreKimgImages) {
    for (const KBuiltInIcon& icon : kBuiltInIcons) {
        ASSERT_GT(icon.size, 36);
        EXPECT_EQ(std::memcmp(icon.data, "KIMG", 4), 0) << icon.name;
        EXPECT_EQ(icon.data[4], 32);
        EXPECT_EQ(icon.data[8], 32);
        EXPECT_EQ(icon.data[16], 0);  // type 0
    }
}

TEST(ResourceLibrary, EntriesCompressedResourcesAndRoundTrip) {
    std::vector<uint8_t> data = {'a', 'b', 'c', 'd', 'e', 'f'};
    // A compressed resource: "hello hello hello" deflated.
    KMemoryStream packed;
    {
        KZLIBStream z;
        z.Attach(&packed, true, 100);
        z.Write("hello hello hello", 17);
        z.Finish();
        z.Close();
    }
    const int32_t packedOffset = static_cast<int32_t>(data.size());
    data.insert(data.end(), packed.GetData(), packed.GetData() + packed.GetSize());

    KXmlNode index(KString("library"));
    KXmlNode* list = index.AddSubItem(KString("resources"));
    AddEntry(*list, "resource", "First", 0, 3);
    AddEntry(*list, "ResourceImage", "second", 3, 3);
    AddEntry(*list, "other", "ignored", 0, 1);
    AddEntry(*list, "resource", "packed", packedOffset, static_cast<int32_t>(packed.GetSize()), 1);
    AddEntry(index, "resource", "misplaced", 0, 1);
    const std::vector<uint8_t> file = MakeLibrary(index, data);

    KMemoryStream stream;
    stream.Write(file.data(), static_cast<int64_t>(file.size()));
    stream.Seek(0, 0);
    KResourceLibrary library;
    library.Load(stream);
    EXPECT_EQ(library.GetResourceCount(), 3);
    EXPECT_FALSE(library.HasResource(KString("ignored")));
    EXPECT_FALSE(library.HasResource(KString("misplaced")));
    for (int pass = 0; pass < 2; ++pass)  // rewound each time
        EXPECT_EQ(ReadAll(library.GetResource(KString("first"))->GetStream()), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(ReadAll(library.GetResource(KString("SECOND"))->GetStream()), (std::vector<uint8_t>{'d', 'e', 'f'}));
    KResource* compressed = library.GetResource(KString("packed"));
    const std::string hello = "hello hello hello";
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(ReadAll(compressed->GetStream()), std::vector<uint8_t>(hello.begin(), hello.end()));
    EXPECT_EQ(ExceptionMessage([&] { compressed->GetMemoryStream(); }),
              "Attempt to attach compressed resource using memory-stream.");

    KMemoryStream saved;
    library.Save(saved);
    saved.Seek(0, 0);
    KResourceLibrary again;
    again.Load(saved);
    EXPECT_EQ(again.GetResourceCount(), 3);
    EXPECT_EQ(ReadAll(again.GetResource(KString("packed"))->GetStream()),
              std::vector<uint8_t>(hello.begin(), hello.end()));
    EXPECT_EQ(again.GetData().GetSize(), static_cast<int64_t>(data.size()));

    library.Clear();
    EXPECT_EQ(library.GetResourceCount(), 0);
    EXPECT_EQ(library.GetChildCount(), 0);
}

TEST(ResourceLibrary, BadLengthsOffsetsAndSizesAreRefused) {
    const std::vector<uint8_t> data(16, 7);
    struct Case {
        int32_t offset, size;
    } const entries[] = {{-1, 4}, {0, -1}, {10, 7}, {17, 0}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : entries) {
        KXmlNode index(KString("library"));
        AddEntry(*index.AddSubItem(KString("resources")), "resource", "x", c.offset, c.size);
        const std::vector<uint8_t> file = MakeLibrary(index, data);
        KMemoryStream stream;
        stream.Attach(file.data(), static_cast<int64_t>(file.size()));
        KResourceLibrary library;
        EXPECT_EQ(ExceptionMessage([&] { library.Load(stream); }), "Resource library file is corrupt.")
            << c.offset << " " << c.size;
        stream.Seek(0, 0);
        EXPECT_EQ(ExceptionMessage([&] { library.LoadFromMemoryStream(stream); }), "Resource library file is corrupt.");
    }
    // Header lengths beyond the stream, negative or announcing more than is there.
    KXmlNode index(KString("library"));
    AddEntry(*index.AddSubItem(KString("resources")), "resource", "x", 0, 4);
    std::vector<uint8_t> file = MakeLibrary(index, data);
    for (int word = 1; word <= 2; ++word)
        for (int32_t value : {-5, 0x7FFFFFF0}) {
            std::vector<uint8_t> bad = file;
            for (int i = 0; i < 4; ++i)
                bad[word * 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
            KMemoryStream stream;
            stream.Attach(bad.data(), static_cast<int64_t>(bad.size()));
            KResourceLibrary library;
            EXPECT_EQ(ExceptionMessage([&] { library.Load(stream); }), "Resource library file is corrupt.");
            stream.Seek(0, 0);
            EXPECT_EQ(ExceptionMessage([&] { library.LoadFromMemoryStream(stream); }),
                      "Resource library file is corrupt.");
        }
    KMemoryStream shortHeader;
    shortHeader.Attach(file.data(), 10);
    KResourceLibrary library;
    EXPECT_EQ(ExceptionMessage([&] { library.Load(shortHeader); }), "Could not read the required data from stream.");
}
