#include "io/resources/KLargeResourceLibrary.h"

#include "core/errors/KException.h"
#include "core/text/strings/KStringArray.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KMemoryStream.h"
#include "support/TempFolder.h"

#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::ExceptionMessage;
using testsupport::ReadAll;

// Sources from memory, keyed by the element's "path"; "fail" paths give a
// stream that throws on reading.
class MemoryResolver : public KPackSourceResolver {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    std::string failing = "(none)";
    std::unique_ptr<KStream> OpenSource(const KString&, KXmlNode& element) override {
        if (element.GetParent() == nullptr) return nullptr;
        KString path;
        element.GetAttributeText(path, KXmlName("path"), KString(""));
        const std::string key = path.ToUtf8();
        if (key == failing) return std::make_unique<FailingStream>();
        auto found = files.find(key);
        if (found == files.end()) return nullptr;
        auto stream = std::make_unique<KMemoryStream>();
        stream->Write(found->second.data(), static_cast<int64_t>(found->second.size()));
        stream->Seek(0, 0);
        return stream;
    }
    struct FailingStream : KStream {
        int64_t Read(void*, int64_t) override { throw KException("Disk on fire.", 256); }
        int64_t GetSize() override { return 10; }
    };
};

std::vector<uint8_t> Bytes(size_t count, uint32_t seed, bool compressible) {
    std::mt19937 random(seed);
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = compressible ? static_cast<uint8_t>("abcabd"[i % 6]) : random() & 0xFF;
    return out;
}

void BuildTree(KXmlNode& root, MemoryResolver& resolver, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string path = "preset" + std::to_string(i) + ".xml";
        resolver.files[path] = Bytes(static_cast<size_t>(i * 3001 % 70000), static_cast<uint32_t>(i), i % 2 == 0);
        KXmlNode* child = root.AddSubItem(i % 5 == 4 ? KString("dir") : KString("file"));
        KVariant v;
        v.SetText(KString::FromUtf8(path));
        child->SetAttribute(KXmlName("path"), v);
    }
}

}  // namespace

TEST(LargeResourceLibrary, RoundTripsForEveryFlagCombination) {
    for (uint32_t flags : {3u, 1u | 2u | 4u, 0u, 1u | 8u, 1u | 2u | 16u, 1u}) {
        SCOPED_TRACE(flags);
        KXmlNode root(KString("PresetBackup"));
        MemoryResolver resolver;
        BuildTree(root, resolver, 70);  // more than one batch of 64
        KMemoryStream output;
        output.Write("HEAD", 4);  // offsets count from where writing began
        WriteLargeResourceLibrary(KString("/base"), root, output, resolver, flags);

        KMemoryStream file;
        file.Attach(output.GetData() + 4, output.GetSize() - 4);
        KLargeResourceLibrary library;
        library.Load(file);
        EXPECT_EQ(library.GetFlags(), flags);
        int packed = 0;
        for (KXmlNode* child = library.GetFirstChild(); child; child = child->GetNextSibling()) {
            KString path;
            child->GetAttributeText(path, KXmlName("path"), KString(""));
            const auto& expected = resolver.files[path.ToUtf8()];
            if (!child->HasAttribute(KXmlName("filestart"))) continue;
            std::unique_ptr<KResourcePacker> packer(library.OpenResource(*child));
            EXPECT_EQ(ReadAll(packer->GetStream()), expected) << path.ToUtf8();
            ++packed;
        }
        EXPECT_EQ(packed, 70);
    }
}

TEST(LargeResourceLibrary, NoSourcesGiveOnlyDefinitionAndTrailer) {
    KXmlNode root(KString("PresetBackup"));
    root.AddSubItem(KString("dir"));
    MemoryResolver resolver;
    KMemoryStream output;
    EXPECT_EQ(ExceptionMessage([&] { WriteLargeResourceLibrary(KString(""), root, output, resolver, 3); }),
              "(no exception)");
    const uint8_t* end = output.GetData() + output.GetSize();
    uint64_t stored = 0;
    for (int i = 7; i >= 0; --i) stored = stored << 8 | end[-12 + i];
    EXPECT_EQ(static_cast<int64_t>(stored) + 28, output.GetSize());
}

TEST(LargeResourceLibrary, FailedPackTaskIsReportedToTheCaller) {
    KXmlNode root(KString("PresetBackup"));
    MemoryResolver resolver;
    BuildTree(root, resolver, 10);
    resolver.failing = "preset3.xml";
    KMemoryStream output;
    EXPECT_EQ(ExceptionMessage([&] { WriteLargeResourceLibrary(KString(""), root, output, resolver, 3); }),
              "Could not pack the file preset3.xml: Disk on fire.");
    // Sequential mode passes the error on as well.
    KMemoryStream sequential;
    EXPECT_EQ(ExceptionMessage([&] { WriteLargeResourceLibrary(KString(""), root, sequential, resolver, 1 | 8); }),
              "Disk on fire.");
}

