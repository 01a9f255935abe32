// The embedded definitions unpack to the documents the product is built
// from: the plug-in definition with its options and editor controls, the
// settings definition with the module chain, the four models and the
// multiparameters with their links.
#include "plugin/product/definition/KProductDefinitions.h"

#include "io/streams/KMemoryStream.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmltest::AttributeText;
using xmltest::Utf8;

namespace {

std::vector<KXmlNode*> Children(const KXmlNode& node, const char* name = nullptr) {
    std::vector<KXmlNode*> out;
    for (KXmlNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        if (name == nullptr || Utf8(c->GetName()) == name) out.push_back(c);
    }
    return out;
}

KXmlNode& Child(const KXmlNode& node, const char* name) {
    KXmlNode* c = node.FindSubItem(KString::FromLatin1(name));
    if (c == nullptr) throw std::runtime_error(std::string("no element ") + name);
    return *c;
}

int32_t IntAttribute(const KXmlNode& node, const char* name) {
    return node.GetRequiredAttribute(KXmlName(KString::FromLatin1(name))).GetInteger();
}

struct EmbeddedPluginDefinition : ::testing::Test {
    KXmlNode root;
    void SetUp() override { LoadEmbeddedDefinition(kProductPluginDefinition, root); }
};

struct EmbeddedSettingsDefinition : ::testing::Test {
    KXmlNode root;
    void SetUp() override { LoadEmbeddedDefinition(kProductSettingsDefinition, root); }
    KXmlNode& Order() { return *Children(Child(root, "Plugins"), "Plugin").at(1); }
    std::vector<KXmlNode*> Models() { return Children(Child(Child(Order(), "PluginSettings"), "Plugins"), "Plugin"); }
};

}  // namespace

TEST_F(EmbeddedPluginDefinition, RootCarriesTheProductOptionsAsNumbers) {
    EXPECT_EQ(Utf8(root.GetName()), "plugin");
    EXPECT_EQ(AttributeText(root, "name"), "Vexholt");
    EXPECT_EQ(AttributeText(root, "company"), "Tarnwick");
    EXPECT_EQ(AttributeText(root, "www").size(), 33u);
    EXPECT_EQ(AttributeText(root, "wwwhelp").size(), 47u);
    EXPECT_EQ(AttributeText(root, "email").size(), 18u);
    const std::pair<const char*, int32_t> numbers[] = {{"publicmulti", 17},
                                                       {"multi", 23},
                                                       {"mod", 0},
                                                       {"midi", 0},
                                                       {"sidechain", 0},
                                                       {"maxoversampling", 8},
                                                       {"smartinterpolation", 256},
                                                       {"presetfolders", 1},
                                                       {"VandrelAutomateFollowerEq", 1}};
    for (const auto& [key, value] : numbers) EXPECT_EQ(IntAttribute(root, key), value) << key;
    EXPECT_EQ(AttributeText(root, "color0"), "1E2227FF");
    EXPECT_EQ(AttributeText(root, "color3"), "4A9EFFFF");
    for (const char* absent : {"latencyreporting", "resetonpreset", "resizable", "CeilingParam"})
        EXPECT_EQ(AttributeText(root, absent), "<missing>") << absent;
}

// Each value control is followed by the value text that shows its value
// (the pad by two, X and Y).
TEST_F(EmbeddedPluginDefinition, EditorHasTheMenuAndFortySixControlsInOrder) {
    const auto all = Children(root);
    ASSERT_EQ(all.size(), 47u);
    EXPECT_EQ(Utf8(all[0]->GetName()), "menu");
    EXPECT_EQ(AttributeText(*all[0], "target"), "oversampling");
    const char* const targets[] = {"a",      "b",   "copyab", "presetprev", "presets", "presetnext",  "undo", "redo",
                                   "bypass", "www", "18",     "19",         "20",      "21",          "22",   "23",
                                   "14",     "15",  "16",     "17",         "1",       "1",           "2",    "8",
                                   "3",      "3",   "4",      "4",          "5",       "5",           "6",    "6",
                                   "7",      "7",   "9",      "9",          "10",      "10",          "11",   "11",
                                   "12",     "12",  "13",     "13",         "menu",    "oversampling"};
    const auto controls = Children(root, "control");
    ASSERT_EQ(controls.size(), 46u);
    for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(AttributeText(*controls[i], "target"), targets[i]) << i;
}

