// The product's own state in the host state: what a fresh instance writes,
// what a load restores, and how hostile chunk values are turned away.
#include "plugin/product/state/KProductStateStore.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using xmltest::AttributeText;
using Slot = KPluginDefinition::Slot;

namespace {

constexpr int32_t kPublic = 17;

// Public multiparameters as plain values in 0 .. 1, with distinct defaults.
class FakeHost final : public KProductStateHost {
public:
    FakeHost() {
        for (int32_t i = 0; i < kPublic; ++i) {
            defaults.push_back(0.05 * i);
            values.push_back(0.05 * i);
        }
    }
    bool GetBypass() const override { return bypass; }
    void SetBypass(bool on) override { bypass = on; }
    void ApplyOversamplingChoice(int32_t exponent) override { appliedOversampling = exponent; }
    void GetEditorSize(int32_t& w, int32_t& h) const override { w = width, h = height; }
    void SetEditorSize(int32_t w, int32_t h) override { width = w, height = h; }
    double GetMultiValue(int32_t i) const override { return values.at(static_cast<size_t>(i)); }
    double GetMultiDefault(int32_t i) const override { return defaults.at(static_cast<size_t>(i)); }
    double GetMultiMin(int32_t) const override { return 0.0; }
    double GetMultiMax(int32_t) const override { return 1.0; }
    bool IsMultiRestoredBySlots(int32_t i) const override { return i != unstorable; }
    void ApplyMultiValue(int32_t i, double v) override {
        if (i == throwAt) throw KException(KString("stop"));
        values.at(static_cast<size_t>(i)) = v;
    }

    bool bypass = false;
    int32_t appliedOversampling = -1;
    int32_t width = 0, height = 0;
    std::vector<double> values, defaults;
    int32_t unstorable = -1;
    int32_t throwAt = -1;
};

struct ProductState : ::testing::Test {
    KPluginDefinition definition;
    FakeHost host;

    void Define(const char* extra = "") {
        xmltest::ParseText(definition.Root(), std::string("<plugin publicmulti=\"17\" ") + extra + "/>");
        definition.ApplyOptions();
    }
    KXmlNode& Save() {
        saved.Clear();
        StoreProductState(definition, host, saved, KStoreContext{1});
        return saved;
    }
    KXmlNode saved{KString("Vexholtsettings")};
    void Load(const std::string& xml) {
        KXmlNode node;
        xmltest::ParseText(node, xml);
        StoreProductState(definition, host, node, KStoreContext{0});
    }
    static std::vector<double> Slot(const KXmlNode& node, const char* name) {
        const KXmlNode* e = node.FindSubItem(KString::FromLatin1(name));
        std::vector<double> out(kPublic * 2, -1.0);
        if (e == nullptr) return {};
        const int64_t n = e->GetValueData(out.data(), static_cast<int64_t>(out.size() * 8), false, 1);
        out.resize(static_cast<size_t>(n / 8));
        return out;
    }
};

}  // namespace

TEST_F(ProductState, AFreshInstanceWritesOnlyWhatDiffers) {
    Define();
    const KXmlNode& node = Save();
    for (const char* absent : {"Bypass", "Oversampling", "AB", "PresetFolderA", "PresetFolderB"})
        EXPECT_EQ(AttributeText(node, absent), "<missing>") << absent;
    EXPECT_EQ(AttributeText(node, "EditorSize2"), "0,0");
    EXPECT_EQ(AttributeText(node, "PresetNameA"), "INIT");
    EXPECT_EQ(AttributeText(node, "PresetNameB"), "INIT");
    EXPECT_EQ(node.Attributes().Count(), 3);
    const auto a = Slot(node, "a");
    ASSERT_EQ(a.size() * 8, 136u);
    EXPECT_EQ(a, Slot(node, "b"));
    EXPECT_EQ(a, host.values);
    EXPECT_TRUE(definition.IsOtherSlotFilled());
}

TEST_F(ProductState, NotResizableWritesNoEditorSize) {
    Define("resizable=\"0\"");
    EXPECT_EQ(AttributeText(Save(), "EditorSize2"), "<missing>");
}

TEST_F(ProductState, RoundTripRestoresEverySetting) {
    Define();
    host.bypass = true;
    host.width = 1200, host.height = 800;
    definition.Oversampling().Set(2);
    definition.SetActiveSlot(Slot::B);
    definition.PresetGroups()[0].folderA = KString("Factory/Drums");
    definition.PresetGroups()[0].presetB = KString("Glue");
    host.values[3] = 0.75;
    Save();
    EXPECT_EQ(AttributeText(saved, "AB"), "1");
    EXPECT_EQ(AttributeText(saved, "Oversampling"), "2");
    EXPECT_EQ(AttributeText(saved, "EditorSize2"), "1200,800");

    KPluginDefinition fresh;
    xmltest::ParseText(fresh.Root(), "<plugin publicmulti=\"17\"/>");
    fresh.ApplyOptions();
    FakeHost other;
    StoreProductState(fresh, other, saved, KStoreContext{0});
    EXPECT_TRUE(other.bypass);
    EXPECT_EQ(other.appliedOversampling, 2);
    EXPECT_EQ(other.width, 1200);
    EXPECT_EQ(other.height, 800);
    EXPECT_EQ(fresh.GetActiveSlot(), Slot::B);
    EXPECT_EQ(fresh.SwitchB().Get(), 1);
    EXPECT_EQ(fresh.SwitchA().Get(), 0);
    EXPECT_EQ(fresh.PresetGroups()[0].folderA.ToUtf8(), "Factory/Drums");
    EXPECT_EQ(fresh.PresetGroups()[0].presetB.ToUtf8(), "Glue");
    EXPECT_EQ(other.values, host.values);
    EXPECT_EQ(fresh.Values(Slot::A), definition.Values(Slot::A));
    EXPECT_EQ(fresh.Values(Slot::B), definition.Values(Slot::B));
}

