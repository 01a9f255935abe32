// The product's container layer: six columns, meters kept and published,
// the input names, and the product on it with the inputs its definition
// asks for.
#include "plugin/product/plugin/KXXX.h"

#include "support/ProductHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

KPluginConstruction Construction() {
    KPluginConstruction c;
    c.typeIdentifier = KString("KXXX");
    return c;
}

std::vector<KString> Names(std::initializer_list<const char*> texts) {
    std::vector<KString> names;
    for (const char* t : texts) names.push_back(KString::FromLatin1(t));
    return names;
}

TEST(KXXX, NamesItsInputsAfterTheBusesItHasWhenItsSectionsAreMade) {
    struct Case {
        int32_t inputBuses;  // 0: as the container starts
        std::vector<KString> names;
    };
    const Case cases[] = {
        {0, Names({"Input", "Sidechain"})},
        {1, Names({"Input"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputBuses);
        KXXX container(Construction());
        EXPECT_EQ(container.GetColumnCount(), 6);
        EXPECT_TRUE(container.KeepsMeters());
        EXPECT_EQ(container.GetInputBusCount(), 2);
        if (c.inputBuses > 0) container.SetBusCounts(c.inputBuses, 1);
        container.Initialize();
        EXPECT_EQ(container.GetInputNames(), c.names);
    }
}

// Nested in another plug-in the container takes the counts the tree's
// shared context gives; on top, or where none is given, it keeps its own.
TEST(KXXX, InsideAnotherPlugInItTakesTheSharedCounts) {
    struct Case {
        bool nested;
        int32_t multiParameters, modulators;  // shared; -1 not given
        int32_t wantMulti, wantModulators;
    };
    KXXX reference(Construction());
    // Its own multiparameter count gives way to its defined count when it
    // defines its parameters.
    const int32_t ownMulti = KXXX::kDefinedMultiParameterCount;
    const int32_t ownModulators = reference.Options().modulatorCount;
    EXPECT_EQ(reference.Options().multiParameterCount, KXXX::kMultiParameterCount);
    EXPECT_EQ(ownModulators, KXXX::kModulatorCount);
    const Case cases[] = {
        {true, 7, 3, 7, 3},
        {true, -1, 0, ownMulti, 0},
        {true, 0, -1, 0, ownModulators},
        {false, 7, 3, ownMulti, ownModulators},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nested << " " << c.multiParameters << " " << c.modulators);
        KAudioPlugin host(Construction());
        KXXX container(Construction());
        KPluginTopContext& shared = c.nested ? host.TopContext() : container.TopContext();
        shared.multiParameterCount = c.multiParameters;
        shared.modulatorCount = c.modulators;
        if (c.nested) {
            host.AttachChild(container, false);
        } else {
            container.Initialize();
        }
        EXPECT_EQ(container.Options().multiParameterCount, c.wantMulti);
        EXPECT_EQ(container.Options().modulatorCount, c.wantModulators);
        if (c.nested) host.DetachChild(container);
    }
}

struct ProductContainer : ::testing::Test, testsupport::ProductHost {};

// "sidechain" 0: the product keeps one input; its input and output meter
// multiparameters reach the meters of the volume stages.
TEST_F(ProductContainer, TheProductHasOneInputAndItsLevelMetersResolve) {
    EXPECT_EQ(plugin->GetInputBusCount(), 1);
    EXPECT_EQ(plugin->GetInputNames(), Names({"Input"}));
    struct Case {
        int32_t multi;
        int32_t slot;
    };
    const Case cases[] = {{17, 0}, {18, 3}};
    for (const Case& c : cases) {
        KMultiParameter& mp = *plugin->MultiParameters().GetMultiParameter(c.multi);
        ASSERT_EQ(mp.GetLinkCount(), 1) << c.multi;
        EXPECT_EQ(mp.GetMultiLink(0).GetTarget(), &plugin->GetEntry(c.slot)->Meter(KModuleMeter::OutDb)) << c.multi;
    }
}

}  // namespace
