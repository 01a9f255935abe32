// The product's host chunk stays far inside the bounds a chunk load puts on
// its inflation, at its defaults and with every value away from them.
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/state/KHostChunk.h"
#include "support/ProductHost.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct ChunkSizes {
    std::int64_t packed = 0;
    std::int64_t inflated = 0;
};

ChunkSizes Measure(CustomPlugin& plugin) {
    KMemoryStream chunk;
    EXPECT_TRUE(SavePluginSettings(plugin, chunk));
    chunk.Seek(0, 0);
    KXmlNode tree;
    tree.Load(chunk);
    KMemoryStream plain;
    tree.SaveKBX(plain, false);
    return {chunk.GetSize(), plain.GetSize()};
}

}  // namespace

TEST(ProductChunkSize, EveryStateInflatesBelowTheFloorOfTheChunkBound) {
    testsupport::ProductHost product;
    const ChunkSizes defaults = Measure(*product.plugin);
    std::uint32_t seed = 7;
    for (int32_t i = 0; i < product.plugin->GetParameterCount(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        product.plugin->GetParameter(i)->SetNormalizedValue((seed >> 8) / 16777216.0);
    }
    const int32_t multis = product.plugin->MultiParameters().GetMultiParameterCount();
    for (int32_t i = 0; i < multis; ++i) {
        seed = seed * 1664525u + 1013904223u;
        product.SetMulti(i, (seed >> 8) / 16777216.0);
    }
    const ChunkSizes moved = Measure(*product.plugin);
    std::printf("chunk at the defaults: %lld bytes, %lld inflated; every value moved: %lld, %lld inflated\n",
                static_cast<long long>(defaults.packed), static_cast<long long>(defaults.inflated),
                static_cast<long long>(moved.packed), static_cast<long long>(moved.inflated));
    for (const ChunkSizes& s : {defaults, moved}) {
        EXPECT_LT(s.inflated, kHostChunkInflateFloor / 8);
        EXPECT_LE(s.inflated, GetHostChunkInflateLimit(s.packed));
    }
}