TEST_F(EmbeddedPluginDefinition, ControlDetailsTheEditorBuilderReads) {
    const auto controls = Children(root, "control");
    struct Row {
        size_t index;
        const char* key;
        const char* text;
    };
    const Row rows[] = {
        {4, "size", "334,42"},        {4, "font", "roboto"},    {4, "color", "2e4157"},        {10, "image", "meter"},
        {12, "image", "meterstress"}, {16, "type", "switch"},   {16, "image", "BypassStress"}, {20, "type", "xypad"},
        {20, "target2", "2"},         {20, "size", "494,494"},  {21, "type", "units"},         {21, "static", "1"},
        {23, "type", "order"},        {23, "pos", "420,730"},   {25, "type", "units"},         {25, "size", "190,32"},
        {26, "image", "knobwet"},     {42, "pos", "1139,1053"}, {43, "type", "units"}};
    for (const Row& r : rows) EXPECT_EQ(AttributeText(*controls[r.index], r.key), r.text) << r.index << r.key;
    // Image strips hold whole frames: heights of 570, 230, 114 and 64 rows.
    const std::pair<size_t, int32_t> heights[] = {{24, 570}, {26, 230}, {30, 114}, {34, 64}, {42, 64}};
    for (const auto& [i, h] : heights) EXPECT_EQ(IntAttribute(*controls[i], "height"), h) << i;
    for (size_t i = 10; i < 16; ++i) {
        EXPECT_EQ(IntAttribute(*controls[i], "count"), 32);
        EXPECT_EQ(IntAttribute(*controls[i], "autofillery"), i < 12 ? 1 : 2);
        EXPECT_EQ(IntAttribute(*controls[i], "hideonbypass"), 1);
    }
}

TEST_F(EmbeddedSettingsDefinition, RootAndChildrenInOrder) {
    EXPECT_EQ(Utf8(root.GetName()), "KXXXsettings");
    EXPECT_EQ(IntAttribute(root, "#"), 1);
    EXPECT_EQ(IntAttribute(root, "Version"), 983552);
    EXPECT_EQ(AttributeText(root, "EditorSize"), "1836,970");
    EXPECT_EQ(AttributeText(root, "CurrentPresetID"), "Vexholt");
    std::vector<std::string> names;
    for (KXmlNode* c : Children(root)) names.push_back(Utf8(c->GetName()));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Output1", "Plugins", "MultiParameters", "ActivePreset", "Arp", "Meters2"}));
}

TEST_F(EmbeddedSettingsDefinition, ModuleChainWithRouting) {
    const auto chain = Children(Child(root, "Plugins"), "Plugin");
    ASSERT_EQ(chain.size(), 4u);
    const char* const types[] = {"VolPan", "Order", "Ratio", "VolPan"};
    const char* const names[] = {"Volume & Panorama 2", "Order 1", "Ratio 1", "Volume & Panorama 1"};
    const int32_t ys[] = {0, 2, 4, 15};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(AttributeText(*chain[i], "Name"), types[i]);
        EXPECT_EQ(AttributeText(*chain[i], "FullName"), names[i]);
        EXPECT_EQ(IntAttribute(*chain[i], "Y"), ys[i]);
        EXPECT_EQ(IntAttribute(*chain[i], "BankCount"), 1);
        EXPECT_NE(chain[i]->FindSubItem(KString("Bank0")), nullptr);
    }
    const std::pair<const char*, int32_t> routing[] = {{"InputIndex0", 0}, {"InputIndex1", 3},  {"MaskIn", 9},
                                                       {"MaskOut", 2},     {"OutputIndex0", 1}, {"OutputIndex1", -1}};
    for (const auto& [key, value] : routing) EXPECT_EQ(IntAttribute(*chain[1], key), value) << key;
    EXPECT_EQ(IntAttribute(Child(*chain[2], "PluginSettings"), "Ratio"), 1);
    EXPECT_EQ(IntAttribute(Child(*chain[1], "PluginSettings"), "Order"), 5);
}

