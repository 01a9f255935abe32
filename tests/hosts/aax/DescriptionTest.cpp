// The effect description: configurations by channel range, stem formats,
// the components' fields and properties, and registration through the
// library's entry as a host runs it.
#include "AaxFakeHost.h"
#include "platform/window/EditorEmbedding.h"

#include <gtest/gtest.h>

namespace {

using namespace aaxtest;

std::vector<int32_t> Numbers(int32_t lo, int32_t hi) {
    std::vector<int32_t> out;
    for (const KAaxConfiguration& c : AaxConfigurations(lo, hi)) out.push_back(c.number);
    return out;
}

TEST(AaxDescription, ConfigurationsByChannelRange) {
    struct Case {
        int32_t lo, hi;
        std::vector<int32_t> numbers;
    };
    const Case cases[] = {
        {1, 2, {0, 1, 2}},
        {2, 2, {1, 2}},
        {3, 8, {5, 9, 14, 20, 27, 35}},
        {1, 16, {0, 1, 2, 5, 9, 14, 20, 27, 35, 36, 36, 36}},
        {0, 0, {}},
        {9, 16, {36, 36, 36}},
        {1, 8, {0, 1, 2, 5, 9, 14, 20, 27, 35}},
    };
    for (const Case& c : cases) EXPECT_EQ(Numbers(c.lo, c.hi), c.numbers) << c.lo << ".." << c.hi;
}

TEST(AaxDescription, AmbisonicConfigurationsUseTheirFormats) {
    const std::vector<KAaxConfiguration> all = AaxConfigurations(1, 16);
    ASSERT_EQ(all.size(), 12u);
    const uint32_t expected[] = {0x000E0004u, 0x00120009u, 0x00130010u};
    for (int i = 0; i < 3; ++i) {
        const KAaxConfiguration& c = all[static_cast<std::size_t>(9 + i)];
        EXPECT_EQ(AaxStemFormat(c.inputs, c.table), expected[i]);
        EXPECT_EQ(AaxStemFormat(c.outputs, c.table), expected[i]);
    }
}

TEST(AaxDescription, StemFormats) {
    struct Case {
        int32_t channels;
        uint32_t plain, ambisonic;
    };
    const Case cases[] = {{0, kAaxNoStemFormat, kAaxNoStemFormat},  {1, 1, kAaxNoStemFormat},
                          {2, 0x00010002, kAaxNoStemFormat},        {7, 0x000B0007, kAaxNoStemFormat},
                          {8, 0x000C0008, kAaxNoStemFormat},        {9, kAaxNoStemFormat, 0x00120009},
                          {-1, kAaxNoStemFormat, kAaxNoStemFormat}, {17, kAaxNoStemFormat, kAaxNoStemFormat}};
    for (const Case& c : cases) {
        EXPECT_EQ(AaxStemFormat(c.channels, KAaxStemTable::Plain), c.plain) << c.channels;
        EXPECT_EQ(AaxStemFormat(c.channels, KAaxStemTable::Ambisonic), c.ambisonic) << c.channels;
    }
}

TEST(AaxDescription, RegistrationDescribesOneComponentPerConfiguration) {
    gProduct = Product::Compressor;
    Collection collection;
    ASSERT_EQ(Register(collection), AAX_SUCCESS);
    EXPECT_EQ(collection.effectId, "Vexholt");
    EXPECT_EQ(collection.name, "Vexholt");
    EXPECT_EQ(collection.manufacturer, "Tarnwick");
    EXPECT_EQ(collection.package, "Vexholt");
    EXPECT_EQ(collection.version, 0x20900u);
    EXPECT_EQ(collection.category, 2u);
    // The parameters' and, where the system's windows can hold an editor,
    // the GUI's creation procedures.
    EXPECT_EQ(collection.procs.size(), platform::CanEmbedEditors() ? 2u : 1u);
    ASSERT_EQ(collection.components.size(), 3u);
    const uint32_t vendor = AaxFourCharCode("Trwk");
    for (uint32_t k = 0; k < 3; ++k) {
        const Component& c = *collection.components[k];
        EXPECT_EQ(c.process, &KAAXProcessCallback);
        EXPECT_EQ(c.PropertyValue(11), vendor);
        EXPECT_EQ(c.PropertyValue(12), AaxFourCharCode("Vxht"));
        EXPECT_EQ(c.PropertyValue(13), vendor + k);
        EXPECT_EQ(c.PropertyValue(14), 0x3E112B17u + k);
        EXPECT_EQ(c.properties.size(), 9u);
        // One input bus and MIDI input only: no side chain, no MIDI output node.
        const std::vector<std::string> fields = {"in:0", "out:2", "length:3", "port:4", "private:7", "midi Vexholt:5"};
        EXPECT_EQ(c.fields, fields);
    }
    EXPECT_EQ(collection.components[1]->PropertyValue(51), 1u);
    EXPECT_EQ(collection.components[1]->PropertyValue(52), 0x00010002u);
}

TEST(AaxDescription, RefusedComponentIsSkipped) {
    gProduct = Product::Compressor;
    Collection collection;
    collection.refuseAfter = 1;
    ASSERT_EQ(Register(collection), AAX_SUCCESS);
    ASSERT_EQ(collection.components.size(), 1u);
    EXPECT_EQ(collection.components[0]->PropertyValue(14), 0x3E112B17u);
}

TEST(AaxDescription, RegistrationFailsWhenTheProductCannotBeMade) {
    gProduct = Product::Throws;
    Collection collection;
    EXPECT_NE(Register(collection), AAX_SUCCESS);
    EXPECT_TRUE(collection.components.empty());
    gProduct = Product::Compressor;
}

TEST(AaxDescription, PluginInformation) {
    gProduct = Product::MidiOut;
    KAAXPluginInfo info{};
    KAAXDispatchGetPluginInformation("Vexholt", "Dynamics", &info);
    EXPECT_EQ(info.inputBuses, 1);
    EXPECT_EQ(info.outputBuses, 1);
    EXPECT_EQ(info.minChannels, 1);
    EXPECT_EQ(info.maxChannels, 2);
    EXPECT_EQ(info.midiInput, 1);
    EXPECT_EQ(info.midiOutput, 1);
    gProduct = Product::Compressor;
}

}  // namespace
