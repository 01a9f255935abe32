#include "core/errors/KException.h"
#include "io/codecs/KTextCodec.h"
#include "io/streams/KMemoryStream.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

KBuffer Bytes(const std::string& s) {
    KBuffer b;
    b.Resize(static_cast<std::int64_t>(s.size()));
    if (!s.empty()) std::memcpy(b.GetData(), s.data(), s.size());
    return b;
}

std::string Str(const KBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.GetData()), static_cast<std::size_t>(b.GetSize()));
}

std::u16string Decode(const char* codec, const std::string& bytes) {
    return FindTextCodec(KString::FromLatin1(codec)).Decode(Bytes(bytes)).ToUtf16();
}

std::string Encode(const char* codec, const std::u16string& text, bool terminate = false) {
    return Str(FindTextCodec(KString::FromLatin1(codec)).Encode(KString(std::u16string_view(text)), terminate));
}

std::vector<std::pair<bool, std::u16string>> ReadLines(const char* codec, const std::string& bytes, int count) {
    KMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    KTextReader reader;
    reader.SetUp(stream, KString::FromLatin1(codec));
    std::vector<std::pair<bool, std::u16string>> lines;
    for (int i = 0; i < count; ++i) {
        KString line;
        const bool ok = reader.ReadLine(line);
        lines.emplace_back(ok, line.ToUtf16());
    }
    return lines;
}

std::string Written(const char* codec, const std::vector<std::u16string>& texts, bool lines = false) {
    KMemoryStream stream;
    {
        KTextWriter writer;
        writer.SetUp(stream, KString::FromLatin1(codec));
        for (const auto& t : texts) {
            if (lines)
                writer.WriteLine(KString(std::u16string_view(t)));
            else
                writer.Write(KString(std::u16string_view(t)));
        }
    }  // released: the waiting bytes are written
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

}  // namespace