TEST_F(EmbeddedSettingsDefinition, FourModelsWithTheirSettings) {
    const auto models = Models();
    ASSERT_EQ(models.size(), 4u);
    const char* const names[] = {"Stress", "VariMu", "76", "DB160"};
    for (size_t i = 0; i < 4; ++i) {
        const KXmlNode& m = *models[i];
        EXPECT_EQ(AttributeText(m, "Name"), "Vandrel");
        EXPECT_EQ(AttributeText(m, "FullName"), names[i]);
        EXPECT_EQ(IntAttribute(m, "Renamed"), 1);
        const KXmlNode& settings = Child(m, "PluginSettings");
        EXPECT_GE(settings.Attributes().Count(), 15) << names[i];
        EXPECT_EQ(IntAttribute(settings, "#Follower1"), 1) << names[i];
        EXPECT_EQ(IntAttribute(settings, "#Processor1"), 1) << names[i];
    }
    EXPECT_EQ(AttributeText(Child(*models[0], "PluginSettings"), "#ReleaseMode1"), "Opto");
    EXPECT_DOUBLE_EQ(Child(*models[0], "PluginSettings").GetRequiredAttribute(KXmlName(KString("#Ratio1"))).GetDouble(),
                     3.61241525472);
}

TEST_F(EmbeddedSettingsDefinition, TwentyThreeMultiparametersAndTheirLinks) {
    const auto mps = Children(Child(root, "MultiParameters"));
    ASSERT_EQ(mps.size(), 23u);
    struct Row {
        const char* name;
        const char* mode;
        size_t links;
        const char* firstTarget;
    };
    // clang-format off
    const Row rows[] = {
        {"X", "Normal", 4, "MultiParameters - Param 2 - Parameter 1 Range"},
        {"Y", "Normal", 4, "Order 1 - Stress - General parameters - Dry/Wet"},
        {"Input gain", "Normal", 1, "Volume & Panorama 2 - Gain"},
        {"Dry/wet", "Normal", 1, "Ratio 1 - Ratio"},
        {"Output gain", "Normal", 1, "Volume & Panorama 1 - Gain"},
        {"Turbo", "Normal", 4, "MultiParameters - Param 2 - Parameter 1 Value"},
        {"Saturator", "Normal", 4, "Order 1 - Stress - Output saturator - Dry/Wet"},
        {"Order", "Normal", 1, "Order 1 - Order"},
        {"Link", "Normal", 4, "Order 1 - Stress - Follower 1 - Link channels"},
        {"Attack", "Normal", 4, "Order 1 - VariMu - Follower 1 - Attack"},
        {"Release", "Normal", 4, "Order 1 - Stress - Follower 1 - Release"},
        {"HP", "Normal", 4, "Order 1 - Stress - Eq - High-pass"},
        {"LP", "Normal", 4, "Order 1 - Stress - Eq - Low-pass"},
        {"Bypass Stress", "Switch", 1, "Order 1 - Stress - Bypass"},
        {"Bypass VariMu", "Switch", 1, "Order 1 - VariMu - Bypass"},
        {"Bypass 76", "Switch", 1, "Order 1 - 76 - Bypass"},
        {"Bypass DB160", "Switch", 1, "Order 1 - DB160 - Bypass"},
        {"Input", "Meter", 1, "Volume & Panorama 2 - Meters - Out dB"},
        {"Output", "Meter", 1, "Volume & Panorama 1 - Meters - Out dB"},
        {"Stress", "Meter", 1, "Order 1 - Stress - Meters - Gain reduction"},
        {"VariMu", "Meter", 1, "Order 1 - VariMu - Meters - Gain reduction"},
        {"76", "Meter", 1, "Order 1 - 76 - Meters - Gain reduction"},
        {"DB160", "Meter", 1, "Order 1 - DB160 - Meters - Gain reduction"},
    };
    // clang-format on
    for (size_t i = 0; i < 23; ++i) {
        const KXmlNode& mp = *mps[i];
        EXPECT_EQ(Utf8(mp.GetName()), "MultiParameter" + std::to_string(i));
        EXPECT_EQ(AttributeText(mp, "Name"), rows[i].name);
        EXPECT_EQ(AttributeText(mp, "Mode"), rows[i].mode) << rows[i].name;
        const auto links = Children(mp, "Parameter");
        ASSERT_EQ(links.size(), rows[i].links) << rows[i].name;
        EXPECT_EQ(AttributeText(*links[0], "ParameterName"), rows[i].firstTarget) << rows[i].name;
    }
    // The order's four tiles, then its help text.
    EXPECT_EQ(AttributeText(*mps[7], "Info").rfind("Stress;VariMu;76;DB160<p>", 0), 0u);
    EXPECT_EQ(AttributeText(*mps[7], "GUIEditorMode"), "Order big");
    // Y's ranges: half of each model's mix, the second pair inverted.
    const auto y = Children(*mps[1], "Parameter");
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(AttributeText(*y[i], "Range"), "0.5");
        EXPECT_EQ(AttributeText(*y[i], "Invert"), i < 2 ? "<missing>" : "1");
    }
    const char* const saturatorMaxima[] = {"0.35", "1", "0.3", "1"};
    const auto sat = Children(*mps[6], "Parameter");
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(AttributeText(*sat[i], "MaxValue"), saturatorMaxima[i]);
}

