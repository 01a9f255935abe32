// The product's A/B slots as a host sees them, through the VST 3 bundle: a
// project state whose "AB" says B plays slot B's values, the same state with
// slot A current plays A's again, and the product's own keys of the state
// come back byte for byte.
#include "PluginHost.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST3)

namespace {

constexpr int32_t kFrames = 24000;
constexpr int32_t kBlock = 256;
constexpr int32_t kOutputGain = 4;  // "Output gain", 0-based among the public multiparameters

std::unique_ptr<render::PluginInstance> Instance(render::PluginModule& module) {
    std::string error;
    auto instance = module.CreateInstance(error);
    EXPECT_TRUE(instance) << error;
    return instance;
}

// Half a second of noise at -12 dBFS through a new instance with the state.
std::vector<float> Render(render::PluginModule& module, const std::vector<uint8_t>* state) {
    auto plugin = Instance(module);
    if (!plugin) return {};
    std::string error;
    if (state != nullptr) { EXPECT_TRUE(plugin->LoadState(*state, error)) << error; }
    EXPECT_TRUE(plugin->Start(48000.0, kBlock, 120.0, error)) << error;
    std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> left;
    uint32_t seed = 61;
    for (int32_t at = 0; at < kFrames; at += kBlock) {
        for (int32_t i = 0; i < kBlock; ++i) {
            seed = seed * 1664525u + 1013904223u;
            in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
                0.25f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
        const float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        plugin->Process(inputs, outputs, 2, kBlock);
        left.insert(left.end(), out[0].begin(), out[0].end());
    }
    plugin->Stop();
    return left;
}

double LevelDb(const std::vector<float>& x) {
    double sum = 0.0;
    for (float v : x) sum += static_cast<double>(v) * v;
    return 10.0 * std::log10(sum / static_cast<double>(x.size()) + 1e-30);
}

// The render host's state container: "V3S1", then the component's and the
// controller's parts, each after its 32-bit little-endian size. The product
// gives both the same chunk, and takes both back: an edit goes into both.
struct HostState {
    std::vector<uint8_t> parts[2];

    void SetChunk(const std::vector<uint8_t>& chunk) { parts[0] = parts[1] = chunk; }

    explicit HostState(const std::vector<uint8_t>& state) {
        size_t at = 4;
        for (std::vector<uint8_t>& part : parts) {
            uint32_t n = 0;
            for (int k = 0; k < 4; ++k) n |= static_cast<uint32_t>(state.at(at + static_cast<size_t>(k))) << (8 * k);
            at += 4;
            part.assign(state.begin() + static_cast<std::ptrdiff_t>(at),
                        state.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
        }
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> state = {'V', '3', 'S', '1'};
        for (const std::vector<uint8_t>& part : parts) {
            const uint32_t n = static_cast<uint32_t>(part.size());
            for (int k = 0; k < 4; ++k) state.push_back(static_cast<uint8_t>(n >> (8 * k)));
            state.insert(state.end(), part.begin(), part.end());
        }
        return state;
    }
};

void Load(KXmlNode& tree, const std::vector<uint8_t>& chunk) {
    KMemoryStream in;
    in.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    tree.Load(in);
}

std::vector<uint8_t> Save(const KXmlNode& tree) {
    KMemoryStream out;
    tree.SaveKBX(out, true);
    std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
    out.Seek(0, 0);
    out.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The node that holds the product's keys.
KXmlNode* ProductNode(KXmlNode& node) {
    if (node.FindSubItem(KString("a")) != nullptr && node.FindSubItem(KString("b")) != nullptr) return &node;
    for (KXmlNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        if (KXmlNode* found = ProductNode(*c)) return found;
    return nullptr;
}

std::vector<double> SlotValues(KXmlNode& product, const char* slot) {
    KXmlNode* element = product.FindSubItem(KString::FromLatin1(slot));
    std::vector<double> v(17, 0.0);
    element->GetValueData(v.data(), static_cast<int64_t>(v.size() * sizeof(double)), false, 1);
    return v;
}

void SetSlotValues(KXmlNode& product, const char* slot, std::vector<double> v) {
    product.FindSubItem(KString::FromLatin1(slot))
        ->SetValueData(v.data(), static_cast<int64_t>(v.size() * sizeof(double)), false);
}

void SetInteger(KXmlNode& node, const char* key, int32_t value) {
    KVariant v;
    v.SetInteger(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

}  // namespace

TEST(ProductSlots, AStateWithSlotBCurrentPlaysBAndWithSlotAPlaysAAgain) {
    std::string error;
    auto module = render::OpenPluginModule(VEXHOLT_PRODUCT_VST3, error);
    ASSERT_TRUE(module) << error;
    const std::vector<float> defaults = Render(*module, nullptr);
    std::vector<uint8_t> saved;
    {
        auto plugin = Instance(*module);
        ASSERT_TRUE(plugin->SaveState(saved, error)) << error;
    }
    HostState state(saved);
    KXmlNode tree;
    Load(tree, state.parts[0]);
    KXmlNode* product = ProductNode(tree);
    ASSERT_NE(product, nullptr);
    std::vector<double> b = SlotValues(*product, "a");
    b[kOutputGain] -= 0.25;
    SetSlotValues(*product, "b", b);
    SetInteger(*product, "AB", 1);
    state.SetChunk(Save(tree));
    const std::vector<uint8_t> slotB = state.Bytes();
    product->RemoveAttribute(KXmlName("AB"));
    state.SetChunk(Save(tree));
    const std::vector<uint8_t> slotA = state.Bytes();

    const std::vector<float> playedB = Render(*module, &slotB);
    const std::vector<float> playedA = Render(*module, &slotA);
    std::printf("noise at -12 dBFS: defaults %.2f dB, slot B %.2f dB, slot A again %.2f dB\n", LevelDb(defaults),
                LevelDb(playedB), LevelDb(playedA));
    EXPECT_LT(LevelDb(playedB), LevelDb(defaults) - 3.0);
    EXPECT_EQ(playedA, defaults);
}

TEST(ProductSlots, TheProductsKeysComeBackByteForByte) {
    std::string error;
    auto module = render::OpenPluginModule(VEXHOLT_PRODUCT_VST3, error);
    ASSERT_TRUE(module) << error;
    std::vector<uint8_t> saved;
    {
        auto plugin = Instance(*module);
        ASSERT_TRUE(plugin->SaveState(saved, error)) << error;
    }
    HostState state(saved);
    KXmlNode tree;
    Load(tree, state.parts[0]);
    KXmlNode* product = ProductNode(tree);
    ASSERT_NE(product, nullptr);
    SetInteger(*product, "Oversampling", 2);
    SetInteger(*product, "AB", 1);
    KVariant size;
    size.SetText(KString("900,830"));
    product->SetAttribute(KXmlName("EditorSize2"), size);
    // Slot B, current, holds the values the state's parameters have; slot A
    // others, which no parameter rounds.
    std::vector<double> a = SlotValues(*product, "a");
    a[0] = 0.125;
    a[1] = 1.0 / 3.0;
    a[kOutputGain] = 0.0;
    SetSlotValues(*product, "a", a);
    state.SetChunk(Save(tree));

    std::vector<uint8_t> again;
    {
        auto plugin = Instance(*module);
        ASSERT_TRUE(plugin->LoadState(state.Bytes(), error)) << error;
        ASSERT_TRUE(plugin->SaveState(again, error)) << error;
    }
    KXmlNode back;
    Load(back, HostState(again).parts[0]);
    KXmlNode* restored = ProductNode(back);
    ASSERT_NE(restored, nullptr);
    for (const char* key : {"Oversampling", "AB", "EditorSize2"}) {
        KString before, after;
        ASSERT_TRUE(product->HasAttribute(KXmlName(KString::FromLatin1(key)))) << key;
        product->GetAttribute().GetText(before);
        ASSERT_TRUE(restored->HasAttribute(KXmlName(KString::FromLatin1(key)))) << key;
        restored->GetAttribute().GetText(after);
        EXPECT_EQ(after.ToUtf8(), before.ToUtf8()) << key;
    }
    for (const char* slot : {"a", "b"}) {
        const std::vector<double> x = SlotValues(*product, slot), y = SlotValues(*restored, slot);
        EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(double)), 0) << slot;
    }
}

#endif
