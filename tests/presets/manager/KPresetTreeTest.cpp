// The preset tree: compaction and unpacking, the collected list, preset
// paths and shared attributes.
#include "presets/manager/KPresetManager.h"

#include "support/DeflateBomb.h"
#include "support/XmlAttributeNames.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmltest::AttributeText;
using xmltest::LoadQuoted;
using xmltest::MessageOf;
using xmltest::WriteText;

namespace {

std::vector<std::string> Names(const KPresetList& list) {
    std::vector<std::string> names;
    for (KXmlNode* p : list) names.push_back(AttributeText(*p, "name"));
    return names;
}

}  // namespace

TEST(KPresetTree, CompactionCountsItsChangesAndStopsAtANamelessPresetWithContent) {
    struct Case {
        const char* tree;
        int32_t changes;
        const char* presetsAfter;  // the names of the collected presets
    };
    const Case cases[] = {
        {"<Tpresets><preset name='a' compressed='1'/></Tpresets>", 0, "a"},
        {"<Tpresets><preset name='a' x='1'/><preset name='b' y='2'/></Tpresets>", 2, "a,b"},
        // An empty element is dropped and counts nothing by itself.
        {"<Tpresets><preset/><preset name='a' compressed='1'/></Tpresets>", 0, "a"},
        {"<Tpresets><preset name='a' x='1'/><preset x='2'/><preset name='b' y='1'/></Tpresets>", 0, "a,,b"},
        // The exchange folder is kept flat: its own preset first, then the sub-folder's.
        {"<Tpresets><Directory Name='ONLINE EXCHANGE'><preset name='own' compressed='1'/>"
         "<Directory Name='sub'><preset name='s1' compressed='1'/><preset name='s2' compressed='1'/>"
         "<preset name='s3' compressed='1'/></Directory></Directory></Tpresets>",
         1, "own,s1,s2,s3"},
    };
    for (const Case& c : cases) {
        KXmlNode tree;
        LoadQuoted(tree, c.tree);
        EXPECT_EQ(KPresetManager::CompressPresets(tree), c.changes) << c.tree;
        KPresetList list;
        KPresetManager::CollectPresets(tree, list, true);
        std::string names;
        for (const std::string& n : Names(list)) names += (names.empty() ? "" : ",") + (n == "<missing>" ? "" : n);
        EXPECT_EQ(names, c.presetsAfter) << c.tree;
    }
}

TEST(KPresetTree, APackedPresetKeepsItsMarkersAndUnpacksToTheOriginal) {
    KXmlNode tree;
    LoadQuoted(tree,
               "<Tpresets><preset name='Round' info='warm' Favourite='7' ExchangeIndex='12' SharedAttribute0='s'>"
               "<Settings Attack='0.25'><Inner v='1'/></Settings></preset><preset name='Plain' info=''/></Tpresets>");
    KXmlNode original;
    original.Assign(*tree.GetFirstChild());
    ASSERT_EQ(KPresetManager::CompressPresets(tree), 2);
    const KXmlNode& packed = *tree.GetFirstChild();
    EXPECT_EQ(AttributeNames(packed), "name,info,compressed,Favourite,ExchangeIndex");
    EXPECT_EQ(packed.GetChildCount(), 0);
    EXPECT_EQ(AttributeText(packed, "ExchangeIndex"), "0");
    EXPECT_EQ(AttributeNames(*packed.GetNextSibling()), "name,compressed");  // an empty info is not kept
    KXmlNode unpacked;
    KPresetManager::DecompressPreset(packed, unpacked);
    EXPECT_EQ(WriteText(unpacked), WriteText(original));
    EXPECT_EQ(KPresetManager::CompressPresets(tree), 0);
}

TEST(KPresetTree, APackedValueThatInflatesPastTheLimitIsRefused) {
    const std::vector<std::uint8_t> bomb = testsupport::ZlibZeroBomb({'K', 'B', 'X'}, 80);
    KXmlNode preset(KString("preset"));
    preset.SetAttribute(KXmlName(KString("compressed")), xmltest::Int(1));
    preset.SetValueData(bomb.data(), static_cast<std::int64_t>(bomb.size()), false);
    KXmlNode target;
    EXPECT_NE(MessageOf([&] { KPresetManager::DecompressPreset(preset, target); }), "");
    KXmlNode empty(KString("preset"));
    empty.SetAttribute(KXmlName(KString("compressed")), xmltest::Int(1));
    EXPECT_NE(MessageOf([&] { KPresetManager::DecompressPreset(empty, target); }), "");
}

