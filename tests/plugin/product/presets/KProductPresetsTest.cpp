// The product's own presets on disk under a temporary home: where each
// group's folder lies, what a ".preset" file holds, saving, loading and
// applying it, refused names, stepping and the randomizer.
#include "core/errors/KException.h"
#include "io/xml/KXmlNode.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KFactoryPresets.h"
#include "plugin/product/presets/KProductPresets.h"
#include "support/DataHome.h"
#include "support/PassThroughPlugin.h"
#include "support/ProductHost.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

using xmltest::AttributeText;

namespace {

namespace fs = std::filesystem;

KString K(const char* text) { return KString::FromUtf8(text); }

struct ProductPresets : ::testing::Test {
    ProductPresets() {
        // Two further groups, as "presetid" elements would give them.
        d().AddPresetGroup(KString("Drums"));
        d().PresetGroups()[1].multis = {2, 4};
        d().AddPresetGroup(KString("Lead Synth-2"));
    }
    KPluginDefinition& d() { return product.plugin->Definition(); }
    CustomPlugin& plugin() { return *product.plugin; }
    double Value(int32_t i) {
        return product.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
    }
    std::string Root() { return home.Vendor() + "/Documents/Tarnwick/Vexholt"; }
    void Save(const char* folder, const char* name, const char* group = "") {
        SavePresetFile(plugin(), K(folder), K(name), K(group));
    }
    void Load(const char* folder, const char* name, const char* group = "") {
        const int32_t index = d().FindPresetIndex(K(group));
        d().GetCurrentPresetFolder(index) = K(folder);
        d().GetCurrentPresetName(index) = K(name);
        LoadPresetFile(plugin(), K(group));
    }
    std::string Current(const char* group = "") {
        const int32_t index = d().FindPresetIndex(K(group));
        const std::string folder = d().GetCurrentPresetFolder(index).ToUtf8();
        return (folder.empty() ? "" : folder + "/") + d().GetCurrentPresetName(index).ToUtf8();
    }

    DataHome home;
    testsupport::ProductHost product;
};

TEST_F(ProductPresets, EachGroupHasItsFolderBelowTheVendorAndPlugInFolders) {
    KVariant company, name;
    company.SetText(KString(" My Company"));
    name.SetText(KString("Demo"));
    d().Root().SetAttribute(KXmlName("company"), company);
    d().Root().SetAttribute(KXmlName("name"), name);
    const std::string root = home.Vendor() + "/Documents/MyCompany/Demo";
    // What was installed for every user comes into the user's folder on the
    // first call only.
    home.Write(home.Vendor() + "/../../shared/Tarnwick/Documents/MyCompany/Demo/@Drums/Kick.preset", "<preset/>");
    EXPECT_EQ(GetPresetFolder(plugin(), KString(), false).ToUtf8(), root);
    EXPECT_EQ(GetPresetFolder(plugin(), KString("drums"), false).ToUtf8(), root + "/@Drums");
    EXPECT_TRUE(fs::is_directory(root + "/@Drums"));
    EXPECT_TRUE(fs::exists(root + "/@Drums/Kick.preset"));
    fs::remove(root + "/@Drums/Kick.preset");
    GetPresetFolder(plugin(), KString(), false);
    EXPECT_FALSE(fs::exists(root + "/@Drums/Kick.preset"));
    EXPECT_THROW(GetPresetFolder(plugin(), KString("Bass"), false), KException);
}

TEST_F(ProductPresets, AUsersFirstStartGetsTheFactoryPresetsBesideNeverOverWhatIsThere) {
    plugin().SetFactoryPresets(&kProductFactoryPresets);
    ASSERT_GE(kProductFactoryPresets.count, 12u);
    const KFactoryPreset& first = kProductFactoryPresets.presets[0];
    const std::string shared = home.Vendor() + "/../../shared/Tarnwick/Documents/Tarnwick/Vexholt/";
    // Installed for every user under a factory preset's name: that one wins.
    home.Write(shared + first.name + ".preset", "<preset 1=\"0.125\"/>");
    GetPresetFolder(plugin(), KString(), false);
    std::string text;
    for (size_t i = 0; i < kProductFactoryPresets.count; ++i) {
        const KFactoryPreset& p = kProductFactoryPresets.presets[i];
        std::ifstream in(Root() + "/" + p.name + ".preset", std::ios::binary);
        ASSERT_TRUE(in) << p.name;
        text.assign(std::istreambuf_iterator<char>(in), {});
        if (i == 0)
            EXPECT_EQ(text, "<preset 1=\"0.125\"/>");
        else
            EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(p.data), p.size)) << p.name;
    }
    // Only groups of the main presets get them.
    EXPECT_TRUE(fs::is_empty(GetPresetFolder(plugin(), KString("Drums"), false).ToUtf8()));

    // A user's own preset under a factory name, and one deleted: a folder
    // that is there is never filled again.
    home.Write(Root() + "/" + kProductFactoryPresets.presets[1].name + ".preset", "<preset 2=\"1\"/>");
    fs::remove(Root() + "/" + kProductFactoryPresets.presets[2].name + ".preset");
    GetPresetFolder(plugin(), KString(), false);
    std::ifstream in(Root() + "/" + kProductFactoryPresets.presets[1].name + ".preset", std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text, "<preset 2=\"1\"/>");
    EXPECT_FALSE(fs::exists(Root() + "/" + kProductFactoryPresets.presets[2].name + ".preset"));
}

