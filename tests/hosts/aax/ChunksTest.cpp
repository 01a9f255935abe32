// State chunks: the chunk list, the library's parameter chunk, the adapter's
// whole-state chunk with its size query and fetch, the host record's room,
// and a restore into a second instance that renders the same samples.
#include "AaxFakeHost.h"
#include "plugin/base/KAudioPlugin.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace aaxtest;
constexpr int32_t kBlock = 64;
constexpr uint32_t kRusk = KAudioPluginAAXAdapter::kRuskChunkID;
constexpr uint32_t kElck = AAX_CEffectParameters::kParameterChunkID;

// A host chunk record with room for capacity data bytes.
struct Record {
    explicit Record(int32_t capacity) : bytes(kAaxChunkHeaderSize + static_cast<std::size_t>(capacity) + 1) {
        Get()->fSize = capacity;
    }
    AAX_SPlugInChunk* Get() { return reinterpret_cast<AAX_SPlugInChunk*>(bytes.data()); }
    std::vector<char> bytes;
};

class AaxChunks : public ::testing::Test {
protected:
    void SetUp() override { gProduct = Product::Compressor; }
    // The whole output of blocks of a loud tone.
    std::vector<float> Render(Instance& i) {
        std::vector<float> all;
        auto in = Tone(2, kBlock, 0.9f);
        for (int b = 0; b < 6; ++b) {
            auto out = Tone(2, kBlock, 0.0f);
            i.Run(session.process, in, out, kBlock);
            for (auto& c : out) all.insert(all.end(), c.begin(), c.end());
        }
        return all;
    }
    Record Fetch(Instance& i, uint32_t id) {
        uint32_t size = 0;
        EXPECT_EQ(i.effect->GetChunkSize(id, &size), AAX_SUCCESS);
        Record r(static_cast<int32_t>(size));
        EXPECT_EQ(i.effect->GetChunk(id, r.Get()), AAX_SUCCESS);
        EXPECT_EQ(r.Get()->fSize, static_cast<int32_t>(size));
        return r;
    }
    Session session;
};

