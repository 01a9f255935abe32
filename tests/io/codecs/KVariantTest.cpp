#include "core/errors/KException.h"
#include "io/codecs/BinaryText.h"
#include "io/codecs/KVariant.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"
#include "support/DeflateBomb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

KVariant Text(const char16_t* text) {
    KVariant v;
    v.SetText(KString(text));
    return v;
}

KVariant Double(double d) {
    KVariant v;
    v.SetDouble(d);
    return v;
}

KVariant Binary(const std::string& bytes, bool compress = false) {
    KVariant v;
    v.SetBinary(bytes.data(), static_cast<std::int64_t>(bytes.size()), compress);
    return v;
}

std::string ReadAll(const KVariant& v, bool inflate = false, bool dollar = true, std::int64_t maximum = -1) {
    KMemoryStream out;
    const std::int64_t n = v.ReadBinary(out, inflate, dollar, maximum);
    EXPECT_EQ(n, out.GetSize());
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.GetSize()));
}

std::string Decode(const char16_t* text, bool dollar) {
    KMemoryStream out;
    const std::int64_t n = DecodeBinaryText(out, KString(text), dollar);
    EXPECT_EQ(n, out.GetSize());
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.GetSize()));
}

}  // namespace

TEST(KVariant, TextToNumbers) {
    EXPECT_DOUBLE_EQ(Text(u"2,5").GetDouble(), 2.5);
    EXPECT_EQ(Text(u"2,5").GetInteger(), 2);
    EXPECT_EQ(Text(u"300").GetBool(), 44);
    EXPECT_EQ(Text(u"12abc").GetInteger(), 12);
    EXPECT_EQ(Text(u"-7").GetInt64(), -7);
    EXPECT_EQ(Text(u"70000").GetInt16(), 4464);
    EXPECT_EQ(Text(u"4294967297").GetInteger(), 1);
    for (const char16_t* t : {u" 5", u"+5", u"x", u""}) {
        EXPECT_EQ(Text(t).GetInteger(), 0) << std::u16string(t).size();
        EXPECT_EQ(Text(t).GetInt64(), 0);
        EXPECT_EQ(Text(t).GetInt16(), 0);
        EXPECT_EQ(Text(t).GetBool(), 0);
    }
}

TEST(KVariant, RoundingTiesToEven) {
    EXPECT_EQ(Double(2.5).GetInteger(), 2);
    EXPECT_EQ(Double(3.5).GetInteger(), 4);
    EXPECT_EQ(Double(-2.5).GetInteger(), -2);
    KVariant f;
    f.SetFloat(70000.0f);
    EXPECT_EQ(f.GetInt16(), 4464);  // rounded via 32 bits, low 16 bits
    EXPECT_EQ(Double(1e20).GetInteger(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Double(std::nan("")).GetInteger(), 0);
}

TEST(KVariant, Int64OfFloatingPointRoundsIn64Bits) {
    EXPECT_EQ(Double(5e9).GetInt64(), 5000000000LL);
    EXPECT_EQ(Double(-5e9 - 0.5).GetInt64(), -5000000000LL);
    EXPECT_EQ(Double(1e30).GetInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Double(-1e30).GetInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Double(9223372036854775808.0).GetInt64(), std::numeric_limits<std::int64_t>::max());
    KVariant f;
    f.SetFloat(3e10f);
    EXPECT_EQ(f.GetInt64(), 30000001024LL);
}

TEST(KVariant, Strings) {
    KVariant f;
    f.SetFloat(0.5f);
    EXPECT_EQ(f.GetString(), "0.500000");
    EXPECT_EQ(Double(0.1).GetString(), "0.1");
    KVariant i8;
    i8.SetInt8(-1);
    EXPECT_EQ(i8.GetString(), "-1");
    EXPECT_EQ(i8.GetBool(), 255);
    KVariant i64;
    i64.SetInt64(-9000000000LL);
    EXPECT_EQ(i64.GetString(), "-9000000000");
    EXPECT_EQ(i64.GetInteger(), static_cast<std::int32_t>(-9000000000LL));
    EXPECT_EQ(Binary("abc").GetString(), "$YWJj");
    EXPECT_EQ(Binary("\xFB\xFF").GetString(), "$+-8=");
    EXPECT_EQ(Binary("\xFF\xFF\xFF").GetString(), "$----");
    KString text;
    Binary("a").GetText(text);
    EXPECT_EQ(text, "$YQ==");
}

TEST(KVariant, EmptinessAndClear) {
    KVariant v;
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.GetType(), KVariant::TypeText);
    v.SetBinary("x", 0, false);
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.GetType(), KVariant::TypeText);
    v.SetInteger(0);
    EXPECT_FALSE(v.IsEmpty());
    v = Binary("xyz");
    EXPECT_FALSE(v.IsEmpty());
    v.Clear();
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.GetBuffer(), nullptr);
}

