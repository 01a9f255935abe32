#include "core/errors/KException.h"
#include "dsp/simd/vector/SampleKernels.h"
#include "io/streams/KBZIP2Stream.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"

#include "support/ExpectThrows.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint8_t> RandomData(std::size_t size, unsigned seed) {
    // Half noise, half repetitive text, so the compressors have work to do.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = (i / 4096) % 2 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>("vexholt "[i % 8]);
    return data;
}

// Piece sizes that cycle through small, odd and large.
std::int64_t PieceSize(int i) {
    static const std::int64_t kSizes[] = {1, 7, 4096, 13, 65536, 3, 100000, 4095, 4097};
    return kSizes[i % 9];
}

template <class Compressor>
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& data, bool scramble, int quality = 100) {
    KMemoryStream target;
    Compressor c;
    if constexpr (std::is_same_v<Compressor, KZLIBStream>) c.SetScramble(scramble);
    c.Attach(&target, true, quality);
    std::size_t done = 0;
    for (int i = 0; done < data.size(); ++i) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(PieceSize(i)), data.size() - done);
        c.Write(data.data() + done, static_cast<std::int64_t>(n));
        done += n;
    }
    EXPECT_EQ(c.GetPosition(), static_cast<std::int64_t>(data.size()));
    c.Finish();
    c.Close();
    return std::vector<std::uint8_t>(target.GetData(), target.GetData() + target.GetSize());
}

template <class Decompressor>
std::vector<std::uint8_t> Decompress(const std::vector<std::uint8_t>& packed, bool scramble) {
    KMemoryStream source;
    source.Attach(packed.data(), static_cast<std::int64_t>(packed.size()));
    Decompressor d;
    if constexpr (std::is_same_v<Decompressor, KZLIBStream>) d.SetScramble(scramble);
    d.Attach(&source, false, 100);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> piece(100000);
    for (int i = 3;; ++i) {
        const std::int64_t want = PieceSize(i);
        const std::int64_t got = d.Read(piece.data(), want);
        out.insert(out.end(), piece.begin(), piece.begin() + got);
        if (got < want) break;
    }
    EXPECT_TRUE(d.IsEndOfStream());
    EXPECT_EQ(d.Read(piece.data(), 10), 0);
    d.Close();
    return out;
}

using testsupport::ExpectThrows;

