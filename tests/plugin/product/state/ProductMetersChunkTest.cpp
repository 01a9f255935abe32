// The product's host chunk while no editor is open: processing, with the
// meters of the four compressor models running behind it, leaves the chunk
// as it was. The models' meter settings come from the embedded definition
// at every start, so the chunk holds none.
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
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
