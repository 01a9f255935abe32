// The resource libraries under hostile input: a few hundred bytes that
// unfold into gigabytes are refused at the input limit, placements are read
// at full width, and running out of memory is a KException.
#include "core/errors/KException.h"
#include "io/resources/KLargeResourceLibrary.h"
#include "io/resources/KResourceLibrary.h"
#include "io/streams/KMd5Stream.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KXmlNode.h"
#include "support/DeflateBomb.h"
#include "support/KbxTestBytes.h"
#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes8 = std::vector<std::uint8_t>;
using testsupport::ExceptionMessage;

const std::string kHostileLimitMessage = "Decompressed data exceeds the limit of 67108864 bytes.";

using testsupport::Deflated;

// A large library holding no contents: the stored definition (deflated once
// more when compressedDefinition), and the trailer with the MD5 of inner.
Bytes8 LargeLibrary(const Bytes8& inner, bool compressedDefinition) {
    Bytes8 file = compressedDefinition ? Deflated(inner) : inner;
    const std::uint64_t stored = file.size();
    KMd5Stream md5;
    md5.Write(inner.data(), static_cast<std::int64_t>(inner.size()));
    md5.Finish();
    std::uint8_t digest[16];
    md5.GetDigest(digest);
    file.insert(file.end(), digest, digest + 16);
    for (int i = 0; i < 8; ++i) file.push_back(static_cast<std::uint8_t>(stored >> (8 * i)));
    const std::uint32_t flags = compressedDefinition ? KLargeResourceLibrary::kCompressDefinition : 0;
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(flags >> (8 * i)));
    return file;
}

std::string LoadLargeMessage(const Bytes8& file) {
    KLargeResourceLibrary library;
    KMemoryStream stream;
    stream.Attach(file.data(), static_cast<std::int64_t>(file.size()));
    return ExceptionMessage([&] { library.Load(stream); });
}

long HostilePeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

// The definition is compressed KBX that inflates to 4 GiB, stored deflated
// once more: a few kilobytes. The second inflation is bounded too.
TEST(ResourceHostileInput, LargeLibraryBombsAreRefused) {
    const Bytes8 kbxBomb = testsupport::ZlibZeroBomb({0x00, 'K', 'B', 'X', 'X', 'r', 0, 'V', 'b'}, 4096);
    const Bytes8 nested = LargeLibrary(kbxBomb, true);
    EXPECT_LT(nested.size(), 16384u);
    // The stored definition itself inflating beyond the limit (1 GiB: a
    // stored definition is at most 2 MiB).
    const Bytes8 definitionBomb = testsupport::ZlibZeroBomb({0x00, 'K', 'B', 'X'}, 1024);
    Bytes8 direct = definitionBomb;
    direct.resize(direct.size() + 28, 0);
    const std::uint64_t stored = definitionBomb.size();
    for (int i = 0; i < 8; ++i) direct[definitionBomb.size() + 16 + i] = static_cast<std::uint8_t>(stored >> (8 * i));
    direct[definitionBomb.size() + 24] = KLargeResourceLibrary::kCompressDefinition;
    const long before = HostilePeakMiB();
    EXPECT_EQ(LoadLargeMessage(nested), kHostileLimitMessage);
    EXPECT_EQ(LoadLargeMessage(direct), kHostileLimitMessage);
    EXPECT_LT(HostilePeakMiB() - before, 400);
}

// Placements are read at full width: 64-bit values beyond 32 bits, NaN and
// fractions are refused instead of being cut to some other offset.
TEST(ResourceHostileInput, PlacementsAreReadAtFullWidth) {
    auto build = [](const KVariant& offset, const KVariant& size) {
        KResourceLibrary source;
        KXmlNode* entry = source.AddSubItem(KString("resources"))->AddSubItem(KString("resource"));
        KVariant id;
        id.SetText(KString("a"));
        entry->SetAttribute(KXmlName("id"), id);
        entry->SetAttribute(KXmlName("offset"), offset);
        entry->SetAttribute(KXmlName("size"), size);
        KMemoryStream bytes;
        source.Save(bytes);
        // Four data bytes behind the index.
        Bytes8 file(bytes.GetData(), bytes.GetData() + bytes.GetSize());
        file[8] = 4;
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>('w' + i));
        return file;
    };
    auto message = [](const Bytes8& file) {
        KResourceLibrary library;
        KMemoryStream stream;
        stream.Attach(file.data(), static_cast<std::int64_t>(file.size()));
        return ExceptionMessage([&] { library.Load(stream); });
    };
    KVariant zero, one, v;
    zero.SetInt64(0);
    one.SetInt64(1);
    const std::string corrupt = "Resource library file is corrupt.";
    v.SetInt64(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(message(build(v, one)), corrupt);
    v.SetInt64(std::int64_t{1} << 32);  // 0 in 32 bits
    EXPECT_EQ(message(build(v, one)), corrupt);
    EXPECT_EQ(message(build(zero, v)), corrupt);
    v.SetDouble(std::nan(""));
    EXPECT_EQ(message(build(v, one)), corrupt);
    v.SetDouble(1.5);
    EXPECT_EQ(message(build(v, one)), corrupt);
    v.SetText(KString("1x"));
    EXPECT_EQ(message(build(v, one)), corrupt);
    // Whole numbers in any type are placements.
    for (const char* text : {"1", "2.0"}) {
        KVariant offset;
        if (text[1] == 0)
            offset.SetText(KString::FromLatin1(text));
        else
            offset.SetDouble(2.0);
        const Bytes8 file = build(offset, one);
        KResourceLibrary library;
        KMemoryStream stream;
        stream.Attach(file.data(), static_cast<std::int64_t>(file.size()));
        library.Load(stream);
        std::uint8_t byte = 0;
        library.GetResource(KString("a"))->GetStream().Read(&byte, 1);
        EXPECT_EQ(byte, text[1] == 0 ? 'x' : 'y');
    }
}

// Under an address-space limit, a load that cannot get its memory fails
// with a KException, not std::bad_alloc (run in a child process).
TEST(ResourceHostileInputDeathTest, RunningOutOfMemoryIsAKException) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator ends the process when memory runs out";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer's allocator ends the process when memory runs out";
#endif
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Just below the input limit: 60 MiB of zeros in one binary value.
    const Bytes8 packed = Deflated(testsupport::KbxWithZeroBinary(60 << 20));
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            // Room for what runs now, not for the 60 MiB value (nor its copies).
            std::FILE* status = std::fopen("/proc/self/statm", "r");
            unsigned long pages = 0;
            if (status == nullptr || std::fscanf(status, "%lu", &pages) != 1) std::_Exit(3);
            std::fclose(status);
            limit.rlim_cur = pages * 4096 + (40ul << 20);
            setrlimit(RLIMIT_AS, &limit);
            try {
                KXmlNode node;
                KMemoryStream in;
                in.Attach(packed.data(), static_cast<std::int64_t>(packed.size()));
                node.Load(in);
            } catch (const KException& e) {
                std::_Exit(e.Message().ToUtf8() == "Not enough memory to load the data." ? 0 : 4);
            } catch (...) { std::_Exit(2); }
            std::_Exit(5);
        },
        ::testing::ExitedWithCode(0), "");
}
