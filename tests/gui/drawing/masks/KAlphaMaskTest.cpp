#include "gui/drawing/masks/KAlphaMask.h"

#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
std::vector<uint8_t> MaskStream(int32_t w, int32_t h, size_t coverageBytes, char fourth = 'K') {
    std::vector<uint8_t> s = {'M', 'A', 'S', uint8_t(fourth)};
    for (int32_t v : {w, h, 0x11111111, 0x22222222})
        for (int i = 0; i < 4; ++i) s.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    for (size_t i = 0; i < coverageBytes; ++i) s.push_back(uint8_t(i * 40));
    return s;
}

std::vector<uint8_t> Packed(const std::vector<uint8_t>& plain) {
    KMemoryStream out;
    KZLIBStream z;
    z.Attach(&out, true);
    z.Write(plain.data(), static_cast<int64_t>(plain.size()));
    z.Finish();
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

std::string Message(const std::vector<uint8_t>& bytes, bool packed) {
    KAlphaMask m;
    try {
        m.LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), packed);
    } catch (const KException& e) {
        EXPECT_EQ(m.Coverage(), nullptr);
        return e.Message().ToUtf8();
    }
    return "";
}

void Numbered(KAlphaMask& m, int32_t w, int32_t h) {
    m.Create({w, h});
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) m.Row(y)[x] = uint8_t(y * 16 + x);
}
}  // namespace

TEST(AlphaMask, ReadsItsStream) {
    const auto bytes = MaskStream(2, 3, 6);
    const auto packedBytes = Packed(bytes);
    // Plain, plain through the fallback of a packed read, and packed.
    const std::pair<const std::vector<uint8_t>*, bool> forms[] = {
        {&bytes, false}, {&bytes, true}, {&packedBytes, true}};
    for (const auto& [form, packed] : forms) {
        KAlphaMask m;
        m.LoadFromMemory(form->data(), static_cast<int32_t>(form->size()), packed);
        ASSERT_EQ(m.Size(), (KSize{2, 3}));
        EXPECT_EQ(m.Clip(), (KRect{0, 0, 1, 2}));
        EXPECT_EQ(m.At(1, 2), uint8_t(5 * 40));
    }
}

TEST(AlphaMask, RefusesBrokenStreams) {
    EXPECT_EQ(Message(MaskStream(2, 3, 6, 'X'), false), "Alphamask stream content is invalid.");
    EXPECT_EQ(Message(MaskStream(2, 3, 6, 'X'), true), "Alphamask stream content is invalid.");
    EXPECT_EQ(Message(MaskStream(-2, 3, 6), false), "Alphamask stream content is invalid.");
    EXPECT_EQ(Message(MaskStream(1 << 16, 1 << 16, 0), false), "Alphamask stream content is invalid.");
    EXPECT_EQ(Message(MaskStream(2, 3, 5), false), "Could not read the required data from stream.");
    auto header = MaskStream(2, 3, 0);
    header.resize(14);
    EXPECT_EQ(Message(header, false), "Could not read the required data from stream.");
    // A bad magic leaves the mask as it was.
    KAlphaMask m;
    Numbered(m, 2, 2);
    const auto bad = MaskStream(1, 1, 1, 'X');
    EXPECT_THROW(m.LoadFromMemory(bad.data(), int32_t(bad.size()), false), KException);
    EXPECT_EQ(m.At(1, 1), 17);
}