TEST_F(ProductState, MissingKeysTakeTheirAbsentValues) {
    Define();
    definition.SetActiveSlot(Slot::B);
    host.width = 5, host.height = 6;
    Load("<s PresetNameA=\"X\"/>");
    EXPECT_EQ(definition.GetActiveSlot(), Slot::A);
    EXPECT_EQ(definition.PresetGroups()[0].presetA.ToUtf8(), "X");
    EXPECT_TRUE(definition.PresetGroups()[0].presetB.IsEmpty());
    EXPECT_EQ(host.width, 5);               // no "EditorSize2": the size stays
    EXPECT_EQ(host.values, host.defaults);  // no slot data: the defaults
}

TEST_F(ProductState, EditorSizeInEitherForm) {
    Define();
    const std::tuple<const char*, int32_t, int32_t> cases[] = {
        {"1200,800", 1200, 800}, {"1200;800", 1200, 800}, {"none", 0, 0}, {"640", 640, 0}};
    for (const auto& [text, w, h] : cases) {
        Load(std::string("<s EditorSize2=\"") + text + "\"/>");
        EXPECT_EQ(host.width, w) << text;
        EXPECT_EQ(host.height, h) << text;
    }
}

TEST_F(ProductState, WithoutPresetFoldersNoFolderIsWrittenOrRead) {
    Define("presetfolders=\"0\"");
    definition.PresetGroups()[0].folderA = KString("Mine");
    EXPECT_EQ(AttributeText(Save(), "PresetFolderA"), "<missing>");
    Load("<s PresetFolderA=\"Other\"/>");
    EXPECT_EQ(definition.PresetGroups()[0].folderA.ToUtf8(), "Mine");
}

TEST_F(ProductState, ChunkFoldersAndNamesOnlyInsideThePresetFolder) {
    Define();
    struct Case {
        const char* text;
        bool folder;
        bool name;
    };
    const Case cases[] = {
        {"Drums", true, true},
        {"Factory/Drums", true, false},
        {"Factory\\Drums\\", true, false},
        {"/etc", false, false},
        {"\\\\server\\share", false, false},
        {"C:\\Users", false, false},
        {"../../.ssh", false, false},
        {"a/../b", false, false},
        {"a/./b", false, false},
        {"a//b", false, false},
        {"..", false, false},
        {"Drums..", true, true},
        {"Tab\tName", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRelativePresetFolder(KString::FromUtf8(c.text)), c.folder) << c.text;
        EXPECT_EQ(IsPresetName(KString::FromUtf8(c.text)), c.name) << c.text;
        KXmlNode node;
        node.SetAttribute(KXmlName("PresetFolderB"), xmltest::Text(c.text));
        node.SetAttribute(KXmlName("PresetNameA"), xmltest::Text(c.text));
        StoreProductState(definition, host, node, KStoreContext{0});
        EXPECT_EQ(definition.PresetGroups()[0].folderB.ToUtf8(), c.folder ? c.text : "") << c.text;
        EXPECT_EQ(definition.PresetGroups()[0].presetA.ToUtf8(), c.name ? c.text : "") << c.text;
    }
}

TEST_F(ProductState, InvalidOrMissingSlotValuesTakeTheDefaults) {
    Define();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Five values only: NaN, infinity, out of range both ways, one good.
    const std::vector<double> stored = {nan, -inf, 1.5, -0.25, 0.625};
    KXmlNode node;
    node.AddSubItem(KString("a"))->SetValueData(stored.data(), 40, false);
    StoreProductState(definition, host, node, KStoreContext{0});
    const auto& a = definition.Values(Slot::A);
    for (int32_t i = 0; i < kPublic; ++i) {
        const double expected = i == 4 ? 0.625 : host.defaults[static_cast<size_t>(i)];
        EXPECT_EQ(a[static_cast<size_t>(i)], expected) << i;
        EXPECT_EQ(host.values[static_cast<size_t>(i)], expected) << i;
    }
}

TEST_F(ProductState, UnstorableMultiparametersKeepTheirValue) {
    Define();
    host.unstorable = 2;
    host.values[2] = 0.9;
    Load("<s/>");
    EXPECT_EQ(host.values[2], 0.9);
    EXPECT_EQ(host.values[3], host.defaults[3]);
}

TEST_F(ProductState, AnExceptionEndsTheLoadWhereItStands) {
    Define();
    host.throwAt = 5;
    Load("<s AB=\"1\"/>");
    EXPECT_EQ(definition.GetActiveSlot(), Slot::B);
    EXPECT_EQ(host.values[4], host.defaults[4]);
    EXPECT_FALSE(definition.IsOtherSlotFilled());
}