TEST(FindTextCodec, NamesAndAliases) {
    EXPECT_EQ(FindTextCodec(KString("UTF-8")).GetName(), "utf8");
    EXPECT_EQ(FindTextCodec(KString("Utf-16")).GetName(), "utf16");
    EXPECT_EQ(FindTextCodec(KString("utf16")).GetName(), "utf16");
    EXPECT_EQ(FindTextCodec(KString()).GetName(), "ascii");
    EXPECT_EQ(FindTextCodec(KString("ISO-8859-1")).GetName(), "windows-1252");
    EXPECT_EQ(FindTextCodec(KString("cp1251")).GetName(), "windows-1251");
    EXPECT_EQ(FindTextCodec(KString(u"CP1251")).GetName(), "windows-1251");
    EXPECT_EQ(FindTextCodec(KString("ISO 8859-8-I")).GetName(), "ISO-8859-8");
    EXPECT_EQ(FindTextCodec(KString("hp-roman8")).GetName(), "roman8");
    for (int i = 0; i < CodePageCount(); ++i)
        EXPECT_EQ(FindTextCodec(KString::FromLatin1(CodePageName(i))).GetName(), CodePageName(i));
    try {
        FindTextCodec(KString("latin1"));
        ADD_FAILURE();
    } catch (const KException& e) {
        EXPECT_EQ(e.Message(), "No codec found for encoding latin1.");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST(TextCodec, Utf8Decoding) {
    EXPECT_EQ(Decode("utf8",
                     "\xEF\xBB\xBF"
                     "a\xEF\xBB\xBF"
                     "b"),
              u"ab");
    EXPECT_EQ(Decode("utf8", "\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
    EXPECT_EQ(Decode("utf8", "a\0b"), u"a");
    EXPECT_EQ(Decode("utf8", std::string("a\0b", 3)), u"a");
    // Only well-formed UTF-8 is taken: broken, stray, overlong, surrogate,
    // too large and cut-off sequences are refused (no byte is swallowed or
    // skipped in silence).
    for (const char* bad : {"\xC3\x28x",
                            "a\x80"
                            "b",
                            "a\xFF"
                            "b",
                            "\xC0\x80", "\xC0\xBC", "\xE0\x80\xBC", "\xF0\x80\x80\xBC", "\xED\xA0\x80", "\xED\xBF\xBF",
                            "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "ab\xE2\x82"}) {
        try {
            Decode("utf8", bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const KException& e) {
            EXPECT_EQ(e.Message(), "Invalid UTF-8 text.");
            EXPECT_EQ(e.Code(), KException::InvalidData);
        }
    }
    EXPECT_EQ(Decode("utf8", "\xF4\x8F\xBF\xBF\xEF\xBF\xBD\xC2\x80"), u"\xDBFF\xDFFF\xFFFD\x0080");
    KString text;
    SetFromUtf8(text, "\xC3\xA9t\xC3\xA9", 5);
    EXPECT_EQ(text, u"\u00e9t\u00e9");
}

TEST(TextCodec, Utf8Encoding) {
    EXPECT_EQ(Encode("utf8",
                     u"\xD83D\xDE00"
                     "a"),
              "\xF0\x9F\x98\x80"
              "a");
    EXPECT_EQ(Encode("utf8",
                     u"\xD800"
                     "a"),
              "a");  // lone surrogate dropped
    EXPECT_EQ(Encode("utf8", u"\xDC00\x00e9\x20AC"), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Encode("utf8", u"ab", true), std::string("ab\0", 3));
    EXPECT_EQ(Str(FindTextCodec(KString("utf8")).Encode(KString("caf\xE9"), false)), "caf\xC3\xA9");
    EXPECT_EQ(Written("utf8", {u"a\xD83D\xDE00"
                               "b",
                               u"\xD800", u"c"}),
              "a\xF0\x9F\x98\x80"
              "bc");
}

TEST(TextCodec, AsciiAndUtf16Blocks) {
    EXPECT_EQ(Encode("", u"\u00e9"), "\xE9");
    EXPECT_EQ(Encode("", u"\u0101"), "a");                   // base letter
    EXPECT_EQ(Encode("", u"\u4E00"), std::string(1, '\0'));  // no base letter: low 8 bits
    EXPECT_EQ(Written("", {u"\u0101"}), "\x01");             // Write keeps the low 8 bits
    EXPECT_EQ(Decode("", "ab\0c"), u"ab");
    EXPECT_EQ(Decode("utf16", std::string("A\0\0\0B\0", 6)), u"A");
    EXPECT_EQ(Decode("utf16", std::string("A\0B", 3)), u"A");
    EXPECT_EQ(Encode("utf16", u"A\u20AC", true), std::string("A\0\xAC\x20\0\0", 6));
}

TEST(TextCodec, CodePages) {
    EXPECT_EQ(Encode("windows-1252", u"\u20AC"), "\x80");
    EXPECT_EQ(Encode("windows-1252", u"a\u4E00b"), "ab");
    EXPECT_EQ(Encode("windows-1252", u"\uFFFD"), "");
    EXPECT_EQ(Decode("ISO-8859-1", "\x80\x81\xE9"), u"\u20AC\uFFFD\u00e9");
    EXPECT_EQ(Decode("KOI8-R", "\xC1\xE1"), u"\u0430\u0410");
    EXPECT_EQ(Decode("ISO-8859-7", "\xA4\xA5\xAA\xC1"), u"\uFFFD\uFFFD\uFFFD\u0391");
    EXPECT_EQ(Decode("ISO-8859-8", "\xAF\xFD\xFE"), u"\u203E\uFFFD\uFFFD");
    EXPECT_EQ(Decode("roman8", "\x80\x9F\xA1"), u"\uFFFD\uFFFD\u00C0");
    EXPECT_EQ(Decode("Apple Roman", std::string("\x80\0", 2)), std::u16string(u"\u00C4\0", 2));
    // Every defined position round-trips through the reverse table.
    for (int page = 0; page < CodePageCount(); ++page) {
        const KTextCodec& codec = FindTextCodec(KString::FromLatin1(CodePageName(page)));
        for (int b = 0x80; b < 0x100; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const KString unit = codec.Decode(Bytes(byte));
            if (unit.At(0) != 0xFFFD) {
                ASSERT_EQ(Str(codec.Encode(unit, false)), byte) << CodePageName(page) << " " << b;
            }
        }
    }
    EXPECT_EQ(Written("CP1251", {u"\u0416", u"x"}, true), "\xC6\nx\n");
}

TEST(TextCodec, Utf16Headers) {
    KMemoryStream out;
    {
        KTextWriter writer;
        writer.SetUp(out, KString("utf-16"));
        writer.WriteLine(KString(u"\u20AC"));
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), 6), std::string("\xFF\xFE\xAC\x20\n\0", 6));
    out.Seek(0, 0);
    KTextReader reader;
    reader.SetUp(out, KString("utf16"));
    KString line;
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, u"\u20AC");

    const auto fails = [](const std::string& bytes) {
        KMemoryStream s;
        s.Attach(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        KTextReader r;
        try {
            r.SetUp(s, KString("utf16"));
        } catch (const KException& e) { return e.Message().ToLatin1() + "/" + std::to_string(e.Code()); }
        return std::string("ok");
    };
    EXPECT_EQ(fails("\xFE\xFF"), "Invalid UTF8 header./0");
    EXPECT_EQ(fails("\xFF"), "Could not read the required data from stream./256");
}

TEST(TextCodec, ReadLines) {
    using L = std::vector<std::pair<bool, std::u16string>>;
    EXPECT_EQ(ReadLines("", "a\r\nb", 3), (L{{true, u"a"}, {true, u"b"}, {false, u""}}));
    EXPECT_EQ(ReadLines("utf8", "", 1), (L{{false, u""}}));
    EXPECT_EQ(ReadLines("utf8", "\n", 2), (L{{true, u""}, {false, u""}}));
    EXPECT_EQ(ReadLines("utf8", "\xEF\xBB\xBFx\xC3\xA9\ny", 2), (L{{true, u"x\u00e9"}, {true, u"y"}}));
    EXPECT_EQ(ReadLines("utf8", std::string("a\0b", 3), 2), (L{{true, u"a"}, {true, u"b"}}));
    EXPECT_EQ(ReadLines("windows-1252", "\x80\n", 1), (L{{true, u"\u20AC"}}));
    // A UTF-16 unit straddling two buffer fills, and lines longer than 64 units.
    std::string utf16("\xFF\xFE");
    std::u16string longLine;
    for (int i = 0; i < 700; ++i) {
        const char16_t u = static_cast<char16_t>(0x400 + i);
        longLine.push_back(u);
        utf16.push_back(static_cast<char>(u & 0xFF));
        utf16.push_back(static_cast<char>(u >> 8));
    }
    utf16 += std::string("\r\0\n\0z\0", 6);
    EXPECT_EQ(ReadLines("utf16", utf16, 3), (L{{true, longLine}, {true, u"z"}, {false, u""}}));
}

TEST(TextCodec, WriterFlushesWhenFull) {
    std::u16string big(5000, u'\u00e9');
    const std::string out = Written("utf8", {big});
    ASSERT_EQ(out.size(), 10000u);
    EXPECT_EQ(out.substr(0, 2), "\xC3\xA9");
    const std::string wide = Written("utf16", {std::u16string(3000, u'x')});
    EXPECT_EQ(wide.size(), 2u + 6000u);
}

TEST(TextCodec, ReaderAndWriterNeedSetUp) {
    KTextReader reader;
    KString line;
    EXPECT_THROW(reader.ReadLine(line), KException);
    KTextWriter writer;
    EXPECT_THROW(writer.Write(KString("x")), KException);
}

// The line buffer is kept between lines and grows geometrically: a long line
// costs a few allocations, and the next one of the same length almost none.
TEST(TextCodec, LongLinesGrowGeometrically) {
    const std::string line(4 << 20, 'a');
    const std::string text = line + "\n" + line + "\n";
    KMemoryStream in;
    in.Attach(text.data(), static_cast<std::int64_t>(text.size()));
    KTextReader reader;
    reader.SetUp(in, KString("utf8"));
    KString read;
    {
        testsupport::AllocationCounter counter;
        ASSERT_TRUE(reader.ReadLine(read));
        EXPECT_LT(counter.Allocations(), 40u);
    }
    EXPECT_EQ(read.Length(), 4 << 20);
    {
        testsupport::AllocationCounter counter;
        ASSERT_TRUE(reader.ReadLine(read));
        EXPECT_LE(counter.Allocations(), 2u);
    }
    EXPECT_EQ(read.Length(), 4 << 20);
}
