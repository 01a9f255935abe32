#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KSizeStream.h"

#include "support/ExpectThrows.h"

#include <gtest/gtest.h>
#include <memory>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A forward-only stream over fixed bytes, to exercise the KStream defaults.
class ForwardStream : public KStream {
public:
    explicit ForwardStream(std::string data) : data_(std::move(data)) {}
    std::int64_t Read(void* buffer, std::int64_t count) override {
        std::int64_t n = static_cast<std::int64_t>(data_.size()) - position_;
        if (n > count) n = count;
        if (n <= 0) return 0;
        std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
        position_ += n;
        return n;
    }
    std::int64_t GetPosition() override { return position_; }
    std::int64_t GetSize() override { return static_cast<std::int64_t>(data_.size()); }

private:
    std::string data_;
    std::int64_t position_ = 0;
};

// Collects what is written.
class SinkStream : public KStream {
public:
    void Write(const void* bytes, std::int64_t count) override {
        data.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
        ++writes;
    }
    std::int64_t GetPosition() override { return static_cast<std::int64_t>(data.size()); }
    std::string data;
    int writes = 0;
};

struct Line {
    std::string text;
    int answer;
};

std::vector<Line> ReadLines(KStream& stream, int bufferSize, int count) {
    std::vector<Line> lines;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize) + 1, 'x');
    for (int i = 0; i < count; ++i) {
        const int answer = stream.ReadLine(buffer.data(), bufferSize);
        lines.push_back({std::string(buffer.data()), answer});
    }
    return lines;
}

using testsupport::ExpectThrows;

}  // namespace

