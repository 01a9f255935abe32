#include "io/files/streams/KFileSave.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KMemoryStream.h"

#include "core/errors/KException.h"
#include "support/StreamTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

using testsupport::ExceptionCode;

TEST(KFileStream, MissingFileThrowsTheOpenTextWithTheSystemReason) {
    TempFolder dir;
    KString message;
    EXPECT_EQ(ExceptionCode([&] { KFileStream s(dir.K("missing.bin"), 1); }, &message), 257);
    EXPECT_EQ(message, KString("File \"") + dir.K("missing.bin") +
                           "\" could not be opened. Make sure that it exists.\nError: \"No such file or directory\".");
    // With the create bit the text speaks of creating (a folder that is missing).
    EXPECT_EQ(ExceptionCode([&] { KFileStream s(dir.K("no/such.bin"), 6); }, &message), 257);
    EXPECT_EQ(message, KString("File \"") + dir.K("no/such.bin") +
                           "\" could not be created. Make sure there is no write-protected file already "
                           "existing.\nError: \"No such file or directory\".");
    // A flag set without read or write has no mode.
    EXPECT_EQ(ExceptionCode([&] { KFileStream s(dir.K("x"), 4); }), 257);
    // A folder is not a file.
    EXPECT_EQ(ExceptionCode([&] { KFileStream s(dir.K(), 1); }), 257);
}

TEST(KFileStream, EmptyNameAndClosedStream) {
    TempFolder dir;
    KFileStream never;
    KString message;
    EXPECT_EQ(ExceptionCode([&] { never.Open("", 1); }, &message), 0);
    EXPECT_EQ(message, "Empty filename cannot be created. This is an internal error.");
    char byte;
    for (auto op : std::initializer_list<std::function<void()>>{
             [&] { never.Read(&byte, 1); }, [&] { never.Write("a", 1); }, [&] { never.Seek(0, 0); },
             [&] { never.GetPosition(); }, [&] { never.Flush(); }, [&] { never.IsEndOfStream(); },
             [&] { never.Truncate(); }, [&] { never.GetSize(); }, [&] { never.WriteZeros(3); }}) {
        EXPECT_EQ(ExceptionCode(op, &message), 258);
        EXPECT_EQ(message, "File stream is not initialized.");
    }
    EXPECT_FALSE(never.IsOpen());

    dir.WriteFile("a.txt", "hello");
    KFileStream s(dir.K("a.txt"), 1);
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.Open("", 1), 5);  // reopened by its name
    EXPECT_EQ(s.GetFileName(), dir.K("a.txt"));
}