TEST_F(ProductPresets, EachFactoryPresetLoadsAndSetsEveryMainSetting) {
    plugin().SetFactoryPresets(&kProductFactoryPresets);
    const int32_t settings = d().GetPublicMultiCount();
    std::vector<std::vector<double>> seen;
    for (size_t i = 0; i < kProductFactoryPresets.count; ++i) {
        const KFactoryPreset& p = kProductFactoryPresets.presets[i];
        SCOPED_TRACE(p.name);
        Load("", p.name);
        EXPECT_EQ(Current(), p.name);
        // Every setting is written, so nothing is left to a default.
        KXmlNode tree;
        tree.LoadFile(KString::FromUtf8(Root() + "/" + p.name + ".preset"));
        for (int32_t k = 1; k <= settings; ++k)
            EXPECT_TRUE(tree.HasAttribute(KXmlName(KString::FromInteger(k)))) << "no value for " << k;
        std::vector<double> values;
        for (int32_t k = 0; k < settings; ++k) values.push_back(Value(k));
        for (const std::vector<double>& other : seen) EXPECT_NE(values, other) << "the same as another preset";
        seen.push_back(values);
    }
}

TEST_F(ProductPresets, AGroupZeroPresetHoldsTheValuesAndTheOtherGroupsCurrentPresets) {
    // (multiparameter, value set, text written)
    const struct {
        int32_t index;
        double value;
        const char* text;
    } values[] = {{0, 0.25, "0.25"}, {1, 1.0 / 3.0, "0.3333333333"}, {2, 1e-5, "1e-05"}, {3, 0.0, "0"}};
    for (const auto& v : values) product.SetMulti(v.index, v.value);
    // Five entries: 0.3 lies nearest to the step 0.25.
    plugin().MultiParameters().GetMultiParameter(4)->StepCount().Value().Set(5);
    product.SetMulti(4, 0.3);
    d().PresetGroups()[1].folderA = KString("Acoustic");
    d().PresetGroups()[1].presetA = KString("Room");

    Save("Pads", "Soft");
    EXPECT_EQ(Current(), "Pads/Soft");
    KXmlNode file;
    file.LoadFile(KString::FromUtf8(Root() + "/Pads/Soft.preset"));
    EXPECT_EQ(file.GetName().ToUtf8(), "preset");
    for (const auto& v : values) EXPECT_EQ(AttributeText(file, std::to_string(v.index + 1).c_str()), v.text);
    EXPECT_EQ(AttributeText(file, "5"), "0.25");
    EXPECT_EQ(file.Attributes().Count(), 17);
    KXmlNode* presets = file.FindSubItem(KString("Presets"));
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->GetChildCount(), 2);
    KXmlNode* drums = presets->GetFirstChild();
    EXPECT_EQ(drums->GetName().ToUtf8(), "Drums");
    KString folder;
    drums->Value().GetText(folder);
    EXPECT_EQ(folder.ToUtf8(), "Acoustic");
    EXPECT_EQ(AttributeText(*drums, "name"), "Room");
    EXPECT_EQ(drums->GetNextSibling()->GetName().ToUtf8(), "LeadSynth2");

    // Loading it back sets every value and the groups' current presets, and
    // the active slot takes the loaded values.
    for (int32_t i = 0; i < 4; ++i) product.SetMulti(i, 0.6);
    d().PresetGroups()[1].presetA = KString("Other");
    Load("Pads", "Soft");
    for (const auto& v : values) EXPECT_NEAR(Value(v.index), v.value, 1e-10) << v.index;
    EXPECT_NEAR(d().Values(KPluginDefinition::Slot::A)[1], 1.0 / 3.0, 1e-10);
    EXPECT_EQ(Current("Drums"), "Acoustic/Room");
    EXPECT_EQ(Current("Lead Synth-2"), "INIT");
}

