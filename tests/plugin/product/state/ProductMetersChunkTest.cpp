// The product's host chunk while no editor is open: processing, with the
// meters of the four compressor models running behind it, leaves the chunk
// as it was. A model's meter display settings ("KDynamicsMeters2") are kept
// under "Models" only when they hold something, so a chunk of displays
// never changed is the same as one without them.
#include "io/codecs/KVariant.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/containers/KAudioPluginWithFX.h"
#include "plugin/containers/KModuleSlot.h"
#include "plugin/meters/KTimeGraph.h"
#include "plugin/state/KHostChunk.h"
#include "support/ProductHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

int32_t CountMeters(const KXmlNode& node) {
    int32_t n = 0;
    for (KXmlNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        n += (c->GetName() == KString("KDynamicsMeters2") ? 1 : 0) + CountMeters(*c);
    return n;
}

std::vector<uint8_t> Chunk(CustomPlugin& plugin) {
    KMemoryStream chunk;
    EXPECT_TRUE(SavePluginSettings(plugin, chunk));
    const auto* p = static_cast<const uint8_t*>(chunk.GetData());
    return std::vector<uint8_t>(p, p + chunk.GetSize());
}

struct ModelDisplay {
    KString name;
    KTimeGraph* display;
};

void Models(KAudioPluginWithFX& container, std::vector<ModelDisplay>& out) {
    for (const auto& slot : container.Slots()) {
        if (KTimeGraph* d = slot->Module().GetMeterDisplay()) out.push_back({slot->GetName(), d});
        if (auto* inner = dynamic_cast<KAudioPluginWithFX*>(&slot->Module())) Models(*inner, out);
    }
}

void Tree(const std::vector<uint8_t>& chunk, KXmlNode& tree) {
    KMemoryStream stream;
    stream.Attach(chunk.data(), static_cast<std::int64_t>(chunk.size()));
    tree.Load(stream);
}

std::vector<uint8_t> Bytes(KXmlNode& tree) {
    KMemoryStream out;
    tree.SaveKBX(out, true);
    const auto* p = static_cast<const uint8_t*>(out.GetData());
    return std::vector<uint8_t>(p, p + out.GetSize());
}

}  // namespace

TEST(ProductMetersChunk, ProcessingWithoutAnEditorLeavesTheChunkAsItWas) {
    testsupport::ProductHost product;
    std::vector<float> x(8192);
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(0.5 * std::sin(0.03 * static_cast<double>(i)));
    product.SetMulti(0, 0.8);
    const std::vector<uint8_t> before = Chunk(*product.plugin);
    product.Render(x);
    EXPECT_EQ(Chunk(*product.plugin), before);

    // The chunk loads back and is written again byte for byte.
    ASSERT_TRUE(LoadPluginSettings(*product.plugin, before.data(), static_cast<std::int64_t>(before.size())));
    product.Render(x);
    EXPECT_EQ(Chunk(*product.plugin), before);

    KMemoryStream chunk;
    chunk.Attach(before.data(), static_cast<std::int64_t>(before.size()));
    KXmlNode tree;
    tree.Load(chunk);
    EXPECT_EQ(CountMeters(tree), 0);
}

// Each model's meter display settings travel with the chunk: kept as read
// while no editor shows them, parsed when the display turns active; a
// later chunk without them (an older one) returns the displays to their
// defaults.
TEST(ProductMetersChunk, TheModelsMeterSettingsTravelWithTheChunk) {
    testsupport::ProductHost product;
    std::vector<ModelDisplay> models;
    Models(*product.plugin, models);
    ASSERT_EQ(models.size(), 4u);
    const std::vector<uint8_t> plain = Chunk(*product.plugin);

    KXmlNode tree;
    Tree(plain, tree);
    KXmlNode& meters = *tree.GetOrAddSubItem(KString("Models"))
                            ->GetOrAddSubItem(models[1].name)
                            ->GetOrAddSubItem(KString("KDynamicsMeters2"));
    KVariant spp;
    spp.SetDouble(0.02);
    meters.SetAttribute(KXmlName("SecondsPerPixel"), spp);
    const std::vector<uint8_t> withMeters = Bytes(tree);

    ASSERT_TRUE(LoadPluginSettings(*product.plugin, withMeters.data(), static_cast<std::int64_t>(withMeters.size())));
    KXmlNode again;
    Tree(Chunk(*product.plugin), again);
    EXPECT_EQ(CountMeters(again), 1);
    KXmlNode* model = again.FindSubItem(KString("Models"));
    ASSERT_NE(model, nullptr);
    model = model->FindSubItem(models[1].name);
    ASSERT_NE(model, nullptr);
    KXmlNode* written = model->FindSubItem(KString("KDynamicsMeters2"));
    ASSERT_NE(written, nullptr);
    ASSERT_TRUE(written->HasAttribute(KXmlName("SecondsPerPixel")));
    EXPECT_EQ(written->GetAttribute().GetDouble(), 0.02);

    // An editor shows the display: it takes the settings read.
    models[1].display->SetActive(true);
    EXPECT_EQ(models[1].display->Settings().secondsPerPixel, 0.02);
    EXPECT_EQ(models[0].display->Settings().secondsPerPixel, KTimeGraphSettings::kDefaultSecondsPerPixel);

    // A chunk without them: the defaults, and the chunk as it was.
    ASSERT_TRUE(LoadPluginSettings(*product.plugin, plain.data(), static_cast<std::int64_t>(plain.size())));
    EXPECT_EQ(models[1].display->Settings().secondsPerPixel, KTimeGraphSettings::kDefaultSecondsPerPixel);
    models[1].display->Deactivate();
    EXPECT_EQ(Chunk(*product.plugin), plain);
}
