#include "io/streams/KRipemd160Stream.h"

#include <bit>
#include <cstring>

namespace {

// Message word order and rotations for the left and the right line.
constexpr std::uint8_t kLeftWord[80] = {0,  1, 2,  3, 4,  5,  6, 7,  8, 9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                                        10, 6, 15, 3, 12, 0,  9, 5,  2, 14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                                        2,  7, 0,  6, 13, 11, 5, 12, 1, 9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                                        14, 5, 6,  2, 4,  0,  5, 9,  7, 12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
constexpr std::uint8_t kRightWord[80] = {5,  14, 7,  0,  9,  2,  11, 4,  13, 6, 15, 8, 1,  10, 3,  12, 6, 11, 3, 7,
                                         0,  13, 5,  10, 14, 15, 8,  12, 4,  9, 1,  2, 15, 5,  1,  3,  7, 14, 6, 9,
                                         11, 8,  12, 2,  10, 0,  4,  13, 8,  6, 4,  1, 3,  11, 15, 0,  5, 12, 2, 13,
                                         9,  7,  10, 14, 12, 15, 10, 4,  1,  5, 8,  7, 6,  2,  13, 14, 0, 3,  9, 11};
constexpr std::uint8_t kLeftShift[80] = {11, 14, 15, 12, 5, 8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
                                         11, 9,  7,  15, 7, 12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
                                         14, 8,  13, 6,  5, 12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
                                         8,  6,  5,  12, 9, 15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr std::uint8_t kRightShift[80] = {
    8, 9,  9,  11, 13, 15, 15, 5,  7,  7, 8, 11, 14, 14, 12, 6, 9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12,
    7, 6,  15, 13, 11, 9,  7,  15, 11, 8, 6, 6,  14, 12, 13, 5, 14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14,
    6, 14, 6,  9,  12, 9,  12, 5,  15, 8, 8, 5,  12, 9,  12, 5, 14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr std::uint32_t kLeftConstant[5] = {0x00000000, 0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xa953fd4e};
constexpr std::uint32_t kRightConstant[5] = {0x50a28be6, 0x5c4dd124, 0x6d703ef3, 0x7a6d76e9, 0x00000000};

inline std::uint32_t RoundFunction(int round, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    switch (round) {
    case 0: return x ^ y ^ z;
    case 1: return (x & y) | (~x & z);
    case 2: return (x | ~y) ^ z;
    case 3: return (x & z) | (y & ~z);
    default: return x ^ (y | ~z);
    }
}

}  // namespace

KRipemd160Stream::KRipemd160Stream() {
    SetBlockSize(64);
    Reset();
}

void KRipemd160Stream::Reset() {
    // The block buffer keeps what it held; Finish empties it.
    h_[0] = 0x67452301;
    h_[1] = 0xefcdab89;
    h_[2] = 0x98badcfe;
    h_[3] = 0x10325476;
    h_[4] = 0xc3d2e1f0;
    bytesLow_ = 0;
    bytesHigh_ = 0;
}

void KRipemd160Stream::Compress(const std::uint32_t* x) {
    std::uint32_t al = h_[0], bl = h_[1], cl = h_[2], dl = h_[3], el = h_[4];
    std::uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;
    for (int j = 0; j < 80; ++j) {
        const int round = j / 16;
        std::uint32_t t =
            std::rotl(al + RoundFunction(round, bl, cl, dl) + x[kLeftWord[j]] + kLeftConstant[round], kLeftShift[j]) +
            el;
        al = el;
        el = dl;
        dl = std::rotl(cl, 10);
        cl = bl;
        bl = t;
        t = std::rotl(ar + RoundFunction(4 - round, br, cr, dr) + x[kRightWord[j]] + kRightConstant[round],
                      kRightShift[j]) +
            er;
        ar = er;
        er = dr;
        dr = std::rotl(cr, 10);
        cr = br;
        br = t;
    }
    const std::uint32_t t = h_[1] + cl + dr;
    h_[1] = h_[2] + dl + er;
    h_[2] = h_[3] + el + ar;
    h_[3] = h_[4] + al + br;
    h_[4] = h_[0] + bl + cr;
    h_[0] = t;
}

void KRipemd160Stream::ProcessBlock(const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<std::uint32_t>(block[4 * i]) | static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 16 | static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
    Compress(x);
    const std::uint32_t low = bytesLow_ + 64;
    if (low < bytesLow_) ++bytesHigh_;
    bytesLow_ = low;
}

void KRipemd160Stream::Finish() {
    const std::uint32_t filled = static_cast<std::uint32_t>(filled_);
    const std::uint32_t low = bytesLow_ + filled;
    if (low < bytesLow_) ++bytesHigh_;
    bytesLow_ = low;

    std::uint32_t x[16] = {};
    for (std::uint32_t i = 0; i < filled; ++i) x[i >> 2] ^= static_cast<std::uint32_t>(block_[i]) << (8 * (i & 3));
    x[filled >> 2] ^= 0x80u << (8 * (filled & 3));
    if (filled > 55) {
        Compress(x);
        std::memset(x, 0, sizeof x);
    }
    x[14] = bytesLow_ << 3;
    x[15] = (bytesLow_ >> 29) | (bytesHigh_ << 3);
    Compress(x);
    filled_ = 0;
}

void KRipemd160Stream::GetDigest(std::uint8_t digest[20]) const {
    for (int w = 0; w < 5; ++w)
        for (int i = 0; i < 4; ++i) digest[4 * w + i] = static_cast<std::uint8_t>(h_[w] >> (8 * i));
}

void KRipemd160Stream::WriteDigest(KStream& target) {
    std::uint8_t digest[20];
    GetDigest(digest);
    target.Write(digest, 20);
}
