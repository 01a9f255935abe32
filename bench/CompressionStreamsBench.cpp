// MB/s of zlib and bzip2 compression and decompression through the framework
// streams (KZLIBStream, KBZIP2Stream over memory streams) against the same
// libraries called directly on whole buffers. The stream layer should cost
// less than 10 % over the direct calls. Beside them, the refusal of a
// decompression bomb loaded as a host's state (a 1 MiB inflate limit): its
// "$" text form against its zlib form, which should cost about the same.
#include "../tests/support/DeflateBomb.h"
#include "core/errors/KException.h"
#include "io/codecs/BinaryText.h"
#include "io/streams/KBZIP2Stream.h"
#include "io/streams/KCompressionStream.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KXmlNode.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Text-like data with some noise: compresses to roughly a third.
const std::vector<std::uint8_t>& Input() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d(4 << 20);
        std::mt19937 rng(7);
        static const char* const kWords[] = {"gain ", "ratio ", "attack ", "release ",
                                             "knee ", "mix ",   "0.75 ",   "-12 dB "};
        std::size_t i = 0;
        while (i < d.size()) {
            if (rng() % 8 == 0) {
                d[i++] = static_cast<std::uint8_t>(rng());
                continue;
            }
            for (const char* w = kWords[rng() % 8]; *w != 0 && i < d.size(); ++w)
                d[i++] = static_cast<std::uint8_t>(*w);
        }
        return d;
    }();
    return data;
}

constexpr std::int64_t kPiece = 65536;  // callers copy in 64 KiB pieces

std::vector<std::uint8_t> ZlibPacked() {
    const auto& in = Input();
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<std::uint8_t> out(size);
    compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9);
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> BzipPacked() {
    const auto& in = Input();
    unsigned size = static_cast<unsigned>(in.size() + in.size() / 100 + 600);
    std::vector<std::uint8_t> out(size);
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                             const_cast<char*>(reinterpret_cast<const char*>(in.data())),
                             static_cast<unsigned>(in.size()), 9, 0, 30);
    out.resize(size);
    return out;
}

void ZlibCompressStream(benchmark::State& state) {
    const auto& in = Input();
    for (auto _ : state) {
        KMemoryStream target;
        KZLIBStream z;
        z.Attach(&target, true, 100);
        for (std::size_t i = 0; i < in.size(); i += kPiece)
            z.Write(in.data() + i, std::min<std::int64_t>(kPiece, static_cast<std::int64_t>(in.size() - i)));
        z.Finish();
        z.Close();
        benchmark::DoNotOptimize(target.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

void ZlibCompressDirect(benchmark::State& state) {
    const auto& in = Input();
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(in.size())));
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

void ZlibDecompressStream(benchmark::State& state) {
    const auto packed = ZlibPacked();
    std::vector<std::uint8_t> piece(kPiece);
    std::int64_t total = 0;
    for (auto _ : state) {
        KMemoryStream source;
        source.Attach(packed.data(), static_cast<std::int64_t>(packed.size()));
        KZLIBStream z;
        z.Attach(&source, false, 100);
        total = 0;
        for (;;) {
            const std::int64_t got = z.Read(piece.data(), kPiece);
            total += got;
            if (got < kPiece) break;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * total);
}

void ZlibDecompressDirect(benchmark::State& state) {
    const auto packed = ZlibPacked();
    std::vector<std::uint8_t> out(Input().size());
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

void BzipCompressStream(benchmark::State& state) {
    const auto& in = Input();
    for (auto _ : state) {
        KMemoryStream target;
        KBZIP2Stream b;
        b.Attach(&target, true, 100);
        for (std::size_t i = 0; i < in.size(); i += kPiece)
            b.Write(in.data() + i, std::min<std::int64_t>(kPiece, static_cast<std::int64_t>(in.size() - i)));
        b.Finish();
        b.Close();
        benchmark::DoNotOptimize(target.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

void BzipCompressDirect(benchmark::State& state) {
    const auto& in = Input();
    std::vector<char> out(in.size() + in.size() / 100 + 600);
    for (auto _ : state) {
        unsigned size = static_cast<unsigned>(out.size());
        BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(reinterpret_cast<const char*>(in.data())),
                                 static_cast<unsigned>(in.size()), 9, 0, 30);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

void BzipDecompressStream(benchmark::State& state) {
    const auto packed = BzipPacked();
    std::vector<std::uint8_t> piece(kPiece);
    std::int64_t total = 0;
    for (auto _ : state) {
        KMemoryStream source;
        source.Attach(packed.data(), static_cast<std::int64_t>(packed.size()));
        KBZIP2Stream b;
        b.Attach(&source, false, 100);
        total = 0;
        for (;;) {
            const std::int64_t got = b.Read(piece.data(), kPiece);
            total += got;
            if (got < kPiece) break;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * total);
}

void BzipDecompressDirect(benchmark::State& state) {
    const auto packed = BzipPacked();
    std::vector<char> out(Input().size());
    for (auto _ : state) {
        unsigned size = static_cast<unsigned>(out.size());
        BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(reinterpret_cast<const char*>(packed.data())),
                                   static_cast<unsigned>(packed.size()), 0, 0);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

// A 512 MiB bomb of blanks inside an element, in its zlib form and in its
// "$" text form (the base64 of the zlib form, about 0.7 MB of text).
const std::vector<std::uint8_t>& Bomb(bool text) {
    static const std::vector<std::uint8_t> zlib = [] {
        const std::vector<std::uint8_t> head{'<', 'a'}, tail{'/', '>'};
        return testsupport::ZlibFillBomb(head, ' ', 512, tail);
    }();
    static const std::vector<std::uint8_t> dollar = [] {
        KMemoryStream in;
        in.Attach(zlib.data(), static_cast<std::int64_t>(zlib.size()));
        KString encoded;
        EncodeBinaryText(in, encoded, true, true);
        const std::string t = encoded.ToLatin1();
        return std::vector<std::uint8_t>(t.begin(), t.end());
    }();
    return text ? dollar : zlib;
}

void BombRefused(benchmark::State& state, bool text) {
    const std::vector<std::uint8_t>& bomb = Bomb(text);
    const KInflateLimitScope limit(std::int64_t{1} << 20);
    for (auto _ : state) {
        KMemoryStream in;
        in.Attach(bomb.data(), static_cast<std::int64_t>(bomb.size()));
        KXmlNode node(KString("state"));
        bool refused = false;
        try {
            node.Load(in);
        } catch (const KException&) { refused = true; }
        if (!refused) state.SkipWithError("the bomb loaded");
    }
    state.counters["bytes"] = static_cast<double>(bomb.size());
}

void DollarTextBombRefused(benchmark::State& state) { BombRefused(state, true); }
void ZlibBombRefused(benchmark::State& state) { BombRefused(state, false); }

}  // namespace

BENCHMARK(DollarTextBombRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibBombRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCompressDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibDecompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibDecompressDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BzipCompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BzipCompressDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BzipDecompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BzipDecompressDirect)->Unit(benchmark::kMillisecond);
