#include "io/streams/KMd5Stream.h"

#include <bit>
#include <cstring>

namespace {

// Per-step additive constants: floor(abs(sin(i + 1)) * 2^32).
constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

KMd5Stream::KMd5Stream() { Reset(); }

void KMd5Stream::Reset() {
    KHashStream::Reset();
    bitsLow_ = 0;
    bitsHigh_ = 0;
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
}

void KMd5Stream::Transform(const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<std::uint32_t>(block[4 * i]) | static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 16 | static_cast<std::uint32_t>(block[4 * i + 3]) << 24;

    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int k;
        const int round = i / 16;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) & 15;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) & 15;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) & 15;
            break;
        }
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = b + std::rotl(a + f + x[k] + kT[i], kShift[round][i & 3]);
        a = t;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void KMd5Stream::Write(const void* bytes, std::int64_t count) {
    if (count <= 0) return;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
    std::size_t index = (bitsLow_ >> 3) & 63;
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(bitsHigh_) << 32 | bitsLow_) + static_cast<std::uint64_t>(count) * 8;
    bitsLow_ = static_cast<std::uint32_t>(bits);
    bitsHigh_ = static_cast<std::uint32_t>(bits >> 32);

    std::size_t n = static_cast<std::size_t>(count);
    // Fill the pending block, then transform whole blocks straight from the input.
    if (index > 0) {
        const std::size_t take = n < 64 - index ? n : 64 - index;
        std::memcpy(input_ + index, p, take);
        index += take;
        p += take;
        n -= take;
        if (index < 64) return;
        Transform(input_);
        index = 0;
    }
    while (n >= 64) {
        Transform(p);
        p += 64;
        n -= 64;
    }
    std::memcpy(input_, p, n);
}

void KMd5Stream::Finish() {
    const std::uint32_t low = bitsLow_;
    const std::uint32_t high = bitsHigh_;
    static const std::uint8_t kPadding[64] = {0x80};
    const std::size_t index = (low >> 3) & 63;
    const std::size_t padLength = index < 56 ? 56 - index : 120 - index;
    Write(kPadding, static_cast<std::int64_t>(padLength));
    for (int i = 0; i < 4; ++i) {
        input_[56 + i] = static_cast<std::uint8_t>(low >> (8 * i));
        input_[60 + i] = static_cast<std::uint8_t>(high >> (8 * i));
    }
    Transform(input_);
}

void KMd5Stream::GetDigest(std::uint8_t digest[16]) const {
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i) digest[4 * w + i] = static_cast<std::uint8_t>(state_[w] >> (8 * i));
}

void KMd5Stream::WriteDigest(KStream& target) {
    std::uint8_t digest[16];
    GetDigest(digest);
    target.Write(digest, 16);
}