struct TempFile {
    std::string path;
    explicit TempFile(const std::vector<std::uint8_t>& bytes) {
        char name[] = "/tmp/vexholt-compress-XXXXXX";
        const int fd = mkstemp(name);
        path = name;
        if (fd >= 0) {
            if (!bytes.empty()) {
                EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            }
            close(fd);
        }
    }
    ~TempFile() { std::remove(path.c_str()); }
};

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool HaveTool(const char* command) {
    return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TEST(KZLIBStream, EmptyStreamAtQuality100) {
    const auto packed = Compress<KZLIBStream>({}, false);
    const std::vector<std::uint8_t> expected = {0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(packed, expected);
    EXPECT_TRUE(Decompress<KZLIBStream>(packed, false).empty());
}

TEST(KZLIBStream, QualityToLevel) {
    EXPECT_EQ(KZLIBStream::LevelFromQuality(100), 9);
    EXPECT_EQ(KZLIBStream::LevelFromQuality(91), 9);
    EXPECT_EQ(KZLIBStream::LevelFromQuality(50), 4);
    EXPECT_EQ(KZLIBStream::LevelFromQuality(10), 0);
    EXPECT_EQ(KZLIBStream::LevelFromQuality(1), 0);
    EXPECT_EQ(KZLIBStream::LevelFromQuality(-5), 0);
    EXPECT_EQ(KBZIP2Stream::BlockSizeFromQuality(100), 9);
    EXPECT_EQ(KBZIP2Stream::BlockSizeFromQuality(5), 1);
    // Quality 5 stores: the header says "fastest" and the data is verbatim.
    const std::vector<std::uint8_t> text(200, 'a');
    const auto stored = Compress<KZLIBStream>(text, false, 5);
    EXPECT_EQ(stored[1], 0x01);
    EXPECT_EQ(stored.size(), 2u + 5u + 200u + 4u);
}

TEST(KZLIBStream, RoundTripsInMixedPieces) {
    const auto data = RandomData(300000, 1);
    for (bool scramble : {false, true}) {
        const auto packed = Compress<KZLIBStream>(data, scramble);
        EXPECT_LT(packed.size(), data.size());
        EXPECT_EQ(Decompress<KZLIBStream>(packed, scramble), data) << scramble;
    }
    // The scrambled form differs from the plain one and needs the scrambler.
    const auto plain = Compress<KZLIBStream>(data, false);
    auto scrambled = Compress<KZLIBStream>(data, true);
    ASSERT_EQ(plain.size(), scrambled.size());
    EXPECT_NE(plain, scrambled);
    std::uint8_t state = KZLIBStream::kScramblerInitialState;
    SimdKernels::ByteScrambler(scrambled.data(), static_cast<std::int32_t>(scrambled.size()), &state);
    EXPECT_EQ(plain, scrambled);
}

TEST(KBZIP2Stream, RoundTripsInMixedPieces) {
    const auto data = RandomData(1200000, 2);  // more than one 900 kB block
    const auto packed = Compress<KBZIP2Stream>(data, false);
    EXPECT_LT(packed.size(), data.size());
    EXPECT_EQ(Decompress<KBZIP2Stream>(packed, false), data);
    EXPECT_FALSE(Compress<KBZIP2Stream>({}, false).empty());
    EXPECT_TRUE(Decompress<KBZIP2Stream>(Compress<KBZIP2Stream>({}, false), false).empty());
}

TEST(CompressionStreams, SystemToolsReadOurOutput) {
    if (!HaveTool("python3") || !HaveTool("bzip2")) GTEST_SKIP() << "python3 or bzip2 not installed";
    const auto data = RandomData(200000, 4);
    TempFile original(data);
    TempFile zlibFile(Compress<KZLIBStream>(data, false));
    const std::string check =
        "python3 -c \"import sys, zlib; "
        "d = zlib.decompress(open(sys.argv[1], 'rb').read()); "
        "sys.exit(0 if d == open(sys.argv[2], 'rb').read() else 1)\" " +
        zlibFile.path + " " + original.path;
    EXPECT_EQ(std::system(check.c_str()), 0);

    TempFile bzipFile(Compress<KBZIP2Stream>(data, false));
    TempFile unpacked({});
    EXPECT_EQ(std::system(("bzip2 -d -c " + bzipFile.path + " > " + unpacked.path).c_str()), 0);
    EXPECT_EQ(ReadFile(unpacked.path), data);

    // And we read theirs.
    TempFile theirs({});
    const std::string make =
        "python3 -c \"import sys, zlib; "
        "open(sys.argv[2], 'wb').write(zlib.compress(open(sys.argv[1], 'rb').read(), 6))\" " +
        original.path + " " + theirs.path;
    ASSERT_EQ(std::system(make.c_str()), 0);
    EXPECT_EQ(Decompress<KZLIBStream>(ReadFile(theirs.path), false), data);
}

TEST(CompressionStreams, CloseRefusesAnUnfinishedCompressor) {
    KMemoryStream target;
    KZLIBStream z;
    z.Attach(&target, true, 100);
    z.Write("abc", 3);
    ExpectThrows([&] { z.Close(); }, "ZLIB stream has not been terminated.", 256);
    ExpectThrows([&] { z.Attach(&target, true, 100); }, "ZLIB stream has not been terminated.", 256);
    z.Finish();
    z.Close();

    KBZIP2Stream b;
    b.Attach(&target, true, 100);
    b.Write("abc", 3);
    ExpectThrows([&] { b.Close(); }, "BZIP2 stream has not been terminated.", 256);
    b.Finish();
    b.Close();

    // The destructor releases an unfinished compressor without throwing.
    KZLIBStream left;
    left.Attach(&target, true, 100);
    left.Write("abc", 3);
}

TEST(CompressionStreams, BadInputThrowsThePartsErrors) {
    const auto data = RandomData(50000, 5);
    for (int kind = 0; kind < 2; ++kind) {
        const auto packed = kind == 0 ? Compress<KZLIBStream>(data, false) : Compress<KBZIP2Stream>(data, false);
        const auto read = [&](std::vector<std::uint8_t> bytes) {
            if (kind == 0)
                Decompress<KZLIBStream>(bytes, false);
            else
                Decompress<KBZIP2Stream>(bytes, false);
        };
        // Cut short: the source ends inside the compressed data.
        ExpectThrows(
            [&] {
                read({packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2)});
            },
            "Source compressed stream has invalid content.", 0);
        ExpectThrows([&] { read({}); }, "Source compressed stream has invalid content.", 0);
        // Corrupted: the decompressor reports invalid data.
        auto corrupt = packed;
        for (std::size_t i = 0; i < 16; ++i) corrupt[i] ^= 0x5A;
        ExpectThrows([&] { read(corrupt); }, "Source compressed stream has invalid content.", 256);
    }
}

TEST(CompressionStreams, StreamOperations) {
    KMemoryStream target;
    KZLIBStream z;
    EXPECT_TRUE(z.IsOpen());
    z.Attach(&target, true, 100);
    EXPECT_EQ(z.GetSubstream(), &target);
    z.WriteZeros(10000);
    EXPECT_EQ(z.GetPosition(), 10000);
    z.Flush();  // forwards to the memory stream
    ExpectThrows([&] { z.GetSize(); }, "Service \"stream size detection\" is not implemented.", 1);
    z.Finish();
    z.Close();
    target.Seek(0, 0);
    KZLIBStream r;
    r.Attach(&target, false, 100);
    EXPECT_EQ(r.Seek(9990, 0), 9990);  // forward by reading
    char rest[20];
    EXPECT_EQ(r.Read(rest, 20), 10);
    EXPECT_TRUE(r.IsEndOfStream());
    ExpectThrows([&] { r.Seek(0, 0); }, "Service \"backward seek in a stream\" is not implemented.", 1);
}

// The scope lowers the bound of outside input on its own thread only, inner
// scopes never raise it, and it is restored when they end; a stream that
// passed its limit says so.
TEST(CompressionStreams, InflateLimitScopesLowerTheOutsideBoundAndNest) {
    EXPECT_EQ(KCompressionStream::OutsideInputLimit(), KCompressionStream::kInputLimit);
    {
        KInflateLimitScope outer(1000);
        EXPECT_EQ(KCompressionStream::OutsideInputLimit(), 1000);
        {
            KInflateLimitScope wider(5000);
            EXPECT_EQ(KCompressionStream::OutsideInputLimit(), 1000);
            KInflateLimitScope narrower(10);
            EXPECT_EQ(KCompressionStream::OutsideInputLimit(), 10);
        }
        EXPECT_EQ(KCompressionStream::OutsideInputLimit(), 1000);
        std::int64_t elsewhere = 0;
        std::thread([&] { elsewhere = KCompressionStream::OutsideInputLimit(); }).join();
        EXPECT_EQ(elsewhere, KCompressionStream::kInputLimit);

        KMemoryStream packed;
        {
            KZLIBStream deflater;
            deflater.Attach(&packed, true, 100);
            const std::vector<std::uint8_t> zeros(4096, 0);
            deflater.Write(zeros.data(), static_cast<std::int64_t>(zeros.size()));
            deflater.Finish();
        }
        packed.Seek(0, 0);
        KZLIBStream inflater;
        inflater.SetReadLimit(KCompressionStream::OutsideInputLimit());
        inflater.Attach(&packed, false, 100);
        std::vector<std::uint8_t> out(4096);
        EXPECT_FALSE(inflater.LimitPassed());
        ExpectThrows([&] { inflater.Read(out.data(), 4096); }, "Decompressed data exceeds the limit of 1000 bytes.",
                     256);
        EXPECT_TRUE(inflater.LimitPassed());
        EXPECT_EQ(inflater.GetPosition(), 1001);
        inflater.Attach(nullptr, false);
        EXPECT_FALSE(inflater.LimitPassed());
    }
    EXPECT_EQ(KCompressionStream::OutsideInputLimit(), KCompressionStream::kInputLimit);
}