TEST(KVariant, CopiesOwnTheirBytes) {
    KVariant a = Binary("hello", true);
    KVariant b(a);
    KVariant c;
    c = a;
    ASSERT_NE(b.GetBuffer(), a.GetBuffer());
    ASSERT_NE(c.GetBuffer(), a.GetBuffer());
    EXPECT_TRUE(c.IsCompressed());
    a.Clear();
    EXPECT_EQ(ReadAll(b), "hello");
    EXPECT_EQ(ReadAll(c), "hello");
    EXPECT_EQ(b.Compare(c), 0);
    KVariant t;
    t.Assign(Text(u"text"));
    EXPECT_EQ(t.GetString(), "text");
}

TEST(KVariant, AppendText) {
    KVariant v;
    v.SetInteger(5);
    v.AppendText(KString("ab"));
    EXPECT_EQ(v.GetType(), KVariant::TypeText);
    v.AppendText(KString("cd"));
    EXPECT_EQ(v.GetString(), "abcd");
}

TEST(KVariant, BinaryCompressedAndPlain) {
    std::string data;
    for (int i = 0; i < 100000; ++i) data += static_cast<char>("abcabcx"[i % 7]);
    const KVariant plain = Binary(data);
    const KVariant packed = Binary(data, true);
    EXPECT_EQ(plain.GetBuffer()->GetSize(), 100000);
    EXPECT_LT(packed.GetBuffer()->GetSize(), 2000);
    EXPECT_EQ(packed.GetBuffer()->GetData()[0], 0x78);
    EXPECT_EQ(packed.GetBuffer()->GetData()[1], 0xDA);
    EXPECT_EQ(ReadAll(plain), data);
    EXPECT_EQ(ReadAll(packed), data);
    EXPECT_EQ(ReadAll(packed, false, true, 70000), data.substr(0, 70000));
    EXPECT_EQ(ReadAll(plain, false, true, 3), "abc");

    KVariant number;
    number.SetDouble(1);
    KMemoryStream out;
    try {
        number.ReadBinary(out, false, true, -1);
        ADD_FAILURE();
    } catch (const KException& e) { EXPECT_EQ(e.Message(), "Not a buffer variant."); }
}

TEST(KVariant, BinaryFromText) {
    // Text holding "$" + base64 of a zlib stream, as text XML carries it.
    const KVariant packed = Binary("zlib inside", true);
    const KVariant asText = Text(std::u16string(packed.GetString().ToUtf16()).c_str());
    EXPECT_EQ(ReadAll(asText, true), "zlib inside");
    // Not a zlib stream: the decoded bytes themselves.
    EXPECT_EQ(ReadAll(Text(u"$YWJj"), true), "abc");
    EXPECT_EQ(ReadAll(Text(u"$YWJj"), false), "abc");
    EXPECT_EQ(ReadAll(Text(u"0A0b"), false), "\x0A\x0B");
    EXPECT_EQ(ReadAll(Text(u"YWJj"), false, false), "abc");
    EXPECT_EQ(ReadAll(Text(u"$YWJj"), false, true, 2), "ab");
}

// A stored value is outside input: a small compressed value that inflates
// to gigabytes is refused at the input limit, in either stored form, and is
// never mistaken for plain bytes.
TEST(KVariant, CompressedValuesStopAtTheInputLimit) {
    std::vector<std::uint8_t> stored = testsupport::ZlibZeroBomb({'x'}, 1024);
    ASSERT_LT(stored.size(), std::size_t{4} << 20);
    const auto length = static_cast<std::uint32_t>(stored.size());
    stored.insert(stored.begin(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                   static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)});
    KBuffer block;
    block.Attach(stored.data(), static_cast<std::int64_t>(stored.size()));
    KVariant packed;
    std::int64_t position = 0;
    packed.LoadBinaryBlock(block, position, true);
    const KVariant asText = Text(std::u16string(packed.GetString().ToUtf16()).c_str());
    for (const KVariant* v : {static_cast<const KVariant*>(&packed), &asText}) {
        KMemoryStream out;
        try {
            v->ReadBinary(out, true, true, -1);
            ADD_FAILURE();
        } catch (const KException& e) {
            EXPECT_EQ(e.Message(), "Decompressed data exceeds the limit of 67108864 bytes.");
        }
        EXPECT_LE(out.GetSize(), KCompressionStream::kInputLimit);
    }
    // Within the limit a bounded read still takes only what it asks for.
    EXPECT_EQ(ReadAll(packed, true, true, 3), std::string("x\0\0", 3));
}