TEST(ProductDefinitions, ACorruptedBlobIsRefused) {
    std::vector<uint8_t> bytes(kProductSettingsDefinition.data,
                               kProductSettingsDefinition.data + kProductSettingsDefinition.size);
    bytes[bytes.size() / 2] ^= 0x5A;
    const KEmbeddedBlob broken = {bytes.data(), static_cast<int32_t>(bytes.size())};
    KXmlNode node;
    EXPECT_THROW(LoadEmbeddedDefinition(broken, node), KException);
    EXPECT_EQ(node.GetChildCount(), 0);
}

namespace {

// The tree's whole uncompressed KBX form: equal bytes, equal trees.
std::vector<uint8_t> KbxBytes(const KXmlNode& node) {
    KMemoryStream out;
    node.SaveKBX(out, false);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

std::vector<uint8_t> LoadedDirectly(const KEmbeddedBlob& blob) {
    KMemoryStream in;
    in.Attach(blob.data, blob.size);
    KXmlNode node;
    node.Load(in);
    return KbxBytes(node);
}

}  // namespace

// Each blob is inflated once a process; every load, the first and the later
// ones, gives the tree the packed bytes hold, also for a blob built at run
// time in the place of an earlier one with other bytes.
TEST(ProductDefinitions, EveryLoadReadsTheTreeThePackedBytesHold) {
    for (const KEmbeddedBlob* blob : {&kProductPluginDefinition, &kProductSettingsDefinition}) {
        const std::vector<uint8_t> expected = LoadedDirectly(*blob);
        for (int load = 0; load < 2; ++load) {
            KXmlNode node;
            LoadEmbeddedDefinition(*blob, node);
            EXPECT_EQ(KbxBytes(node), expected) << blob->size << " bytes, load " << load;
        }
    }
    KXmlNode first;
    first.SetName(KString("first"));
    KXmlNode second;
    second.SetName(KString("other"));
    std::vector<uint8_t> bytes;
    for (const KXmlNode* tree : {&first, &second}) {
        KMemoryStream packed;
        tree->SaveKBX(packed, true);
        bytes.assign(packed.GetData(), packed.GetData() + packed.GetSize());
        const KEmbeddedBlob blob = {bytes.data(), static_cast<int32_t>(bytes.size())};
        KXmlNode node;
        LoadEmbeddedDefinition(blob, node);
        EXPECT_EQ(KbxBytes(node), KbxBytes(*tree));
    }
}

TEST(ProductDefinitions, AnUnpackedBlobIsReadAsItIs) {
    KXmlNode tree;
    tree.SetName(KString("plain"));
    tree.AddSubItem(KString("child"));
    KMemoryStream plain;
    tree.SaveKBX(plain, false);
    const std::vector<uint8_t> bytes(plain.GetData(), plain.GetData() + plain.GetSize());
    const KEmbeddedBlob blob = {bytes.data(), static_cast<int32_t>(bytes.size())};
    for (int load = 0; load < 2; ++load) {
        KXmlNode node;
        LoadEmbeddedDefinition(blob, node);
        EXPECT_EQ(KbxBytes(node), bytes);
    }
}
