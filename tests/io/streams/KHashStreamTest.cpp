#include "core/errors/KException.h"
#include "io/codecs/BinaryText.h"
#include "io/streams/KMd5Stream.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KRipemd160Stream.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class Hash>
std::string Digest(const std::string& input, std::size_t piece) {
    Hash h;
    for (std::size_t i = 0; i < input.size(); i += piece)
        h.Write(input.data() + i, static_cast<std::int64_t>(std::min(piece, input.size() - i)));
    h.Finish();
    KMemoryStream out;
    h.WriteDigest(out);
    EXPECT_EQ(out.GetSize(), h.GetDigestSize());
    KString hex;
    EncodeHexText(out, hex, true);
    std::string text = hex.ToLatin1();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Vector {
    std::string input;
    const char* md5;
    const char* ripemd160;
};

// RFC 1321 appendix A.5 and the RIPEMD-160 authors' list.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
    {"a", "0cc175b9c0f1b6a831c399e269772661", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
     "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f",
     "b0e20b6e3116640286ed3a87a5713079b21f5189"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
};

}  // namespace

TEST(HashStreams, PublishedVectorsInEveryPieceSize) {
    for (const Vector& v : kVectors) {
        for (std::size_t piece = 1; piece <= 200; ++piece) {
            ASSERT_EQ(Digest<KMd5Stream>(v.input, piece), v.md5) << v.input << " piece " << piece;
            ASSERT_EQ(Digest<KRipemd160Stream>(v.input, piece), v.ripemd160) << v.input << " piece " << piece;
        }
    }
}

TEST(HashStreams, MillionAAndPaddingBoundaries) {
    const std::string million(1000000, 'a');
    EXPECT_EQ(Digest<KMd5Stream>(million, 65536), "7707d6ae4e027c70eea2a935c2296f21");
    EXPECT_EQ(Digest<KRipemd160Stream>(million, 65536), "52783243c1697bdbe16d37f97f68f08325dc1528");
    // 55, 56 and 64 bytes of 'a' (digests checked with independent implementations).
    EXPECT_EQ(Digest<KMd5Stream>(std::string(55, 'a'), 55), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(Digest<KMd5Stream>(std::string(56, 'a'), 56), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(Digest<KMd5Stream>(std::string(64, 'a'), 64), "014842d480b571495a4a0363793f7367");
    EXPECT_EQ(Digest<KRipemd160Stream>(std::string(55, 'a'), 55), "0d8a8c9063a48576a7c97e9f95253a6e53ff6765");
    EXPECT_EQ(Digest<KRipemd160Stream>(std::string(56, 'a'), 56), "e72334b46c83cc70bef979e15453706c95b888be");
    EXPECT_EQ(Digest<KRipemd160Stream>(std::string(64, 'a'), 64), "9dfb7d374ad924f3f88de96291c33e9abed53e32");
}

TEST(HashStreams, ResetStartsANewHash) {
    KMd5Stream md5;
    KRipemd160Stream rmd;
    md5.Write("junk", 4);
    rmd.Write("junk", 4);
    md5.Finish();
    rmd.Finish();
    md5.Reset();
    rmd.Reset();
    md5.Write("abc", 3);
    rmd.Write("abc", 3);
    md5.Finish();
    rmd.Finish();
    std::uint8_t a[16], b[20];
    md5.GetDigest(a);
    rmd.GetDigest(b);
    EXPECT_EQ(a[0], 0x90);
    EXPECT_EQ(b[0], 0x8e);
}

TEST(HashStreams, ParameterNamesFingerprint) {
    // The plug-in base writes every host parameter's name, no separators,
    // and shows the digest as 32 upper-case hexadecimal digits.
    KMd5Stream md5;
    md5.WriteText(KString("A"));
    md5.WriteText(KString("B"));
    md5.Finish();
    KMemoryStream digest;
    md5.WriteDigest(digest);
    KString text;
    EncodeHexText(digest, text, true);
    EXPECT_EQ(text, "B86FC6B051F63D73DE262D4C34E3A0A9");  // MD5("AB")
}

TEST(HashStreams, ReadingAndPositioningAreNotServices) {
    KRipemd160Stream h;
    try {
        h.Flush();
        ADD_FAILURE();
    } catch (const KException& e) {
        EXPECT_EQ(e.Message(), "Service \"flush stream\" is not implemented.");
        EXPECT_EQ(e.Code(), 1);
    }
    EXPECT_THROW(h.GetPosition(), KException);
    char b;
    EXPECT_THROW(h.Read(&b, 1), KException);
    EXPECT_TRUE(h.IsOpen());
}

TEST(HashStreams, BlockHashWithoutBlockSizeRefusesWrites) {
    struct Unset : KHashStream {
        void WriteDigest(KStream&) override {}
        std::int64_t GetDigestSize() override { return 0; }
    } unset;
    try {
        unset.Write("x", 1);
        ADD_FAILURE();
    } catch (const KException& e) {
        EXPECT_EQ(e.Message(), "Cryptographic hash stream has not been initialized.");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST(HashStreams, HashingAllocatesNothing) {
    const std::string data(100000, 'h');
    KMd5Stream md5;
    KRipemd160Stream rmd;
    testsupport::AllocationCounter counter;
    for (std::size_t i = 0; i < data.size(); i += 777) {
        const auto n = static_cast<std::int64_t>(std::min<std::size_t>(777, data.size() - i));
        md5.Write(data.data() + i, n);
        rmd.Write(data.data() + i, n);
    }
    md5.Finish();
    rmd.Finish();
    EXPECT_EQ(counter.Allocations(), 0u);
}