TEST(KFileStream, ReadsShortAtTheEndAndKeepsTheSizeAtOpen) {
    TempFolder dir;
    dir.WriteFile("d.bin", "0123456789");
    KFileStream s(dir.K("d.bin"), 3);
    EXPECT_EQ(s.GetSizeAtOpen(), 10);
    EXPECT_EQ(s.Seek(6, 0), 6);
    char buffer[10];
    EXPECT_EQ(s.Read(buffer, 10), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_TRUE(s.IsEndOfStream());
    // Writing straight after reading on the one handle, then past the old size.
    s.Write("ab", 2);
    EXPECT_EQ(s.GetSize(), 12);
    EXPECT_EQ(s.GetPosition(), 12);
    s.Seek(0, 0);
    EXPECT_FALSE(s.IsEndOfStream());
    s.Seek(11, 0);
    EXPECT_TRUE(s.IsEndOfStream());  // compared with the size at open
    s.Seek(4, 0);
    s.Truncate();
    s.Close();
    EXPECT_EQ(dir.ReadFile("d.bin"), "0123");
}

TEST(KFileStream, TruncateAfterSeekLeavesExactlyThatLength) {
    TempFolder dir;
    {
        KFileStream s(dir.K("t.bin"), 6);
        s.WriteZeros(300);
        s.Seek(100, 0);
        s.Truncate();
        EXPECT_EQ(s.GetSize(), 100);
    }
    struct stat info;
    ASSERT_EQ(stat(dir.Path("t.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 100);
}

TEST(KFileStream, CreateReplacesOnlyWhenClosedNormally) {
    TempFolder dir;
    dir.WriteFile("p.xml", "old contents");
    chmod(dir.Path("p.xml").c_str(), 0444);  // read-only: replaced all the same
    {
        KFileStream s(dir.K("p.xml"), 6);
        EXPECT_EQ(s.GetSizeAtOpen(), 0);
        s.Write("new", 3);
        EXPECT_EQ(dir.ReadFile("p.xml"), "old contents");  // not yet
    }
    EXPECT_EQ(dir.ReadFile("p.xml"), "new");
    EXPECT_EQ(dir.CountEntries(), 1);

    // An exception unwinding through the stream throws the new bytes away.
    try {
        KFileStream s(dir.K("p.xml"), 6);
        s.Write("partial", 7);
        throw KException("encoder failed");
    } catch (const KException&) {}
    EXPECT_EQ(dir.ReadFile("p.xml"), "new");
    EXPECT_EQ(dir.CountEntries(), 1);

    KFileStream discarded(dir.K("p.xml"), 6);
    discarded.Write("x", 1);
    discarded.Discard();
    EXPECT_EQ(dir.ReadFile("p.xml"), "new");
    EXPECT_EQ(dir.CountEntries(), 1);
}

namespace {
// Writes some bytes and then fails, like an encoder meeting bad data.
class FailingAfter : public KStream {
public:
    explicit FailingAfter(KStream& target) : target_(target) {}
    void Write(const void* bytes, std::int64_t count) override {
        if (written_ + count > 8) throw KException("Disk full", KException::InvalidData);
        target_.Write(bytes, count);
        written_ += count;
    }

private:
    KStream& target_;
    std::int64_t written_ = 0;
};
}  // namespace

TEST(SaveFileSafely, AFailureHalfWayKeepsTheOldFile) {
    TempFolder dir;
    dir.WriteFile("settings.xml", "<old/>");
    KString message;
    EXPECT_EQ(ExceptionCode(
                  [&] {
                      SaveFileSafely(dir.K("settings.xml"), [](KStream& out) {
                          FailingAfter failing(out);
                          failing.Write("<new>", 5);
                          failing.Write("more than fits", 14);
                      });
                  },
                  &message),
              256);
    EXPECT_EQ(message, "Disk full");
    EXPECT_EQ(dir.ReadFile("settings.xml"), "<old/>");
    EXPECT_EQ(dir.CountEntries(), 1);

    // The same failure while writing the file itself.
    EXPECT_EQ(ExceptionCode([&] {
                  KFileStream out(dir.K("settings.xml"), 6);
                  FailingAfter failing(out);
                  failing.Write("<new>", 5);
                  failing.Write("more than fits", 14);
              }),
              256);
    EXPECT_EQ(dir.ReadFile("settings.xml"), "<old/>");
    EXPECT_EQ(dir.CountEntries(), 1);

    SaveFileSafely(dir.K("settings.xml"), [](KStream& out) { out.Write("<new/>", 6); });
    EXPECT_EQ(dir.ReadFile("settings.xml"), "<new/>");
    KMemoryStream memory;
    memory.Write("abc", 3);
    SaveFileSafely(dir.K("fresh.bin"), memory);
    EXPECT_EQ(dir.ReadFile("fresh.bin"), "abc");
    EXPECT_EQ(dir.CountEntries(), 2);
    // A folder that does not exist: the open fails, nothing is left behind.
    EXPECT_EQ(ExceptionCode([&] { SaveFileSafely(dir.K("none/x.bin"), "a", 1); }), 257);
}

TEST(KFileStream, WriteAndFlushFailuresCarryTheSystemReason) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    KFileStream full("/dev/full", 2);
    KString message;
    EXPECT_EQ(ExceptionCode(
                  [&] {
                      full.Write("x", 1);
                      full.Flush();
                  },
                  &message),
              256);
    EXPECT_EQ(message, "Error writing to file \"/dev/full\", error \"No space left on device\".");
    const std::string big(1 << 16, 'x');
    EXPECT_EQ(ExceptionCode([&] { full.Write(big.data(), static_cast<std::int64_t>(big.size())); }, &message), 256);
    EXPECT_EQ(message, "Error writing to file \"/dev/full\", error \"No space left on device\".");
}

// Reading where a host waits: only a regular file within the size opens, at
// once; the rest fail with the system's reason instead of blocking.
TEST(KFileStream, OpenRegularRefusesWhatIsNoRegularFileWithoutWaiting) {
    TempFolder dir;
    dir.WriteFile("small.xml", "<a/>");
    KFileStream small;
    EXPECT_EQ(small.OpenRegular(dir.K("small.xml"), 4), 4);
    char bytes[8] = {};
    EXPECT_EQ(small.Read(bytes, 8), 4);
    EXPECT_EQ(std::string(bytes, 4), "<a/>");

    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.Path("zero").c_str()), 0);
    {
        std::ofstream(dir.Path("huge"));
        ASSERT_EQ(::truncate(dir.Path("huge").c_str(), off_t{2} << 30), 0);
    }
    struct Case {
        std::string name;
        std::int64_t maxSize;
        const char* reason;
    };
    for (const Case& c :
         {Case{"fifo", 1 << 20, "Invalid argument"}, Case{"zero", 1 << 20, "Invalid argument"},
          Case{"huge", 1 << 20, "File too large"}, Case{"", 1 << 20, "Is a directory"},
          Case{"small.xml", 3, "File too large"}, Case{"missing", 1 << 20, "No such file or directory"}}) {
        KString message;
        KFileStream s;
        EXPECT_EQ(ExceptionCode([&] { s.OpenRegular(c.name.empty() ? dir.K() : dir.K(c.name), c.maxSize); }, &message),
                  257)
            << c.name;
        EXPECT_NE(message.ToUtf8().find(std::string("Error: \"") + c.reason), std::string::npos) << message.ToUtf8();
        EXPECT_FALSE(s.IsOpen());
    }
}
