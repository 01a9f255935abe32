#pragma once
// Decompression bombs for the reader tests: a zlib stream (RFC 1950) that
// inflates to a prefix followed by a great many zero bytes, built in
// milliseconds. Once the window holds only zeros, every further mebibyte of
// zeros deflates to the same bytes (after a sync flush), so that piece is
// repeated instead of compressed again; the trailer's Adler-32 is combined
// arithmetically.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace testsupport {

// The zlib form of prefix followed by zeroMebibytes * 2^20 zero bytes
// (zeroMebibytes >= 3).
inline std::vector<std::uint8_t> ZlibZeroBomb(const std::vector<std::uint8_t>& prefix, std::uint64_t zeroMebibytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    std::vector<std::uint8_t> out(2 * kMiB);
    auto run = [&](const std::uint8_t* in, std::size_t n, int flush) {
        z.next_in = const_cast<Bytef*>(in);
        z.avail_in = static_cast<uInt>(n);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        return std::vector<std::uint8_t>(out.data(), out.data() + (out.size() - z.avail_out));
    };
    std::vector<std::uint8_t> bomb = {0x78, 0xDA};
    const std::vector<std::uint8_t> zeros(kMiB, 0);
    std::vector<std::uint8_t> piece = run(prefix.data(), prefix.size(), Z_SYNC_FLUSH);
    bomb.insert(bomb.end(), piece.begin(), piece.end());
    // Mebibytes until two in a row deflate alike; the rest repeat that.
    std::uint64_t done = 0;
    std::vector<std::uint8_t> previous;
    while (done < zeroMebibytes) {
        piece = run(zeros.data(), zeros.size(), Z_SYNC_FLUSH);
        ++done;
        bomb.insert(bomb.end(), piece.begin(), piece.end());
        if (piece == previous) break;
        previous = piece;
    }
    for (; done < zeroMebibytes; ++done) bomb.insert(bomb.end(), piece.begin(), piece.end());
    piece = run(nullptr, 0, Z_FINISH);
    bomb.insert(bomb.end(), piece.begin(), piece.end());
    deflateEnd(&z);
    const uLong prefixSum = adler32(adler32(0, nullptr, 0), prefix.data(), static_cast<uInt>(prefix.size()));
    const std::uint64_t zeroCount = zeroMebibytes * kMiB;
    // Adler-32 of n zero bytes: A stays 1, B = n mod 65521.
    const uLong zeroSum = static_cast<uLong>((zeroCount % 65521) << 16 | 1);
    const uLong sum = adler32_combine64(prefixSum, zeroSum, static_cast<z_off64_t>(zeroCount));
    for (int shift = 24; shift >= 0; shift -= 8) bomb.push_back(static_cast<std::uint8_t>(sum >> shift));
    return bomb;
}

}  // namespace testsupport
