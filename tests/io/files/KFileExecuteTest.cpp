#include "io/files/KFile.h"
#include "io/files/filters/KTextInputFilter.h"
#include "io/files/streams/KLineReader.h"
#include "io/files/streams/KMappedFile.h"
#include "io/streams/KMemoryStream.h"

#include "core/errors/KException.h"
#include "core/text/strings/KStringArray.h"

#include "support/StandInOpener.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <thread>

TEST(KFileExecute, ReturnsTheExitCodeAndRunsInTheWorkingFolderOfTheChild) {
    KStringArray arguments;
    arguments.Add(KString("-c"));
    arguments.Add(KString("exit 3"));
    EXPECT_EQ(KFile::ExecuteFile("sh", &arguments, "", true, false), 3);
    EXPECT_EQ(KFile::ExecuteFile("sh", &arguments, "", false, false), 0);

    TempFolder dir;
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    KStringArray pwd;
    pwd.Add(KString("-c"));
    pwd.Add(KString("pwd > here.txt"));
    EXPECT_EQ(KFile::ExecuteFile("/bin/sh", &pwd, dir.K(), true, false), 0);
    EXPECT_EQ(dir.ReadFile("here.txt"), dir.Path() + "\n");
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);  // the host's current directory is untouched
}

TEST(KFileExecute, LinksReachTheOpenerAsOneArgument) {
    StandInOpener opener;
    const KString url("https://example.org/a?b=1&c=$(touch /tmp/vexholt-pwned);d|e `id` 'q' \"r\"");
    KFile::ExecuteWWW(url);
    EXPECT_EQ(opener.Record(), url.ToUtf8() + "\n");
    EXPECT_EQ(access("/tmp/vexholt-pwned", F_OK), -1);

    KFile::ExecuteWWW("");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(opener.Started());

    KFile::ExecuteMail("support@example.org", KString(u"Hello & good bye? caf\u00e9"));
    EXPECT_EQ(opener.Record(), "mailto:support@example.org?subject=Hello%20%26%20good%20bye%3F%20caf%C3%A9\n");
    EXPECT_EQ(KFile::MakeMailLink("a b@example.org", ""), "mailto:a%20b@example.org");

    // A document is no program: the opener gets it (waiting gives its code).
    TempFolder dir;
    dir.WriteFile("notes.txt", "text");
    EXPECT_EQ(KFile::ExecuteFile(dir.K("notes.txt"), nullptr, "", true, false), 0);
    EXPECT_EQ(opener.Record(), dir.Path("notes.txt") + "\n");
}

TEST(KFileExecute, NothingToStartThrows) {
    const char* path = std::getenv("PATH");
    const std::string previous = path ? path : "";
    TempFolder empty;
    setenv("PATH", empty.Path().c_str(), 1);
    try {
        KFile::ExecuteFile("no-such-program-anywhere", nullptr, "", true, false);
        ADD_FAILURE() << "started a missing program";
    } catch (const KException& e) {
        EXPECT_EQ(e.Code(), 0);
        EXPECT_TRUE(e.Message().StartsWith("Could not execute file \"no-such-program-anywhere\". ")) << e.Message();
        // What is missing is the opener, and the message says which.
        EXPECT_NE(e.Message().Find(KString("\"xdg-open\"")), -1) << e.Message();
        EXPECT_NE(e.Message().Find(KString("xdg-utils")), -1) << e.Message();
        EXPECT_EQ(e.Message().Find(KString("No such file")), -1) << e.Message();
    }
    KFile::ExecuteWWW("https://example.org");  // swallowed
    setenv("PATH", previous.c_str(), 1);
}

TEST(KMappedFile, MapsReadsAndFailsOnEmptyOrMissingFiles) {
    TempFolder dir;
    dir.WriteFile("lib.bin", "0123456789");
    KMappedFile mapped;
    mapped.Open(dir.K("lib.bin"));
    EXPECT_TRUE(mapped.IsOpen());
    EXPECT_EQ(mapped.GetSize(), 10);
    char buffer[16];
    EXPECT_EQ(mapped.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(mapped.Seek(0, 2), 10);
    EXPECT_TRUE(mapped.IsEndOfStream());
    EXPECT_EQ(mapped.Read(buffer, 4), 0);
    EXPECT_EQ(mapped.Seek(-100, 1), 0);
    EXPECT_THROW(mapped.Seek(0, 3), KException);
    EXPECT_THROW(mapped.Read(buffer, -1), KException);
    EXPECT_THROW(mapped.Write("x", 1), KException);
    // Memory streams read the mapped bytes in place.
    KMemoryStream view;
    view.Attach(mapped.GetData() + 5, 5);
    EXPECT_EQ(view.Read(buffer, 16), 5);
    EXPECT_EQ(std::string(buffer, 5), "56789");
    mapped.Close();
    EXPECT_FALSE(mapped.IsOpen());
    EXPECT_EQ(mapped.Read(buffer, 4), 0);

    const KString missing = dir.K("none/lib.bin");
    try {
        mapped.Open(missing);
        ADD_FAILURE();
    } catch (const KException& e) {
        EXPECT_EQ(e.Message(),
                  KString("Could not open file ") + missing + " for mapping. Error: No such file or directory\r\n");
    }
    dir.WriteFile("empty.bin", "");
    try {
        mapped.Open(dir.K("empty.bin"));
        ADD_FAILURE();
    } catch (const KException& e) {
        EXPECT_TRUE(e.Message().StartsWith(KString("Could not create file mapping for ") + dir.K("empty.bin")))
            << e.Message();
    }
}

TEST(LoadLine, ReadsLinesAndThrowsAtTheEnd) {
    KMemoryStream stream;
    stream.Write("a\r\n\nb", 5);
    stream.Seek(0, 0);
    EXPECT_EQ(LoadLine(stream), "a");
    EXPECT_EQ(LoadLine(stream), "");
    EXPECT_EQ(LoadLine(stream), "b");
    try {
        LoadLine(stream);
        ADD_FAILURE();
    } catch (const KException& e) {
        EXPECT_EQ(e.Code(), 256);
        EXPECT_EQ(e.Message(), "Could not load a line from stream.");
    }
}

TEST(KTextInputFilter, CharactersAndKinds) {
    EXPECT_EQ(AnyTextFilter.GetKind(), 23);
    EXPECT_EQ(AlphanumericFilter.GetKind(), 3);
    EXPECT_EQ(IntegerFilter.GetKind(), 2);
    EXPECT_EQ(NumberFilter.GetKind(), 6);
    EXPECT_FALSE(AlphanumericFilter.IsCharacterAllowed(u'\u00e9'));
    EXPECT_FALSE(AlphanumericFilter.IsCharacterAllowed(u'_'));
    EXPECT_TRUE(AnyTextFilter.IsCharacterAllowed(u'\u00e9'));
    EXPECT_TRUE(AnyTextFilter.IsCharacterAllowed(u'_'));
    EXPECT_TRUE(AlphanumericFilter.IsCharacterAllowed(u'Z'));
    EXPECT_TRUE(IntegerFilter.IsCharacterAllowed(u'-'));
    EXPECT_FALSE(IntegerFilter.IsCharacterAllowed(u'.'));
    EXPECT_TRUE(NumberFilter.IsCharacterAllowed(u','));
    EXPECT_TRUE(NumberFilter.IsCharacterAllowed(u'.'));
    EXPECT_FALSE(NumberFilter.IsCharacterAllowed(u'e'));
}
