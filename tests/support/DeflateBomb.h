#pragma once
// Decompression bombs for the reader tests: a zlib stream (RFC 1950) that
// inflates to a prefix, a great many bytes of one value and a suffix, built
// in milliseconds. Once the window holds only the fill, every further
// mebibyte of it deflates to the same bytes (after a sync flush), so that
// piece is repeated instead of compressed again; the trailer's Adler-32 is
// combined arithmetically.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace testsupport {

// The zlib form of prefix, fillMebibytes * 2^20 bytes of fill and suffix
// (fillMebibytes >= 3). With a space as fill and an XML element split
// between prefix and suffix, the bomb inflates to a well-formed document.
inline std::vector<std::uint8_t> ZlibFillBomb(const std::vector<std::uint8_t>& prefix, std::uint8_t fill,
                                              std::uint64_t fillMebibytes,
                                              const std::vector<std::uint8_t>& suffix = {}) {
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
    const std::vector<std::uint8_t> filled(kMiB, fill);
    std::vector<std::uint8_t> piece = run(prefix.data(), prefix.size(), Z_SYNC_FLUSH);
    bomb.insert(bomb.end(), piece.begin(), piece.end());
    // Mebibytes until two in a row deflate alike; the rest repeat that.
    std::uint64_t done = 0;
    std::vector<std::uint8_t> previous;
    while (done < fillMebibytes) {
        piece = run(filled.data(), filled.size(), Z_SYNC_FLUSH);
        ++done;
        bomb.insert(bomb.end(), piece.begin(), piece.end());
        if (piece == previous) break;
        previous = piece;
    }
    for (; done < fillMebibytes; ++done) bomb.insert(bomb.end(), piece.begin(), piece.end());
    piece = run(suffix.data(), suffix.size(), Z_FINISH);
    bomb.insert(bomb.end(), piece.begin(), piece.end());
    deflateEnd(&z);
    uLong sum = adler32(adler32(0, nullptr, 0), prefix.data(), static_cast<uInt>(prefix.size()));
    const uLong mebibyteSum = adler32(adler32(0, nullptr, 0), filled.data(), static_cast<uInt>(filled.size()));
    for (std::uint64_t i = 0; i < fillMebibytes; ++i)
        sum = adler32_combine64(sum, mebibyteSum, static_cast<z_off64_t>(kMiB));
    sum = adler32(sum, suffix.data(), static_cast<uInt>(suffix.size()));
    for (int shift = 24; shift >= 0; shift -= 8) bomb.push_back(static_cast<std::uint8_t>(sum >> shift));
    return bomb;
}

// The zlib form of prefix followed by zeroMebibytes * 2^20 zero bytes
// (zeroMebibytes >= 3).
inline std::vector<std::uint8_t> ZlibZeroBomb(const std::vector<std::uint8_t>& prefix, std::uint64_t zeroMebibytes) {
    return ZlibFillBomb(prefix, 0, zeroMebibytes);
}

}  // namespace testsupport