TEST(KVariant, LoadBinaryBlock) {
    KBuffer block;
    const std::uint8_t bytes[] = {3, 0, 0, 0, 'a', 'b', 'c', 0xFF, 0xFF, 0xFF, 0xFF, 'z'};
    block.Attach(bytes, sizeof bytes);
    KVariant v;
    std::int64_t position = 0;
    v.LoadBinaryBlock(block, position, false);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(ReadAll(v), "abc");
    EXPECT_FALSE(v.GetBuffer()->IsExternal());

    // A negative length from stored data is refused; the variant is unchanged.
    try {
        v.LoadBinaryBlock(block, position, false);
        ADD_FAILURE();
    } catch (const KException& e) { EXPECT_EQ(e.Message(), "Data range not available."); }
    EXPECT_EQ(ReadAll(v), "abc");
    EXPECT_EQ(position, 11);

    const std::uint8_t huge[] = {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    KBuffer hugeBlock;
    hugeBlock.Attach(huge, sizeof huge);
    position = 0;
    EXPECT_THROW(v.LoadBinaryBlock64(hugeBlock, position, false), KException);
    const std::uint8_t two[] = {2, 0, 0, 0, 0, 0, 0, 0, 'h', 'i'};
    KBuffer twoBlock;
    twoBlock.Attach(two, sizeof two);
    position = 0;
    v.LoadBinaryBlock64(twoBlock, position, true);
    EXPECT_TRUE(v.IsCompressed());
    EXPECT_EQ(position, 10);
}

TEST(KVariant, Compare) {
    KVariant f;
    f.SetFloat(1.0f);
    EXPECT_EQ(f.Compare(Double(1.00000000001)), 0);
    KVariant lo, hi;
    lo.SetInteger(std::numeric_limits<std::int32_t>::min());
    hi.SetInteger(std::numeric_limits<std::int32_t>::max());
    EXPECT_LT(lo.Compare(hi), 0);
    EXPECT_GT(hi.Compare(lo), 0);
    KVariant nine;
    nine.SetInteger(9);
    EXPECT_LT(Text(u"10").Compare(nine), 0);
    EXPECT_EQ(Text(u"R\u00e9sum\u00e9").Compare(Text(u"Resume")), 0);
    EXPECT_NE(Text(u"resume").Compare(Text(u"Resume")), 0);
    EXPECT_LT(Text(u"ab").Compare(Text(u"abc")), 0);
    EXPECT_LT(Binary("zz").Compare(Binary("aaa")), 0);
    EXPECT_LT(Binary("aab").Compare(Binary("aac")), 0);
    KVariant d;
    d.SetDouble(2.0);
    EXPECT_LT(d.Compare(nine), 0);
}

TEST(BinaryText, DecodeRules) {
    EXPECT_EQ(Decode(u"0A0b", true), "\x0A\x0B");
    EXPECT_EQ(Decode(u"0A0", true), "\x0A");  // odd last character ignored
    EXPECT_EQ(Decode(u"$YWJj", true), "abc");
    EXPECT_EQ(Decode(u"YW\nJj", false), "abc");       // line feed skipped
    EXPECT_EQ(Decode(u"YWJjZG VmZ2", false), "abc");  // space stops, pending dropped
    EXPECT_EQ(Decode(u"YWI=junk", false), "ab");
    EXPECT_EQ(Decode(u"YQ", false), "a");
    EXPECT_EQ(Decode(u"Y", false), "");
    EXPECT_EQ(Decode(u"+-8=", false), "\xFB\xFF");
    EXPECT_EQ(Decode(u"/w==", false), "");  // '/' is not in the alphabet
    EXPECT_EQ(Decode(u"", true), "");
    KMemoryStream out;
    try {
        DecodeBinaryText(out, KString("0AzZ"), true);
        ADD_FAILURE();
    } catch (const KException& e) { EXPECT_EQ(e.Message(), "Invalid character to be converted to a number."); }
    EXPECT_EQ(out.GetSize(), 1);  // bytes already written stay written
}

TEST(BinaryText, EncodeRoundTripsAndHex) {
    std::string all;
    for (int i = 0; i < 1000; ++i) all += static_cast<char>(i * 7);
    KMemoryStream in;
    in.Write(all.data(), static_cast<std::int64_t>(all.size()));
    KString text;
    EncodeBinaryText(in, text, true, true);
    EXPECT_EQ(text.Length(), 1 + 1336);
    EXPECT_EQ(text.FindChar(u'='), 1 + 1334);  // padding only at the very end
    KMemoryStream back;
    DecodeBinaryText(back, text, true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetData()), 1000), all);

    KMemoryStream hexIn;
    hexIn.Write("\x00\xAB\x7F", 3);
    KString hex;
    EncodeHexText(hexIn, hex, true);
    EXPECT_EQ(hex, "00AB7F");
}

TEST(BinaryText, CopyStream) {
    std::string data(200000, 'q');
    KMemoryStream source, target;
    source.Attach(data.data(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(CopyStream(source, target, 150000), 150000);
    EXPECT_EQ(CopyStream(source, target, 150000), 50000);
    EXPECT_EQ(target.GetSize(), 200000);
}