TEST(AlphaMask, ColouredBitmapIsCachedPerColour) {
    KAlphaMask m;
    m.Create({3, 1});
    m.Row(0)[0] = 255;
    m.Row(0)[1] = 0;
    m.Row(0)[2] = 128;
    const KBitmap& a = m.GetColoredBitmap(KColor(0xFF102030u));
    EXPECT_EQ(a.PixelAt(0, 0).argb, 0xFF102030u);
    EXPECT_EQ(a.PixelAt(1, 0).argb, 0x00102030u);
    EXPECT_EQ(a.PixelAt(2, 0).argb, 0x80102030u);
    EXPECT_EQ(&m.GetColoredBitmap(KColor(0xFF102030u)), &a);
    const KBitmap& b = m.GetColoredBitmap(KColor(0x80FFFFFFu));
    EXPECT_EQ(b.PixelAt(0, 0).argb, 0x80FFFFFFu);                                        // (129 x 255) >> 8
    EXPECT_EQ(m.GetColoredBitmap(KColor(0xFFFFFFFFu)).PixelAt(0, 0).argb, 0xFFFFFFFFu);  // -1 as a key
}

TEST(AlphaMask, Resampling) {
    KAlphaMask m;
    Numbered(m, 4, 4);
    m.ClearChanged();
    const uint8_t* before = m.Coverage();
    m.Rescale({4, 4}, 2);
    EXPECT_EQ(m.Coverage(), before);
    EXPECT_FALSE(m.IsChanged());
    KAlphaMask copy;
    copy.ResampleFrom(m, {4, 4}, 0);
    EXPECT_EQ(copy.At(3, 2), m.At(3, 2));
    m.Rescale({7, 7}, 0);  // enlarging: bilinear
    EXPECT_EQ(m.Size(), (KSize{7, 7}));
    EXPECT_EQ(m.Clip(), (KRect{0, 0, 6, 6}));
    EXPECT_TRUE(m.IsChanged());
    EXPECT_EQ(m.At(0, 0), 0);
    EXPECT_EQ(m.At(1, 0), 0);  // x = 0.5: trunc(0.5 x 0 + 0.5 x 1) = 0, then (0 + 1) x 255 >> 8 = 0
    EXPECT_EQ(m.At(6, 6), ((uint32_t(3 * 16 + 3) + 1) * 255) >> 8);
    KAlphaMask five, small;
    Numbered(five, 5, 5);
    small.ResampleFrom(five, {3, 3}, 0);
    EXPECT_EQ(small.At(1, 1), ((uint32_t(2 * 16 + 2) + 1) * 255) >> 8);
}

TEST(AlphaMask, AddMaskSaturates) {
    KAlphaMask a, b;
    a.Create({2, 2});
    a.Fill(255);
    b.Create({2, 2});
    b.Fill(255);
    KRect r{0, 0, 1, 1};
    a.AddMask(r, b, 0, 0, 255, false);
    EXPECT_EQ(a.At(1, 1), 255);
    a.Fill(0);
    KRect s{0, 0, 5, 5};
    a.AddMask(s, b, 0, 0, 127, false);
    EXPECT_EQ(s, (KRect{0, 0, 1, 1}));
    EXPECT_EQ(a.At(0, 0), 127);  // (128 x 255) >> 8
    KRect t{0, 0, 1, 1};
    a.AddMask(t, b, 0, 0, 255, true);  // inverted full coverage adds nothing
    EXPECT_EQ(a.At(1, 1), 127);
}

TEST(AlphaMask, QuarterTurns) {
    KAlphaMask m, right, left;
    Numbered(m, 3, 2);
    m.CopyRotatedRight(right);
    ASSERT_EQ(right.Size(), (KSize{2, 3}));
    EXPECT_EQ(right.At(1, 0), m.At(0, 0));  // the top-right is the source's top-left
    EXPECT_EQ(right.At(0, 0), m.At(0, 1));
    m.CopyRotatedLeft(left);
    ASSERT_EQ(left.Size(), (KSize{2, 3}));
    EXPECT_EQ(left.At(0, 2), m.At(0, 0));  // the left column becomes the bottom row
    EXPECT_EQ(left.At(1, 2), m.At(0, 1));
    EXPECT_EQ(left.At(0, 0), m.At(2, 0));
    KAlphaMask empty, target;
    Numbered(target, 2, 2);
    empty.CopyRotatedLeft(target);
    EXPECT_EQ(target.Size(), (KSize{0, 0}));
}
