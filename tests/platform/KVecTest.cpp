#include "platform/vector/KVec.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(KVec, MulCInPlaceByOneKeepsEveryBit) {
    std::vector<uint32_t> bits = {0x7fc12345u /* NaN with payload */, 0x7f812345u /* signalling NaN */,
                                  0x00000001u /* smallest denormal */, 0x80000000u /* -0 */, 0x3fc00000u};
    std::vector<float> v(bits.size());
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::bit_cast<float>(bits[i]);
    KVec::MulCInPlace(1.0f, v.data(), static_cast<int32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(std::bit_cast<uint32_t>(v[i]), bits[i]) << i;
}

TEST(KVec, MulCInPlaceByZeroWritesPositiveZeros) {
    std::vector<float> v = {kNaN, kInf, -kInf, -3.0f, 2.0f};
    KVec::MulCInPlace(0.0f, v.data(), 5);
    for (float x : v) EXPECT_EQ(std::bit_cast<uint32_t>(x), 0u);
    std::vector<double> d = {std::nan(""), -1.0};
    KVec::MulCInPlace(0.0, d.data(), 2);
    for (double x : d) EXPECT_EQ(std::bit_cast<uint64_t>(x), 0u);
    KVec::MulCInPlace(-2.0f, v.data() + 3, 0);  // a count of 0 touches nothing
    KVec::MulCInPlace(2.5, d.data(), -1);
    v[0] = 3.0f;
    KVec::MulCInPlace(-2.0f, v.data(), 1);
    EXPECT_EQ(v[0], -6.0f);
}

TEST(KVec, MoveHandlesOverlapInBothDirections) {
    std::vector<float> a(10);
    std::iota(a.begin(), a.end(), 0.0f);
    KVec::Move(a.data(), a.data() + 3, 7);  // forward overlap
    EXPECT_EQ(a, (std::vector<float>{0, 1, 2, 0, 1, 2, 3, 4, 5, 6}));
    std::iota(a.begin(), a.end(), 0.0f);
    KVec::Move(a.data() + 3, a.data(), 7);  // backward overlap
    EXPECT_EQ(a, (std::vector<float>{3, 4, 5, 6, 7, 8, 9, 7, 8, 9}));
    std::vector<double> d = {1, 2, 3, 4};
    KVec::Move(d.data(), d.data() + 1, 3);
    EXPECT_EQ(d, (std::vector<double>{1, 1, 2, 3}));
}

TEST(KVec, OperandOrderOfSubtractDivideAndAddProduct) {
    const float a[3] = {6, 8, 10}, b[3] = {2, 4, 5};
    float out[3];
    KVec::Sub(a, b, out, 3);
    EXPECT_EQ(out[0], 4.0f);
    KVec::Div(a, b, out, 3);
    EXPECT_EQ(out[2], 2.0f);
    float acc[3] = {1, 1, 1};
    KVec::AddProduct(a, b, acc, 3);
    EXPECT_EQ(acc[1], 33.0f);
    KVec::Sqr(b, out, 3);
    EXPECT_EQ(out[2], 25.0f);
    float inPlace[3] = {1, 2, 3};
    KVec::Add(inPlace, inPlace, inPlace, 3);  // in place with both sources the destination
    EXPECT_EQ(inPlace[2], 6.0f);
}

TEST(KVec, SumAccumulatesInDouble) {
    // A float accumulator loses every 1 after 2^24; the double one keeps them.
    std::vector<float> v(1001, 1.0f);
    v[0] = 16777216.0f;
    EXPECT_EQ(KVec::Sum(v.data(), 1001), 16778216.0f);
    // Compensated double sum: 1e16 + 1 + 1 - 1e16 = 2.
    const double d[4] = {1e16, 1.0, 1.0, -1e16};
    EXPECT_EQ(KVec::Sum(d, 4), 2.0);
    EXPECT_EQ(KVec::Sum(v.data(), 0), 0.0f);
    const float x[5] = {1, 2, 3, 4, 5}, y[5] = {1, 1, 1, 1, 2};
    EXPECT_EQ(KVec::Dot(x, y, 5), 20.0f);
}