TEST(KPresetTree, FoldersAreCollectedByNameAfterTheirFoldersOwnPresets) {
    KXmlNode tree;
    LoadQuoted(tree,
               "<Tpresets><Directory Name='b'><preset name='b1'/></Directory>"
               "<Directory Name='A'><preset name='A1'/></Directory><preset name='top'/>"
               "<Directory Name='a'><preset name='a1'/><Directory Name='Randomizer'><preset name='deep'/></Directory>"
               "</Directory><Directory Name='Randomizer'><preset name='r'/></Directory>"
               "<Directory Name='Randomizer Multi'><preset name='m'/></Directory></Tpresets>");
    KPresetList browsing;
    KPresetManager::CollectPresets(tree, browsing, true);
    EXPECT_EQ(Names(browsing), (std::vector<std::string>{"top", "A1", "a1", "deep", "b1"}));
    KPresetList all;
    KPresetManager::CollectPresets(tree, all, false);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"top", "A1", "a1", "deep", "b1", "r", "m"}));
}

TEST(KPresetTree, PathsNameAPresetAndFindItAgain) {
    KXmlNode tree;
    LoadQuoted(tree,
               "<Tpresets><preset name='Solo'/><Directory Name='Basses'><Directory Name='Warm'>"
               "<preset name='Round'/></Directory></Directory><preset/></Tpresets>");
    KPresetList list;
    KPresetManager::CollectPresets(tree, list, true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(KPresetManager::GetPresetPath(*list[2], list).ToUtf8(), "Basses~Warm~Round");
    EXPECT_EQ(KPresetManager::GetPresetPath(*list[1], list).ToUtf8(), "~1");
    KXmlNode stray(KString("preset"));
    EXPECT_EQ(KPresetManager::GetPresetPath(stray, list).ToUtf8(), "~-1");
    struct Case {
        const char* path;
        int32_t index;
    };
    for (const Case& c : {Case{"", -1}, Case{"~2", 2}, Case{"~3", -1}, Case{"~-1", -1}, Case{"~99999999999999", -1},
                          Case{"Solo", 0}, Case{"solo", -1}, Case{"Basses~Warm~Round", 2}, Case{"Basses~Round", -1},
                          Case{"Cold~Round", -1}, Case{"Basses~Warm~Flat", -1}}) {
        EXPECT_EQ(KPresetManager::FindPresetIndex(tree, list, KString::FromUtf8(c.path)), c.index) << c.path;
    }
}

TEST(KPresetTree, SharedAttributesComeFromThePresetOrItsFolderUpToTheFirstGap) {
    KXmlNode tree;
    LoadQuoted(tree,
               "<T><Directory Name='f' SharedAttribute0='folder0' SharedAttribute1='folder1' SharedAttribute3='x'>"
               "<preset name='p' SharedAttribute0='own0' SharedAttribute2='own2'/></Directory></T>");
    const KXmlNode& preset = *tree.GetFirstChild()->GetFirstChild();
    KXmlNode target;
    KPresetManager::CopySharedAttributes(preset, target);
    EXPECT_EQ(AttributeNames(target), "SharedAttribute0,SharedAttribute1,SharedAttribute2,SharedAttribute3");
    EXPECT_EQ(AttributeText(target, "SharedAttribute0"), "own0");
    EXPECT_EQ(AttributeText(target, "SharedAttribute1"), "folder1");
    KXmlNode orphan;
    LoadQuoted(orphan, "<preset SharedAttribute0='a' SharedAttribute2='c'/>");
    KXmlNode onlyFirst;
    KPresetManager::CopySharedAttributes(orphan, onlyFirst);
    EXPECT_EQ(AttributeNames(onlyFirst), "SharedAttribute0");
}

TEST(KPresetTree, RootPresetsCountOnlyTheTopElementsPresets) {
    KPresetManager manager;
    LoadQuoted(manager.PresetTree(),
               "<Tpresets><Directory Name='f'><preset name='inner'/></Directory><preset name='first' x='1'/>"
               "<preset name='second' SharedAttribute0='no'/></Tpresets>");
    KPresetManager::CompressPresets(manager.PresetTree());
    EXPECT_EQ(AttributeText(manager.GetRootPreset(1), "name"), "second");
    KXmlNode copy;
    manager.CopyRootPreset(0, copy);
    EXPECT_EQ(AttributeText(copy, "x"), "1");
    for (int32_t index : {2, -1}) {
        EXPECT_EQ(MessageOf([&] { manager.GetRootPreset(index); }), "Preset hasn't been found.") << index;
    }
}