TEST_F(ProductPresets, MissingOrRefusedTextsInAPresetNameNoPresetAndMissingValuesTakeTheirDefaults) {
    const double defaultX = plugin().MultiParameters().GetMultiParameter(0)->Value().DoubleValue().GetDefault();
    fs::create_directories(Root());
    home.Write(Root() + "/Bare.preset",
               "<preset 2=\"0.5\"><Presets><Drums name=\"..\">x</Drums>"
               "<LeadSynth2 name=\"ok\">../../etc</LeadSynth2></Presets></preset>");
    d().PresetGroups()[1].presetA = KString("Room");
    product.SetMulti(0, 0.9);
    Load("", "Bare");
    EXPECT_NEAR(Value(0), defaultX, 1e-12);
    EXPECT_NEAR(Value(1), 0.5, 1e-12);
    EXPECT_EQ(Current("Drums"), "INIT");
    EXPECT_EQ(Current("Lead Synth-2"), "INIT");
}

TEST_F(ProductPresets, AGroupPresetCoversOnlyItsMultiparameters) {
    product.SetMulti(2, 0.125);
    product.SetMulti(4, 0.5);
    product.SetMulti(0, 0.75);
    Save("", "Kick", "Drums");
    KXmlNode file;
    file.LoadFile(KString::FromUtf8(Root() + "/@Drums/Kick.preset"));
    EXPECT_EQ(file.Attributes().Count(), 2);
    EXPECT_EQ(AttributeText(file, "3"), "0.125");
    EXPECT_EQ(file.GetChildCount(), 0);
    product.SetMulti(2, 0.9);
    product.SetMulti(0, 0.1);
    Load("", "Kick", "Drums");
    EXPECT_NEAR(Value(2), 0.125, 1e-12);
    EXPECT_NEAR(Value(0), 0.1, 1e-12);
}

TEST_F(ProductPresets, NamesAndFoldersThatCouldLeaveTheGroupFolderAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},       {"", ".."},    {"", "a/b"},   {"", "a\\b"},   {"", "x\x01"},
        {"", "C:x"},    {"../x", "n"}, {"/abs", "n"}, {"C:/x", "n"},  {"a/../b", "n"},
        {"a\x07", "n"}, {"a//b", "n"}, {"..", "n"},   {"a\\..", "n"}, {".", "n"},
    };
    for (const auto& [folder, name] : cases) {
        EXPECT_THROW(Save(folder, name), KException) << folder << " | " << name;
        EXPECT_THROW(Load(folder, name), KException) << folder << " | " << name;
    }
    std::vector<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(home.Vendor() + "/.."))
        if (e.is_regular_file()) written.push_back(e.path().string());
    EXPECT_TRUE(written.empty()) << written.front();
}

TEST_F(ProductPresets, StepsInNaturalOrderWithSubfoldersLastAndWraps) {
    const char* files[][2] = {{"", "b"}, {"", "a10"}, {"", "a9"}, {"Sub", "x"}};
    for (size_t i = 0; i < 4; ++i) {
        product.SetMulti(0, 0.1 * static_cast<double>(i + 1));
        Save(files[i][0], files[i][1]);
    }
    // Other groups' folders, and names holding "@", are not group 0's.
    Save("", "k@", "");
    Save("", "Kick", "Drums");
    const auto step = [&](int32_t by) {
        StepPreset(plugin(), by, KString());
        return Current();
    };
    Load("", "b");
    EXPECT_EQ(step(+1), "Sub/x");
    EXPECT_NEAR(Value(0), 0.4, 1e-12);
    EXPECT_EQ(step(+1), "a9");
    EXPECT_EQ(step(-1), "Sub/x");
    EXPECT_EQ(step(+1), "a9");
    EXPECT_EQ(step(+1), "a10");
    EXPECT_EQ(step(+1), "b");
    // A current preset that is not there starts from the first.
    d().GetCurrentPresetName(0) = KString("INIT");
    d().GetCurrentPresetFolder(0) = KString();
    EXPECT_EQ(step(-1), "a9");

    // A group steps through its own folder only.
    StepPreset(plugin(), +1, KString("Drums"));
    EXPECT_EQ(Current("Drums"), "Kick");
    // An empty group folder changes nothing.
    StepPreset(plugin(), +1, KString("Lead Synth-2"));
    EXPECT_EQ(Current("Lead Synth-2"), "INIT");
}