TEST(KVec, ExtremesReportTheFirstIndex) {
    const float v[6] = {1, 5, kNaN, 5, -2, -2};
    int32_t at = 99;
    EXPECT_EQ(KVec::MaxIndex(v, 6, &at), 5.0f);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(KVec::MinIndex(v, 6, &at), -2.0f);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(KVec::MaxIndex(v, 0, &at), 0.0f);
    EXPECT_EQ(at, -1);
    const double d[3] = {-1, -3, -3};
    EXPECT_EQ(KVec::MinIndex(d, 3, &at), -3.0);
    EXPECT_EQ(at, 1);
}

TEST(KVec, ThresholdRaisesOnlyValuesBelowTheLevel) {
    float v[4] = {-1.0f, 0.5f, kNaN, -0.0f};
    KVec::ThresholdLTInPlace(0.0f, v, 4);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.5f);
    EXPECT_TRUE(std::isnan(v[2]));
    EXPECT_TRUE(std::signbit(v[3]));  // -0 is not below 0
}

TEST(KVec, UpperThresholdLowersOnlyValuesAboveTheLevel) {
    float v[4] = {2.0f, 0.5f, kNaN, 1.0f};
    KVec::ThresholdGTInPlace(1.0f, v, 4);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 0.5f);
    EXPECT_TRUE(std::isnan(v[2]));
    EXPECT_EQ(v[3], 1.0f);
}

// The sine and cosine of a float angle, rounded once from double: the same
// value a scalar double call on that angle gives.
TEST(KVec, SineAndCosineRoundOnceFromDouble) {
    float angles[3] = {0.0f, 1.5707964f, 3.0f};
    float sine[3], cosine[3];
    KVec::SinCos(angles, sine, cosine, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sine[i], static_cast<float>(std::sin(static_cast<double>(angles[i]))));
        EXPECT_EQ(cosine[i], static_cast<float>(std::cos(static_cast<double>(angles[i]))));
    }
    // In place over the angles, as the constant power crossfade uses it.
    KVec::SinCos(angles, sine, angles, 3);
    EXPECT_EQ(angles[2], cosine[2]);
    KVec::SinInPlace(cosine, 3);
    EXPECT_EQ(cosine[0], static_cast<float>(std::sin(1.0)));
}

// The polynomial sine and cosine: within half a float step (plus 1e-10) of
// the double library value over a dense range, the same bits wherever an
// angle sits in a block, and the library's answer for huge angles, infinities
// and NaN.
TEST(KVec, SineAndCosineStayWithinHalfAFloatStep) {
    const int32_t n = 200003;
    std::vector<float> angles(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) angles[static_cast<size_t>(i)] = static_cast<float>(-40.0 + 80.0 * i / (n - 1));
    std::vector<float> sine(angles.size()), cosine(angles.size());
    KVec::SinCos(angles.data(), sine.data(), cosine.data(), n);
    auto within = [](float got, double exact) {
        const float step = std::nextafter(std::fabs(got), 2.0f) - std::fabs(got);
        return std::fabs(got - exact) <= 0.5 * step + 1e-10;
    };
    int32_t off = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double a = angles[static_cast<size_t>(i)];
        if (!within(sine[static_cast<size_t>(i)], std::sin(a)) || !within(cosine[static_cast<size_t>(i)], std::cos(a)))
            ++off;
    }
    EXPECT_EQ(off, 0);
    // One angle at a time gives the same bits as the block.
    for (int32_t i = 0; i < n; i += 997) {
        float one = angles[static_cast<size_t>(i)];
        KVec::SinInPlace(&one, 1);
        ASSERT_EQ(one, sine[static_cast<size_t>(i)]) << angles[static_cast<size_t>(i)];
    }
    float special[5] = {3.0e7f, -1.0e9f, kNaN, std::numeric_limits<float>::infinity(), 1.0e-30f};
    float s[5], c[5];
    KVec::SinCos(special, s, c, 5);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s[i], static_cast<float>(std::sin(static_cast<double>(special[i]))));
        EXPECT_EQ(c[i], static_cast<float>(std::cos(static_cast<double>(special[i]))));
    }
    EXPECT_TRUE(std::isnan(s[2]) && std::isnan(c[2]) && std::isnan(s[3]));
    EXPECT_EQ(s[4], 1.0e-30f);
    EXPECT_EQ(c[4], 1.0f);
}

