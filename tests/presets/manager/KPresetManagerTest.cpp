// The preset manager with its file: binding, the stamp that keeps the tree
// in step with the file, the fallbacks for a missing file, the safe save,
// loading and creating presets, and the randomizer's choices.
#include "presets/manager/KPresetManager.h"

#include "core/errors/KException.h"
#include "core/math/KSharedRandom.h"
#include "support/DataHome.h"
#include "support/SettingPresetTarget.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmltest::AttributeText;
using xmltest::LoadQuoted;

namespace {

// A target that writes one attribute and records what it was given.
class RecordingTarget : public testsupport::SettingPresetTarget {
public:
    RecordingTarget() : SettingPresetTarget("one") {}
    bool LoadPreset(KXmlNode& node) override {
        ++loads;
        setting = AttributeText(node, "Setting");
        shared = AttributeText(node, "SharedAttribute0");
        KXmlNode* top = &node;
        while (top->GetParent() != nullptr) top = top->GetParent();
        markedAsPreset = (top->GetFlags() & KXmlNode::kFlagPreset) != 0;
        KXmlNode* active = node.FindSubItem(KString("ActivePreset"));
        activeMark = active != nullptr ? AttributeText(*active, "Edit") : "";
        if (throws) throw KException(KString("refused"));
        return accept;
    }
    void AfterRandomPreset() override { ++afterRandom; }

    std::string shared;
    std::string activeMark;
    bool markedAsPreset = false;
    bool accept = true;
    bool throws = false;
    int loads = 0;
    int afterRandom = 0;
};

class Events : public KEventReceiver {
public:
    explicit Events(KPresetManager& m) {
        m.OnPresetLoaded.AddHandler(this, &Events::Loaded);
        m.OnRandomized.AddHandler(this, &Events::Randomized);
    }
    int32_t Loaded(const KEventPayload&) { return ++loaded; }
    int32_t Randomized(const KEventPayload&) { return ++randomized; }
    int loaded = 0;
    int randomized = 0;
};

std::string PresetFile(DataHome& home, const char* type) { return home.Vendor() + "/" + type + ".presets"; }

}  // namespace

TEST(KPresetManager, BindingIgnoresLetterCaseAndANewTypeForgetsTheTree) {
    RecordingTarget target;
    KPresetManager m;
    EXPECT_FALSE(m.IsBound());
    m.SetTarget(&target, KString("KADSR"));
    LoadQuoted(m.PresetTree(), "<KADSRpresets><preset name='a'/></KADSRpresets>");
    m.SetTarget(&target, KString("kadsr"));
    EXPECT_EQ(m.PresetTree().GetChildCount(), 1);
    m.SetTarget(&target, KString("kenvelope"));
    EXPECT_EQ(m.PresetTree().GetChildCount(), 0);
    EXPECT_EQ(m.GetPresetFileName().ToUtf8(), "kenvelope.presets");
    EXPECT_EQ(m.GetLegacyFileName().ToUtf8(), "kenvelopepresets.xml");
    m.SetTarget(&target, KString("kenvelope"), KString("/some/where\\My.presets"));
    EXPECT_EQ(m.GetPresetFileName().ToUtf8(), "My.presets");
    EXPECT_EQ(m.GetLegacyFilePath().ToUtf8(), "");
}

TEST(KPresetManager, AFirstSaveCreatesTheFileAndAnotherManagerSeesEveryChange) {
    DataHome home;
    RecordingTarget target;
    KPresetManager first;
    first.SetTarget(&target, KString("KADSR"));
    first.LoadXML();
    EXPECT_EQ(first.PresetTree().GetName().ToUtf8(), "KADSRpresets");
    EXPECT_EQ(first.GetFileSizeStamp(), -1);
    ASSERT_TRUE(first.CreatePreset(KString("Soft")));
    const std::string bytes = home.Read(PresetFile(home, "KADSR"));
    ASSERT_FALSE(bytes.empty());

    KPresetManager second;
    second.SetTarget(&target, KString("KADSR"));
    second.LoadXML();
    ASSERT_EQ(second.PresetTree().GetChildCount(), 1);
    EXPECT_EQ(AttributeText(*second.PresetTree().GetFirstChild(), "compressed"), "1");
    target.setting = "two";
    ASSERT_TRUE(first.CreatePreset(KString("Hard")));
    second.LoadXML();
    EXPECT_EQ(second.PresetTree().GetChildCount(), 2);
    // An unchanged file is not read again: a change made only in memory stays.
    second.PresetTree().AddSubItem(KString("preset"));
    second.LoadXML();
    EXPECT_EQ(second.PresetTree().GetChildCount(), 3);
}