TEST(ComparePresetPaths, TopLevelFirstThenNaturalOrder) {
    const std::pair<const char*, const char*> ordered[] = {{"a9", "a10"},       {"b", "A/a"},      {"a10", "b"},
                                                           {"Sub/x", "Sub2/a"}, {"A/b2", "A/b10"}, {"z", "a/b/c"}};
    for (const auto& [a, b] : ordered) {
        EXPECT_LT(ComparePresetPaths(K(a), K(b)), 0) << a << " " << b;
        EXPECT_GT(ComparePresetPaths(K(b), K(a)), 0) << a << " " << b;
    }
    EXPECT_EQ(ComparePresetPaths(KString("x"), KString("x")), 0);
}

TEST_F(ProductPresets, RandomizeWithVaryMovesEachValueByAtMostATenth) {
    for (int32_t i = 0; i < 17; ++i) product.SetMulti(i, 0.5);
    std::vector<double> before;
    for (int32_t i = 0; i < 17; ++i) before.push_back(Value(i));
    RandomizePresetGroup(plugin(), KString(), true);
    int32_t moved = 0;
    for (int32_t i = 0; i < 17; ++i) {
        EXPECT_LE(std::fabs(Value(i) - before[static_cast<size_t>(i)]), 0.1 + 1e-12) << i;
        moved += Value(i) != before[static_cast<size_t>(i)] ? 1 : 0;
    }
    EXPECT_GT(moved, 0);
    // A group moves only its own.
    for (int32_t i = 0; i < 17; ++i) before[static_cast<size_t>(i)] = Value(i);
    RandomizePresetGroup(plugin(), KString("Drums"), false);
    for (int32_t i : {0, 1, 3, 5, 6}) EXPECT_EQ(Value(i), before[static_cast<size_t>(i)]) << i;
}

// The host hears every value the randomizer moved: each public row's last
// report is the plug-in's value, inside an edit bracket that is closed again.
TEST_F(ProductPresets, RandomizeReportsEveryMovedValueToTheHost) {
    product.host->edits.clear();
    std::vector<double> before;
    for (int32_t i = 0; i < 17; ++i) before.push_back(Value(i));
    RandomizePresetGroup(plugin(), KString(), false);
    std::vector<double> heard(before);
    std::vector<int32_t> open(17, 0);
    for (const auto& e : product.host->edits) {
        if (e.index < 0 || e.index >= 17) continue;
        using Kind = testsupport::TestHostAdapter::EditKind;
        if (e.kind == Kind::Perform || e.kind == Kind::HostValue) heard[static_cast<size_t>(e.index)] = e.value;
        if (e.kind == Kind::Begin) ++open[static_cast<size_t>(e.index)];
        if (e.kind == Kind::End) --open[static_cast<size_t>(e.index)];
    }
    int32_t moved = 0;
    for (int32_t i = 0; i < 17; ++i) {
        const double now = plugin().GetHostRow(i)->GetParameter().GetNormalizedValue();
        moved += std::fabs(now - before[static_cast<size_t>(i)]) > 1e-9 ? 1 : 0;
        EXPECT_NEAR(heard[static_cast<size_t>(i)], now, 1e-12) << i;
        EXPECT_EQ(open[static_cast<size_t>(i)], 0) << i;
    }
    EXPECT_GT(moved, 3);
}

// A stored module whose load asks, from a second thread, for the product's
// block locks the way the audio thread does: while a preset applies, the try
// fails at once instead of waiting.
class BlockLockProbe : public testsupport::PassThroughPlugin {
public:
    explicit BlockLockProbe(CustomPlugin& owner) : owner_(owner) {}
    void Store(KXmlNode&, const KStoreContext& context) override {
        if (context.IsStoring()) return;
        answer = std::async(std::launch::async, [this] {
            const bool entered = owner_.EnterBlockLocks();
            if (entered) owner_.LeaveBlockLocks();
            return entered;
        });
        answered = answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    }
    std::future<bool> answer;
    bool answered = false;

private:
    CustomPlugin& owner_;
};

TEST_F(ProductPresets, APresetAppliesUnderTheBlockLocksAndTheAudioThreadDoesNotWait) {
    BlockLockProbe probe(plugin());
    d().StoreModules().push_back({KString("Probe"), &probe, true});
    Save("", "One");
    Load("", "One");
    ASSERT_TRUE(probe.answered);
    EXPECT_FALSE(probe.answer.get());
    d().StoreModules().pop_back();
}

}  // namespace