TEST(KVec, ConversionAndElementFunctions) {
    const double d[3] = {0.1, -1e300, 2.5};
    float f[3];
    KVec::Convert(d, f, 3);
    EXPECT_EQ(f[0], 0.1f);
    EXPECT_EQ(f[1], -kInf);
    double back[3];
    KVec::Convert(f, back, 3);
    EXPECT_EQ(back[2], 2.5);
    float v[3] = {4.0f, 1.0f, 0.0f};
    KVec::SqrtInPlace(v, 3);
    EXPECT_EQ(v[0], 2.0f);
    KVec::LnInPlace(v, 3);
    EXPECT_FLOAT_EQ(v[0], std::log(2.0f));
    EXPECT_EQ(v[2], -kInf);
    KVec::ExpInPlace(v, 3);
    EXPECT_FLOAT_EQ(v[0], 2.0f);
    EXPECT_EQ(v[2], 0.0f);
}

TEST(KVec, FillsAndCopiesRespectTheCount) {
    std::vector<double> d(6, 7.0);
    KVec::Set(2.0, d.data(), 3);
    KVec::Zero(d.data() + 3, 2);
    EXPECT_EQ(d, (std::vector<double>{2, 2, 2, 0, 0, 7}));
    std::vector<float> f(4, 1.0f), g(4, 9.0f);
    KVec::Copy(f.data(), g.data(), 3);
    EXPECT_EQ(g, (std::vector<float>{1, 1, 1, 9}));
    KVec::Copy(f.data(), g.data(), -4);
    KVec::AddC(f.data(), 0.5f, g.data(), 2);
    EXPECT_EQ(g[1], 1.5f);
}

// Special values, a signalling NaN with a payload among them (a copy must not
// quieten it), then ordinary values of both signs.
template <typename T>
std::vector<T> SpecialValues(int n) {
    using L = std::numeric_limits<T>;
    const T special[] = {L::quiet_NaN(),   L::infinity(), -L::infinity(), T(-0.0), T(0.0), L::denorm_min(),
                         -L::denorm_min(), L::min(),      L::max(),       T(-1),   T(2),   L::signaling_NaN(),
                         -L::quiet_NaN()};
    std::vector<T> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = i % 3 == 0 ? special[(i / 3) % std::size(special)] : T(i % 11) * T(0.37) - T(1.5);
    return v;
}

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// The square root matches the library's element by element, bit for bit
// (negative values, -0, NaN, infinities, subnormals), at every count and
// start, and leaves the elements around the block alone.
template <typename T>
void CheckSqrtLikeTheLibrary() {
    constexpr int kPad = 3;
    for (int count = 0; count <= 21; ++count) {
        for (int offset = 0; offset < 3; ++offset) {
            std::vector<T> got = SpecialValues<T>(count + 2 * kPad), want = got;
            KVec::SqrtInPlace(got.data() + kPad + offset, count - offset);
            for (int i = kPad + offset; i < kPad + count; ++i)
                want[static_cast<size_t>(i)] = std::sqrt(want[static_cast<size_t>(i)]);
            EXPECT_TRUE(SameBits(got, want)) << "count " << count << " offset " << offset;
        }
    }
}

