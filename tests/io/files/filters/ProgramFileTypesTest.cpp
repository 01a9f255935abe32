#include "io/files/filters/ProgramFileTypes.h"

#include "io/files/KFile.h"

#include <gtest/gtest.h>

TEST(ProgramFileTypes, OneFilterPerListWithSortedExtensions) {
    const struct {
        KProgramFileKind kind;
        const char* description;
        const char* extensions;
    } cases[] = {
        {KProgramFileKind::Audio, "Audio files", "aif,aiff,flac,kaf,mp3,rf64,wav"},
        {KProgramFileKind::Image, "Image files", "jpeg,jpg,kimg,png,tga"},
        {KProgramFileKind::Text, "Text files", "doc,pdf,rtf,txt"},
    };
    for (const auto& c : cases) {
        const KFileFilterList& list = ProgramFileTypes(c.kind);
        ASSERT_EQ(list.Count(), 1) << c.description;
        EXPECT_EQ(list[0]->GetDescription(), c.description);
        EXPECT_EQ(JoinStrings(list[0]->GetExtensions(), ","), c.extensions);
    }
    EXPECT_EQ(&ProgramFileTypes(KProgramFileKind::Audio), &ProgramFileTypes(KProgramFileKind::Audio));
}

TEST(ProgramFileTypes, ListsAcceptTheirOwnFilesOnly) {
    const struct {
        const char* path;
        bool audio, image, text;
    } cases[] = {
        {"/music/Take 1.WAV", true, false, false}, {"cover.Jpeg", false, true, false},
        {"notes.txt", false, false, true},         {"x.ogg", false, false, false},
        {"/music.wav/none", false, false, false},  {"kit.kimg", false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramFileTypes(KProgramFileKind::Audio).Accepts(KString::FromLatin1(c.path)), c.audio) << c.path;
        EXPECT_EQ(ProgramFileTypes(KProgramFileKind::Image).Accepts(KString::FromLatin1(c.path)), c.image) << c.path;
        EXPECT_EQ(ProgramFileTypes(KProgramFileKind::Text).Accepts(KString::FromLatin1(c.path)), c.text) << c.path;
    }
}
