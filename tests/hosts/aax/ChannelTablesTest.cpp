// The plug-in's channel tables built from the host's arrays: only pointers
// the host's arrays hold, every other slot null.
#include "hosts/aax/KAaxChannelTables.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Host channel pointers that name their own index.
float* P(int i) { return reinterpret_cast<float*>(static_cast<std::uintptr_t>(0x1000 + 16 * i)); }
int Index(float* p) {
    return p == nullptr ? -1 : static_cast<int>((reinterpret_cast<std::uintptr_t>(p) - 0x1000) / 16);
}

std::vector<int> Indexes(const std::vector<float*>& table) {
    std::vector<int> out;
    for (float* p : table) out.push_back(Index(p));
    return out;
}

TEST(AaxChannelTables, Inputs) {
    struct Case {
        int32_t hostChannels, buses, stride, sideChain;
        std::vector<int> table;
    };
    const Case cases[] = {
        {1, 1, 2, -1, {0, -1}},       {2, 1, 2, 5, {0, 1}},           // one bus ignores the side chain
        {1, 2, 2, 1, {0, -1, 1, -1}},                                 // one side-chain channel, never two
        {2, 2, 2, 2, {0, 1, 2, -1}},  {2, 2, 2, -1, {0, 1, -1, -1}},  // a negative index reads nothing
        {4, 2, 2, 4, {0, 1, 4, -1}},                                  // at most the stride
        {0, 1, 2, -1, {-1, -1}},
    };
    std::vector<float*> host;
    for (int i = 0; i < 8; ++i) host.push_back(P(i));
    for (const Case& c : cases) {
        std::vector<float*> table(static_cast<std::size_t>(c.buses * c.stride), P(99));
        const int32_t index = c.sideChain;
        MapAaxInputs(host.data(), c.sideChain >= -1 ? &index : nullptr, c.hostChannels, c.buses, c.stride,
                     table.data());
        EXPECT_EQ(Indexes(table), c.table) << c.hostChannels << " " << c.buses << " " << c.sideChain;
    }
    std::vector<float*> table(4, P(99));
    MapAaxInputs(host.data(), nullptr, 2, 2, 2, table.data());
    EXPECT_EQ(Indexes(table), (std::vector<int>{0, 1, -1, -1}));
    MapAaxInputs(nullptr, nullptr, 2, 2, 2, table.data());
    EXPECT_EQ(Indexes(table), (std::vector<int>{-1, -1, -1, -1}));
}

TEST(AaxChannelTables, Outputs) {
    struct Case {
        int32_t hostChannels, buses, stride;
        std::vector<int> table;
    };
    const Case cases[] = {
        {1, 1, 2, {0, -1}},  // a mono host array is not read past its one pointer
        {2, 1, 2, {0, 1}},
        {0, 1, 2, {-1, -1}},
        {1, 3, 2, {0, -1, 1, 2, 3, 4}},  // stereo stems follow the main channels
        {2, 2, 4, {0, 1, -1, -1, 2, 3, -1, -1}},
        {2, 2, 1, {0, 2}},
    };
    std::vector<float*> host;
    for (int i = 0; i < 8; ++i) host.push_back(P(i));
    for (const Case& c : cases) {
        std::vector<float*> table(static_cast<std::size_t>(c.buses * c.stride), P(99));
        MapAaxOutputs(host.data(), c.hostChannels, c.buses, c.stride, table.data());
        EXPECT_EQ(Indexes(table), c.table) << c.hostChannels << " " << c.buses << " " << c.stride;
    }
}

}  // namespace