TEST(KVec, SquareRootGivesTheLibraryBits) {
    CheckSqrtLikeTheLibrary<float>();
    CheckSqrtLikeTheLibrary<double>();
}

// Copies and moves deliver every bit (signalling NaN included) and only count
// elements; Move copes with overlap either way and with lengths around the
// C library's copy widths, Copy onto itself changes nothing.
template <typename T>
void CheckCopiesKeepEveryBit() {
    for (int count : {0, 1, 3, 7, 8, 9, 16, 31, 33, 64, 100, 257}) {
        const std::vector<T> source = SpecialValues<T>(count + 8);
        std::vector<T> copied(source.size(), T(5));
        KVec::Copy(source.data() + 1, copied.data() + 2, count);
        std::vector<T> want(source.size(), T(5));
        for (int i = 0; i < count; ++i) want[static_cast<size_t>(i + 2)] = source[static_cast<size_t>(i + 1)];
        EXPECT_TRUE(SameBits(copied, want)) << "copy " << count;
        std::vector<T> self = source;
        KVec::Copy(self.data(), self.data(), count);
        EXPECT_TRUE(SameBits(self, source)) << "copy onto itself " << count;
        for (int shift : {-5, -1, 1, 5}) {
            std::vector<T> moved = source;
            const int from = shift < 0 ? 5 : 0;
            KVec::Move(moved.data() + from, moved.data() + from + shift, count - 5 < 0 ? 0 : count - 5 + 3);
            std::vector<T> expect = source;
            const int n = count - 5 < 0 ? 0 : count - 5 + 3;
            for (int i = 0; i < n; ++i)
                expect[static_cast<size_t>(from + shift + i)] = source[static_cast<size_t>(from + i)];
            EXPECT_TRUE(SameBits(moved, expect)) << "move " << count << " by " << shift;
        }
    }
}

TEST(KVec, CopiesAndMovesKeepEveryBit) {
    CheckCopiesKeepEveryBit<float>();
    CheckCopiesKeepEveryBit<double>();
}

TEST(KVec, AlignedAllocationIsAlignedTo32BytesAtLeast) {
    for (std::size_t bytes : {1u, 31u, 4096u}) {
        void* p = KVec::AlignedAlloc(bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 32, 0u);
        KVec::AlignedFree(p);
    }
    EXPECT_EQ(KVec::AlignedAlloc(0), nullptr);
    float* a = KVec::AllocateArray<float>(100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % KVec::kAlignment, 0u);
    KVec::AlignedFree(a);
    KVec::AlignedFree(nullptr);
}

// Blocks of every small size, alive at once so that the heap hands out
// starts of every offset: each aligned to kAlignment, writable to its last
// byte without touching a neighbour, freed in any order, and each one heap
// call the audio thread's allocation counter sees.
TEST(KVec, AlignedBlocksOfEverySizeKeepTheirBytesAndAreCountedHeapCalls) {
    std::vector<unsigned char*> blocks;
    blocks.reserve(200);
    {
        testsupport::AllocationCounter counter;
        for (std::size_t bytes = 1; bytes <= 200; ++bytes) {
            auto* p = static_cast<unsigned char*>(KVec::AlignedAlloc(bytes));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % KVec::kAlignment, 0u) << bytes;
            std::memset(p, static_cast<int>(bytes), bytes);
            blocks.push_back(p);
        }
        EXPECT_EQ(counter.Allocations(), 200u);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::size_t bytes = i + 1;
        for (std::size_t j = 0; j < bytes; ++j) ASSERT_EQ(blocks[i][j], static_cast<unsigned char>(bytes)) << bytes;
    }
    testsupport::AllocationCounter counter;
    for (std::size_t i = 0; i < blocks.size(); i += 2) KVec::AlignedFree(blocks[i]);
    for (std::size_t i = 1; i < blocks.size(); i += 2) KVec::AlignedFree(blocks[i]);
    EXPECT_EQ(counter.Frees(), 200u);
}

}  // namespace
