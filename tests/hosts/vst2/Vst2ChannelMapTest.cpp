#include "hosts/vst2/KVst2ChannelMap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

float a[4], b[4], c[4];

struct MapCase {
    const char* what;
    std::vector<float*> host;
    int32_t buses, channels, stride;
    std::vector<float*> expected;
};

TEST(Vst2ChannelMap, HostPointersLaidOntoTheBusTables) {
    const MapCase cases[] = {
        {"matching stereo", {a, b}, 1, 2, 2, {a, b}},
        {"stereo plug-in on a mono host", {a}, 1, 2, 2, {a, a}},
        {"mono channels in stereo slots", {a}, 1, 1, 2, {a, a}},
        {"second bus beyond the host's array", {a, b}, 2, 2, 2, {a, b, nullptr, nullptr}},
        {"null first pointer skips the bus", {nullptr, b, c}, 2, 1, 2, {nullptr, nullptr, b, b}},
        {"three host channels for two stereo buses", {a, b, c}, 2, 2, 2, {a, b, c, c}},
        {"no host array", {}, 1, 2, 2, {nullptr, nullptr}},
        // Host arrays that hold every bus of a layout without spare slots,
        // which take a shortcut past the walk of the cases above.
        {"two stereo buses, the second skipped", {a, b, nullptr, c}, 2, 2, 2, {a, b, nullptr, nullptr}},
        {"two stereo buses, the first skipped", {nullptr, b, c, a}, 2, 2, 2, {nullptr, nullptr, c, a}},
        {"a null second channel stays null", {a, nullptr}, 1, 2, 2, {a, nullptr}},
        {"a longer host array than the buses", {a, b, c}, 1, 2, 2, {a, b}},
        {"two mono buses", {a, b}, 2, 1, 1, {a, b}},
    };
    for (const MapCase& m : cases) {
        std::array<float*, 8> table;
        table.fill(reinterpret_cast<float*>(&table));  // anything left unwritten shows
        MapHostChannels(m.host.empty() ? nullptr : m.host.data(), static_cast<int32_t>(m.host.size()), m.buses,
                        m.channels, m.stride, table.data());
        for (std::size_t i = 0; i < m.expected.size(); ++i)
            EXPECT_EQ(table[i], m.expected[i]) << m.what << " slot " << i;
        EXPECT_EQ(table[m.expected.size()], reinterpret_cast<float*>(&table)) << m.what;
    }
}

}  // namespace