TEST(KStream, DefaultsThrowNotImplemented) {
    SinkStream s;
    std::uint8_t b = 0;
    ExpectThrows([&] { s.Read(&b, 1); }, "Service \"read from stream\" is not implemented.", 1);
    ExpectThrows([&] { s.Flush(); }, "Service \"flush stream\" is not implemented.", 1);
    ExpectThrows([&] { s.GetSubstream(); }, "Service \"return substream\" is not implemented.", 1);
    ExpectThrows([&] { s.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
    ExpectThrows([&] { s.IsEndOfStream(); }, "Service \"end of stream test\" is not implemented.", 1);
    ExpectThrows([&] { s.GetSize(); }, "Service \"stream size detection\" is not implemented.", 1);
    EXPECT_TRUE(s.IsOpen());
}

TEST(KMemoryStream, ServicesItLacksThrowWithTheGeneralCode) {
    KMemoryStream s;
    ExpectThrows([&] { s.GetSubstream(); }, "Service \"return substream\" is not implemented.", 0);
    ExpectThrows([&] { s.Truncate(); }, "Service \"truncate stream\" is not implemented.", 0);
}

TEST(KStream, WriteZerosInPiecesAndTextForms) {
    SinkStream s;
    s.WriteZeros(2500);
    s.WriteZeros(-3);
    EXPECT_EQ(s.data, std::string(2500, '\0'));
    EXPECT_EQ(s.writes, 3);
    s.data.clear();
    s.WriteText(KString("abc"));
    s.WriteLine(KString(u"\u00e9\U0001F600"));
    EXPECT_EQ(s.data, "abc\xC3\xA9\xF0\x9F\x98\x80\r\n");
}

TEST(KStream, ReadLineDefaultAndMemoryAgree) {
    const std::string data("ab\r\ncd");
    ForwardStream forward(data);
    KMemoryStream memory;
    memory.Attach(data.data(), static_cast<std::int64_t>(data.size()));
    for (KStream* s : {static_cast<KStream*>(&forward), static_cast<KStream*>(&memory)}) {
        const auto lines = ReadLines(*s, 8, 3);
        EXPECT_EQ(lines[0].text, "ab");
        EXPECT_EQ(lines[0].answer, 0);
        EXPECT_EQ(lines[1].text, "cd");
        EXPECT_EQ(lines[1].answer, 0);
        EXPECT_EQ(lines[2].text, "");
        EXPECT_EQ(lines[2].answer, 2);
    }
    EXPECT_EQ(memory.GetPosition(), memory.GetSize());
}

TEST(KStream, ReadLineFullBuffer) {
    const std::string data("abcd\n");
    ForwardStream forward(data);
    KMemoryStream memory;
    memory.Attach(data.data(), 5);
    for (KStream* s : {static_cast<KStream*>(&forward), static_cast<KStream*>(&memory)}) {
        const auto lines = ReadLines(*s, 3, 3);
        EXPECT_EQ(lines[0].text, "ab");
        EXPECT_EQ(lines[0].answer, 1);
        EXPECT_EQ(lines[1].text, "cd");
        EXPECT_EQ(lines[1].answer, 1);
        EXPECT_EQ(lines[2].text, "");
        EXPECT_EQ(lines[2].answer, 0);
    }
}

TEST(KStream, ZeroByteEndsOnlyDefaultLines) {
    const std::string data("a\0b\n", 4);
    ForwardStream forward(data);
    EXPECT_EQ(ReadLines(forward, 8, 2)[1].text, "b");
    KMemoryStream memory;
    memory.Attach(data.data(), 4);
    char buffer[8];
    EXPECT_EQ(memory.ReadLine(buffer, 8), 0);
    EXPECT_EQ(std::memcmp(buffer, "a\0b\0", 4), 0);
    EXPECT_EQ(memory.GetPosition(), 4);
}

TEST(KStream, DefaultSeekSkipsForwardOnly) {
    ForwardStream s("0123456789");
    EXPECT_EQ(s.Seek(4, 0), 4);
    std::uint8_t b = 0;
    s.Read(&b, 1);
    EXPECT_EQ(b, '4');
    ExpectThrows([&] { s.Seek(1, 0); }, "Service \"backward seek in a stream\" is not implemented.", 1);
    ExpectThrows([&] { s.Seek(0, 3); }, "Invalid seek origin.", 2);
    EXPECT_EQ(s.Seek(100, 1), 10);  // stops at the end

    // A stream that only reads: a relative skip works and reports 0.
    struct ReadOnly : KStream {
        std::int64_t left = 5;
        std::int64_t Read(void*, std::int64_t count) override {
            const std::int64_t n = count < left ? count : left;
            left -= n;
            return n;
        }
    } readOnly;
    EXPECT_EQ(readOnly.Seek(3, 1), 0);
    EXPECT_EQ(readOnly.left, 2);
}

TEST(KStream, TextLinesAndAllText) {
    const std::string data("a\0b\r\n", 5);
    KMemoryStream m;
    m.Write(data.data(), 5);
    KString text;
    m.ReadAllText(text, true);
    EXPECT_EQ(text, u"a\nb\n");

    std::string lines(300, 'x');
    lines += "\n\nlast";
    KMemoryStream l;
    l.Attach(lines.data(), static_cast<std::int64_t>(lines.size()));
    KString line;
    ASSERT_TRUE(l.ReadTextLine(line));
    EXPECT_EQ(line.Length(), 300);
    ASSERT_TRUE(l.ReadTextLine(line));
    EXPECT_TRUE(line.IsEmpty());
    ASSERT_TRUE(l.ReadTextLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(l.ReadTextLine(line));
}

TEST(KMemoryStream, GrowthRule) {
    KMemoryStream m;
    const char bytes[3] = {1, 2, 3};
    m.Write(bytes, 1);
    EXPECT_EQ(m.GetAllocatedSize(), 1);
    m.Write(bytes, 1);
    EXPECT_EQ(m.GetAllocatedSize(), 2);
    m.Write(bytes, 3);
    EXPECT_EQ(m.GetAllocatedSize(), 8);
    EXPECT_EQ(m.GetSize(), 5);
    KMemoryStream once;
    std::vector<char> big(1000, 7);
    once.Write(big.data(), 1000);
    EXPECT_EQ(once.GetAllocatedSize(), 1000);
}

TEST(KMemoryStream, SeekClampsAndErrors) {
    KMemoryStream m;
    m.Write("abcdef", 6);
    EXPECT_EQ(m.Seek(-10, 0), 0);
    EXPECT_EQ(m.Seek(10, 2), 6);
    EXPECT_EQ(m.Seek(INT64_MAX, 1), 6);
    EXPECT_EQ(m.Seek(INT64_MIN, 2), 0);
    EXPECT_EQ(m.Seek(-2, 2), 4);
    EXPECT_TRUE(m.Seek(6, 0) == 6 && m.IsEndOfStream());
    char buffer[4];
    ExpectThrows([&] { m.Seek(0, 7); }, "Invalid seek origin.", 2);
    ExpectThrows([&] { m.Read(buffer, -1); }, "Trying to read a block of negative size.", 0);
    ExpectThrows([&] { m.Write(buffer, -1); }, "Trying to write a block of negative size.", 0);
    ExpectThrows([&] { m.ReadLine(buffer, -1); }, "Trying to read a string of negative size.", 0);
    EXPECT_EQ(m.Read(buffer, 4), 0);
}

TEST(KMemoryStream, AttachDetachFree) {
    const char external[4] = {'w', 'x', 'y', 'z'};
    KMemoryStream m;
    m.Attach(external, 4);
    EXPECT_TRUE(m.IsExternal());
    // Writing past attached bytes continues in an owned copy; the original
    // memory is never touched.
    m.Seek(0, 2);
    m.Write("!", 1);
    EXPECT_FALSE(m.IsExternal());
    EXPECT_EQ(std::memcmp(m.GetData(), "wxyz!", 5), 0);
    EXPECT_EQ(external[0], 'w');

    KBuffer detached = m.Detach();
    EXPECT_EQ(detached.GetSize(), 5);
    EXPECT_FALSE(detached.IsExternal());
    EXPECT_EQ(m.GetSize(), 0);
    EXPECT_EQ(m.GetData(), nullptr);

    KMemoryStream a;
    a.Attach(external, 4);
    KBuffer passed = a.Detach();
    EXPECT_TRUE(passed.IsExternal());
    EXPECT_EQ(passed.GetData(), reinterpret_cast<const std::uint8_t*>(external));

    KMemoryStream f;
    f.Write("abc", 3);
    f.Free();
    EXPECT_EQ(f.GetSize(), 0);
    EXPECT_EQ(f.GetPosition(), 0);
    EXPECT_EQ(f.GetAllocatedSize(), 0);
}

TEST(KSizeStream, WindowWritesAndThrowsPastItsEnd) {
    KMemoryStream target;
    KSizeStream window;
    window.Attach(&target, 10, false);
    ExpectThrows([&] { window.Write("0123456789AB", 12); },
                 "The stream cannot be written, because its size is out of range.", 256);
    EXPECT_EQ(target.GetSize(), 10);
    EXPECT_TRUE(window.IsEndOfStream());
    EXPECT_EQ(window.Seek(10, 0), 10);  // the current position is allowed
    ExpectThrows([&] { window.Seek(0, 0); }, "Seeking operation is forbidden for the size-stream.", 256);
}

TEST(KSizeStream, SeekableWindowReadsItsRange) {
    KMemoryStream source;
    source.Write("0123456789", 10);
    source.Seek(3, 0);
    auto inner = std::make_unique<KSizeStream>();
    inner->Attach(&source, 4, true);
    KSizeStream* owned = inner.get();
    KSizeStream outer;
    outer.Attach(std::move(inner), 4, true);  // destroys the inner window
    char buffer[8] = {};
    EXPECT_EQ(outer.Read(buffer, 8), 4);
    EXPECT_STREQ(buffer, "3456");
    EXPECT_EQ(outer.Seek(-1, 2), 3);
    EXPECT_EQ(outer.Read(buffer, 8), 1);
    EXPECT_EQ(buffer[0], '6');
    EXPECT_EQ(outer.GetSize(), 4);
    EXPECT_EQ(outer.GetSubstream(), owned);
}

// A write into an attached block never touches the owner's bytes, also when it
// fits inside them: the first write continues in an owned copy.
TEST(KMemoryStream, TheFirstWriteCopiesAnAttachedBlock) {
    struct Case {
        std::int64_t seek;
        std::int64_t count;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 2}, Case{4, 3}, Case{0, 4}}) {
        const char owner[4] = {'a', 'b', 'c', 'd'};
        KMemoryStream m;
        m.Attach(owner, 4);
        m.Seek(c.seek, 0);
        m.Write("XYZW", c.count);
        EXPECT_EQ(std::string(owner, 4), "abcd") << c.seek << " " << c.count;
        EXPECT_FALSE(m.IsExternal());
        std::string expected = "abcd";
        expected.resize(static_cast<size_t>(std::max<std::int64_t>(4, c.seek + c.count)));
        expected.replace(static_cast<size_t>(c.seek), static_cast<size_t>(c.count), std::string("XYZW", c.count));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.GetData()), static_cast<size_t>(m.GetSize())), expected);
    }
}
