#include "io/files/KFile.h"

#include "core/errors/KException.h"
#include "core/text/strings/KStringArray.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
struct Pair {
    KString a;
    KString b;
    KString expected;
};
}  // namespace

TEST(KFilePaths, CombinePath) {
    const Pair cases[] = {
        {"C:/Data", "Presets", "C:/Data/Presets"},
        {"C:/Data/", "/Presets", "C:/Data/Presets"},
        {"C:/a/b", "../c", "C:/a/c"},
        {"C:/a/b", "../../c", "C:/c"},
        {"C:/a", "..", "C:/"},
        {"C:", "../x", "x"},
        {"..", "x", "../x"},
        {"../", "../x", "../../x"},
        {"", "../x", "../x"},
        {"C:/a", "", "C:/a"},
        {"C:\\a\\", "x", "C:\\a\\/x"},
        {"a", "../x", "x"},
        {"a/b", "../../x", "x"},
        // The root of the file system: above it is the root.
        {"/", "x", "/x"},
        {"/", "../x", "/x"},
        {"/a", "../../x", "/x"},
        {"/", "", "/"},
        {"/home/me", "Tarnwick", "/home/me/Tarnwick"},
    };
    for (const Pair& c : cases) EXPECT_EQ(KFile::CombinePath(c.a, c.b), KString(c.expected)) << c.a << " + " << c.b;
}

TEST(KFilePaths, SplittingAndRelativePaths) {
    const Pair split[] = {
        // path, ExtractPath, ExtractFileName
        {"C:/a/b.txt", "C:/a", "b.txt"}, {"C:/a/", "C:/a", ""}, {"b.txt", "", "b.txt"}, {"C:", "", "C:"},
        {"C:\\x/y", "C:", "x/y"},        {"/x", "/", "x"},      {"/a/b", "/a", "b"},
    };
    for (const Pair& c : split) {
        EXPECT_EQ(KFile::ExtractPath(c.a), KString(c.b)) << c.a;
        EXPECT_EQ(KFile::ExtractFileName(c.a), KString(c.expected)) << c.a;
    }
    const Pair extensions[] = {
        // path, ExtractExtension, RemoveExtension
        {"x.tar.gz", "gz", "x.tar"}, {".hidden", "hidden", ""},      {"name.", "", "name"},
        {"C:/a.b/c", "", "c"},       {"C:/a/b.c.txt", "txt", "b.c"},
    };
    for (const Pair& c : extensions) {
        EXPECT_EQ(KFile::ExtractExtension(c.a), KString(c.b)) << c.a;
        EXPECT_EQ(KFile::RemoveExtension(c.a), KString(c.expected)) << c.a;
    }
    EXPECT_EQ(KFile::CombineWithFolderOf("/a/b.xml", "c.xml"), "/a/c.xml");
    EXPECT_EQ(KFile::CombineWithFolderOf("/b.xml", "c.xml"), "/c.xml");

    const Pair relative[] = {
        {"C:/a/b/c", "C:/a", "b/c"},
        {"C:/a/c/d", "C:/a/b", "../c/d"},
        {"D:/x", "C:/a", "D:/x"},
        {"C:/A/b", "c:/a", "b"},
        {"C:/a", "c:/A", ""},
        {"/x/y", "", "/x/y"},
        {"/home/me/p/q", "/home/me", "p/q"},
        {"/x/y", "/a", "../x/y"},
    };
    for (const Pair& c : relative)
        EXPECT_EQ(KFile::MakeRelativePath(c.a, c.b), KString(c.expected)) << c.a << " from " << c.b;
}

TEST(KFilePaths, AbsolutePaths) {
    const Pair cases[] = {
        {"C:\\Users\\Me\\", "", "C:/Users/Me"},
        {"C:\\", "", "C:"},
        {"C:", "", "C:"},
        {"C:\\a\\\\", "", "C:/a/"},
        {"\\\\srv\\share\\dir", "", "//srv/share/dir"},
        {"/usr/share/", "", "/usr/share"},
        {"/", "", "/"},
        {"", "", ""},
    };
    for (const Pair& c : cases) EXPECT_EQ(KFile::GetAbsolutePath(c.a), KString(c.expected)) << c.a;

    TempFolder dir;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(KFile::GetAbsolutePath("Presets\\a.preset"), dir.K("Presets/a.preset"));
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(KFile::GetAbsolutePath("x"), "/x");
    ASSERT_EQ(chdir(previous), 0);
}

TEST(KFilePaths, QueriesAndFolderCreation) {
    TempFolder dir;
    EXPECT_TRUE(KFile::Exists(""));
    EXPECT_TRUE(KFile::IsDirectory(""));
    EXPECT_TRUE(KFile::IsDirectory("Q:"));
    EXPECT_FALSE(KFile::IsDirectoryAvailable("Q:"));
    EXPECT_FALSE(KFile::IsDirectoryAvailable("//srv/share"));
    EXPECT_TRUE(KFile::IsDirectoryAvailable(dir.K()));
    EXPECT_TRUE(KFile::IsHidden("C:", ".git"));
    EXPECT_FALSE(KFile::IsHidden("", ".git"));
    EXPECT_FALSE(KFile::IsHidden(dir.K(), "a.txt"));

    const KString deep = dir.K("a/b/c");
    KFile::CreatePath(deep);
    EXPECT_TRUE(KFile::IsDirectory(deep));
    KFile::CreatePath(deep);  // an existing folder is no error
    dir.WriteFile("file", "x");
    EXPECT_TRUE(KFile::Exists(dir.K("file")));
    EXPECT_FALSE(KFile::IsDirectory(dir.K("file")));
    EXPECT_FALSE(KFile::Exists(dir.K("none")));
    try {
        KFile::CreatePath(dir.K("file/sub"));
        ADD_FAILURE() << "created a folder below a file";
    } catch (const KException& e) {
        EXPECT_EQ(e.Code(), 0);
        EXPECT_TRUE(e.Message().StartsWith(KString("Could not create path \"") + dir.K("file") + "\". File exists"))
            << e.Message();
    }
}

TEST(KFilePaths, JoinStrings) {
    KStringArray list;
    EXPECT_EQ(JoinStrings(list, ", "), "");
    list.Add(KString("a"));
    EXPECT_EQ(JoinStrings(list, ", "), "a");
    list.Add(KString("b"));
    list.Add(KString("c"));
    EXPECT_EQ(JoinStrings(list, ", "), "a, b, c");
    // Longer than the staging buffer.
    KStringArray many;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        many.Add(KString("word"));
        expected += i ? "--word" : "word";
    }
    EXPECT_EQ(JoinStrings(many, "--"), KString::FromLatin1(expected));
}