TEST(LargeResourceLibrary, CorruptionIsDetected) {
    KXmlNode root(KString("PresetBackup"));
    MemoryResolver resolver;
    BuildTree(root, resolver, 3);
    KMemoryStream output;
    WriteLargeResourceLibrary(KString(""), root, output, resolver, 1);  // definition stored raw
    const std::vector<uint8_t> good(output.GetData(), output.GetData() + output.GetSize());
    uint64_t stored = 0;
    for (int i = 7; i >= 0; --i) stored = stored << 8 | good[good.size() - 12 + i];
    const size_t definition = good.size() - 28 - stored;

    // One changed byte in the stored definition.
    std::vector<uint8_t> bad = good;
    bad[definition + stored / 2] ^= 0x20;
    KMemoryStream stream;
    stream.Attach(bad.data(), static_cast<int64_t>(bad.size()));
    KLargeResourceLibrary library;
    EXPECT_EQ(ExceptionMessage([&] { library.Load(stream); }), "Resource library file is corrupt.");

    // A definition length above 2 MiB is refused before anything else.
    bad = good;
    bad[bad.size() - 12 + 2] = 0x40;  // 0x400000 + ...
    stream.Attach(bad.data(), static_cast<int64_t>(bad.size()));
    EXPECT_EQ(ExceptionMessage([&] {
                  library.Load(stream);
              }).rfind("Invalid large resource library format (incorrect definition size ", 0),
              0u);
    // A length beyond the file.
    bad = good;
    bad[bad.size() - 12 + 1] = 0x10;
    bad[bad.size() - 12 + 2] = 0x1F;
    stream.Attach(bad.data(), static_cast<int64_t>(bad.size()));
    EXPECT_EQ(ExceptionMessage([&] { library.Load(stream); }), "Resource library file is corrupt.");
    // Too short for a trailer.
    stream.Attach(good.data(), 20);
    EXPECT_EQ(ExceptionMessage([&] { library.Load(stream); }), "Could not read the required data from stream.");

    // Placements outside the contents are refused when opening a resource.
    stream.Attach(good.data(), static_cast<int64_t>(good.size()));
    library.Load(stream);
    KXmlNode* child = library.GetFirstChild();
    ASSERT_NE(child, nullptr);
    KVariant v;
    v.SetInt64(static_cast<int64_t>(definition) + 1);
    child->SetAttribute(KXmlName("filestart"), v);
    EXPECT_EQ(ExceptionMessage([&] { library.OpenResource(*child); }), "Resource library file is corrupt.");
    v.SetInt64(-1);
    child->SetAttribute(KXmlName("filestart"), v);
    EXPECT_EQ(ExceptionMessage([&] { library.OpenResource(*child); }), "Resource library file is corrupt.");
}

TEST(LargeResourceLibrary, PresetBackupFromFiles) {
    TempFolder folder;
    const std::string a = folder.Path() + "/a.txt";
    std::ofstream(a) << "first preset";
    std::ofstream(folder.Path() + "/b.txt") << "second";
    KXmlNode root(KString("PresetBackup"));
    KStringArray paths;
    paths.Add(KString("a.txt"));
    paths.Add(KString("b.txt"));
    paths.Add(KString::FromUtf8(folder.Path()));  // a folder: "dir", never packed
    AddPackEntries(paths, root);
    ASSERT_EQ(root.GetChildCount(), 3);
    EXPECT_EQ(root.GetLastChild()->GetName().ToUtf8(), "dir");
    const KString target = KString::FromUtf8(folder.Path() + "/backup.bin");
    {
        KFileStream out(target, KFileStream::kCreateOrReplace);
        KPackFileResolver resolver;
        WriteLargeResourceLibrary(KString::FromUtf8(folder.Path()), root, out, resolver, 3);
        out.Close();
    }
    KLargeResourceLibrary library;
    library.Open(target);
    KXmlNode* first = library.GetFirstChild();
    std::unique_ptr<KResourcePacker> p1(library.OpenResource(*first));
    const std::string text = "first preset";
    EXPECT_EQ(ReadAll(p1->GetStream()), std::vector<uint8_t>(text.begin(), text.end()));
    std::unique_ptr<KResourcePacker> p2(library.OpenResource(*first->GetNextSibling()));
    EXPECT_EQ(ReadAll(p2->GetStream()).size(), 6u);
    EXPECT_FALSE(first->GetNextSibling()->GetNextSibling()->HasAttribute(KXmlName("filestart")));
}