TEST_F(AaxChunks, ChunkList) {
    auto i = session.Create(2, 2);
    int32_t count = 0;
    EXPECT_EQ(i->effect->GetNumberOfChunks(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 2);
    struct Case {
        int32_t index;
        AAX_Result result;
        uint32_t id;
    };
    const Case cases[] = {{0, AAX_SUCCESS, kElck},
                          {1, AAX_SUCCESS, kRusk},
                          {2, AAX_ERROR_INVALID_CHUNK_INDEX, 0},
                          {-1, AAX_ERROR_INVALID_CHUNK_INDEX, 0}};
    for (const Case& c : cases) {
        uint32_t id = 0xFFFFFFFFu;
        EXPECT_EQ(i->effect->GetChunkIDFromIndex(c.index, &id), c.result) << c.index;
        EXPECT_EQ(id, c.id) << c.index;
    }
}

TEST_F(AaxChunks, WholeStateRestoredIntoASecondInstanceRendersTheSameSamples) {
    auto a = session.Create(2, 2);
    a->effect->SetParameterNormalizedValue("0", 0.3);  // threshold
    a->effect->SetParameterNormalizedValue("1", 0.8);  // ratio
    Render(*a);
    Record saved = Fetch(*a, kRusk);

    auto b = session.Create(2, 2);
    auto fresh = session.Create(2, 2);
    EXPECT_EQ(b->effect->SetChunk(kRusk, saved.Get()), AAX_SUCCESS);
    a->Adapter().GetPlugin()->ResetState();
    const std::vector<float> want = Render(*a);
    EXPECT_EQ(Render(*b), want);
    EXPECT_NE(Render(*fresh), want);
}

TEST_F(AaxChunks, ParameterChunkRestoresTheValues) {
    auto a = session.Create(2, 2);
    a->effect->SetParameterNormalizedValue("2", 0.75);
    a->effect->UpdateParameterNormalizedValue("MasterBypassID", 1.0, AAX_EUpdateSource::Parameter);
    Render(*a);
    Record saved = Fetch(*a, kElck);
    auto b = session.Create(2, 2);
    EXPECT_EQ(b->effect->SetChunk(kElck, saved.Get()), AAX_SUCCESS);
    Render(*b);
    double v = 0.0;
    b->effect->GetParameterNormalizedValue("2", &v);
    EXPECT_NEAR(v, 0.75, 1e-6);
    EXPECT_TRUE(b->Adapter().GetPlugin()->GetBypass());
    bool equal = false;
    EXPECT_EQ(a->effect->CompareActiveChunk(saved.Get(), &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal);
}

TEST_F(AaxChunks, DamagedChunksAreRefused) {
    auto i = session.Create(2, 2);
    Record elck = Fetch(*i, kElck);
    struct Case {
        uint32_t id;
        std::vector<char> data;
    };
    std::vector<char> truncated(elck.Get()->fData, elck.Get()->fData + elck.Get()->fSize - 3);
    std::vector<char> longId = truncated;
    longId[4] = 40;
    const Case cases[] = {{kRusk, {}},
                          {kRusk, {'n', 'o', ' ', 's', 't', 'a', 't', 'e'}},
                          {kElck, {}},
                          {kElck, truncated},
                          {kElck, longId}};
    for (const Case& c : cases) {
        Record r(static_cast<int32_t>(c.data.size()));
        if (!c.data.empty()) std::memcpy(r.Get()->fData, c.data.data(), c.data.size());
        EXPECT_EQ(i->effect->SetChunk(c.id, r.Get()), AAX_ERROR_INCORRECT_CHUNK_SIZE) << c.data.size();
    }
}

TEST_F(AaxChunks, FetchWithoutSizeQueryChecksTheHostsRoom) {
    auto i = session.Create(2, 2);
    uint32_t size = 0;
    i->effect->GetChunkSize(kRusk, &size);
    Record first(static_cast<int32_t>(size));
    ASSERT_EQ(i->effect->GetChunk(kRusk, first.Get()), AAX_SUCCESS);

    Record small(8);
    EXPECT_EQ(i->effect->GetChunk(kRusk, small.Get()), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(small.Get()->fSize, 8);
    Record elckSmall(2);
    EXPECT_EQ(i->effect->GetChunk(kElck, elckSmall.Get()), AAX_ERROR_INCORRECT_CHUNK_SIZE);

    // With room, a fetch of its own serialises the same state.
    Record roomy(static_cast<int32_t>(size) + 100);
    ASSERT_EQ(i->effect->GetChunk(kRusk, roomy.Get()), AAX_SUCCESS);
    EXPECT_EQ(roomy.Get()->fSize, static_cast<int32_t>(size));
    EXPECT_EQ(std::memcmp(roomy.Get()->fData, first.Get()->fData, size), 0);
}

TEST_F(AaxChunks, FetchDeliversTheLastSizeQuery) {
    auto i = session.Create(2, 2);
    uint32_t before = 0;
    uint32_t after = 0;
    i->effect->GetChunkSize(kRusk, &before);
    i->effect->SetParameterNormalizedValue("0", 0.123);
    Render(*i);
    i->effect->GetChunkSize(kRusk, &after);
    Record r(static_cast<int32_t>(after));
    ASSERT_EQ(i->effect->GetChunk(kRusk, r.Get()), AAX_SUCCESS);
    EXPECT_EQ(r.Get()->fSize, static_cast<int32_t>(after));
    auto b = session.Create(2, 2);
    ASSERT_EQ(b->effect->SetChunk(kRusk, r.Get()), AAX_SUCCESS);
    Render(*b);
    double v = 0.0;
    b->effect->GetParameterNormalizedValue("0", &v);
    EXPECT_NEAR(v, 0.123, 1e-6);
}

}  // namespace