TEST(KPresetManager, AMissingFileFallsBackToTheLegacyThenTheAllUsersFile) {
    DataHome home;
    RecordingTarget target;
    KPresetManager m;
    m.SetTarget(&target, KString("kcolor"));
    home.Write(m.GetPresetFilePath(true).ToUtf8(),
               R"(<kcolorpresets><preset name="shared" Setting="s"/></kcolorpresets>)");
    m.LoadXML();
    ASSERT_EQ(m.PresetTree().GetChildCount(), 1);
    EXPECT_EQ(AttributeText(*m.PresetTree().GetFirstChild(), "name"), "shared");
    home.Write(m.GetLegacyFilePath().ToUtf8(), R"(<old><preset name="legacy" Setting="l"/></old>)");
    m.ReloadXML();  // no preset file: reading it fails and the tree is empty
    m.LoadXML();
    ASSERT_EQ(m.PresetTree().GetChildCount(), 1);
    EXPECT_EQ(AttributeText(*m.PresetTree().GetFirstChild(), "name"), "legacy");
    EXPECT_EQ(m.PresetTree().GetName().ToUtf8(), "kcolorpresets");
    // Neither fallback is written back as the user's file.
    EXPECT_FALSE(std::filesystem::exists(m.GetPresetFilePath(false).ToUtf8()));
}

TEST(KPresetManager, AnUnreadablePresetFileIsNeverReplaced) {
    DataHome home;
    RecordingTarget target;
    KPresetManager m;
    m.SetTarget(&target, KString("KADSR"));
    const std::string path = PresetFile(home, "KADSR");
    const std::string damaged = R"(<KADSRpresets><preset name="a")";
    home.Write(path, damaged);
    m.LoadXML();
    EXPECT_TRUE(m.IsFileUnreadable());
    EXPECT_THROW(m.CreatePreset(KString("New")), KException);
    EXPECT_EQ(home.Read(path), damaged);
    home.Write(path, "<KADSRpresets/>");
    m.LoadXML();
    EXPECT_TRUE(m.CreatePreset(KString("New")));
}

TEST(KPresetManager, LoadingAPresetMarksTheTreeAndGivesTheFolderValuesToACompactPreset) {
    RecordingTarget target;
    KPresetManager m;
    m.SetTarget(&target, KString("T"), KString("/nonexistent/T.presets"));
    Events events(m);
    LoadQuoted(m.PresetTree(),
               "<Tpresets><Directory Name='f' SharedAttribute0='fromFolder'><preset name='p' Setting='packed'/>"
               "</Directory><preset name='q' Setting='full'/></Tpresets>");
    KXmlNode& full = *m.PresetTree().GetFirstChild()->GetNextSibling();
    EXPECT_TRUE(m.LoadPresetNode(full));
    EXPECT_EQ(target.setting, "full");
    EXPECT_TRUE(target.markedAsPreset);
    EXPECT_EQ(m.PresetTree().GetFlags() & KXmlNode::kFlagPreset, 0);
    KPresetManager::CompressPresets(m.PresetTree());
    EXPECT_TRUE(m.LoadPresetNode(*m.PresetTree().GetFirstChild()->GetFirstChild()));
    EXPECT_EQ(target.setting, "packed");
    EXPECT_EQ(target.shared, "fromFolder");
    EXPECT_EQ(events.loaded, 2);
    target.throws = true;
    EXPECT_FALSE(m.LoadPresetNode(full));
    EXPECT_EQ(events.loaded, 2);
}

TEST(KPresetManager, NextAndPreviousWalkTheBrowsingListCyclically) {
    RecordingTarget target;
    KPresetManager m;
    m.SetTarget(&target, KString("T"), KString("/nonexistent/T.presets"));
    LoadQuoted(m.PresetTree(),
               "<Tpresets><preset name='a' Setting='1'/><Directory Name='d'><preset name='b' Setting='2'/>"
               "</Directory><preset name='c' Setting='3'/></Tpresets>");
    // The browsing list is a, c, d~b.
    struct Step {
        int32_t step;
        const char* path;
    };
    m.CurrentPreset() = KCurrentPreset{};
    for (const Step& s : {Step{-1, "c"}, Step{+1, "d~b"}, Step{+1, "a"}, Step{-1, "d~b"}, Step{+5, "c"}}) {
        ASSERT_TRUE(m.LoadNextPreset(s.step));
        EXPECT_EQ(m.CurrentPreset().identifier.ToUtf8(), s.path);
    }
    EXPECT_EQ(m.CurrentPreset().name.ToUtf8(), "c");
    EXPECT_EQ(target.setting, "3");
    KPresetManager empty;
    empty.SetTarget(&target, KString("T"), KString("/nonexistent/T.presets"));
    EXPECT_FALSE(empty.LoadNextPreset(1));
}

TEST(KPresetManager, TheRandomizerMergesIntoABaseAndAlwaysClearsTheCurrentPreset) {
    RecordingTarget target;
    KPresetManager m;
    m.SetTarget(&target, KString("T"), KString("/nonexistent/T.presets"));
    Events events(m);
    struct Case {
        const char* tree;
        int32_t result;
        int loads;
        int afterRandom;
        const char* shared;
    };
    const Case cases[] = {
        {"<Tpresets/>", 0, 0, 1, ""},
        {"<Tpresets><preset name='only'/></Tpresets>", 1, 0, 1, ""},
        {"<Tpresets><preset name='a'/><preset name='b'/><preset name='c'/></Tpresets>", 3, 1, 1, "<missing>"},
        // Only the multi set: always used, the count squared; the folder's
        // shared values come last.
        {"<Tpresets><Directory Name='Randomizer Multi' SharedAttribute0='multi'><preset name='a'/>"
         "<preset name='b'/></Directory><preset name='x'/></Tpresets>",
         4, 1, 1, "multi"},
        // A sub-folder that forbids post-processing, chosen by weight.
        {"<Tpresets><Directory Name='Randomizer'><Directory Name='never' Probability='0'><preset name='n1'/>"
         "<preset name='n2'/></Directory><Directory Name='always' AllowPostProcessing='0' Merge='0'>"
         "<preset name='a1'/><preset name='a2'/></Directory></Directory></Tpresets>",
         2, 1, 0, "<missing>"},
    };
    for (const Case& c : cases) {
        SharedRandom::SetState(12345);
        LoadQuoted(m.PresetTree(), c.tree);
        m.CurrentPreset().identifier = KString("stale");
        const int loadsBefore = target.loads;
        const int afterBefore = target.afterRandom;
        const int randomizedBefore = events.randomized;
        target.shared = "<missing>";
        EXPECT_EQ(m.Randomize(), c.result) << c.tree;
        EXPECT_EQ(target.loads - loadsBefore, c.loads) << c.tree;
        EXPECT_EQ(target.afterRandom - afterBefore, c.afterRandom) << c.tree;
        EXPECT_EQ(events.randomized - randomizedBefore, 1);
        EXPECT_EQ(m.CurrentPreset().identifier.ToUtf8(), "");
        if (c.loads != 0) {
            EXPECT_EQ(target.activeMark, "1") << c.tree;
            EXPECT_EQ(target.shared, c.shared) << c.tree;
        }
    }
    // A declined result is reported as nothing loaded.
    target.accept = false;
    LoadQuoted(m.PresetTree(), "<Tpresets><preset name='a'/><preset name='b'/></Tpresets>");
    EXPECT_EQ(m.Randomize(), 0);
}
