// The AAX plug-in library as a host meets it: loaded by path, seen only
// through its exported entries, registered, one instance created, attached,
// run and saved, a second one restored from the saved state, both released
// and the library unloaded.
#include "AaxFakeHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using namespace aaxtest;

#ifdef VEXHOLT_TEST_AAX_PLUGIN
// The test compressor's library and the product's.
class AaxPluginLibrary : public testing::TestWithParam<const char*> {};

TEST_P(AaxPluginLibrary, LoadsRegistersProcessesAndRestores) {
    void* library = dlopen(GetParam(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                             "ACFStartup", "ACFShutdown", "ACFGetSDKVersion", "KAAXDispatchCreateInstance",
                             "KAAXDispatchCreateGUI", "KAAXDispatchGetPluginInformation", "KAAXProcessCallback"}) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    // Nothing of the framework is visible outside.
    EXPECT_EQ(dlsym(library, "CreateProductPlugin"), nullptr);
    using Register = AAX_Result (*)(AAX_ICollection*);
    using Simple = AAX_Result (*)();
    auto startup = reinterpret_cast<Simple>(dlsym(library, "ACFStartup"));
    auto registerPlugin = reinterpret_cast<Register>(dlsym(library, "ACFRegisterPlugin"));
    ASSERT_EQ(startup(), AAX_SUCCESS);
    {
        Collection collection;
        ASSERT_EQ(registerPlugin(&collection), AAX_SUCCESS);
        ASSERT_EQ(collection.components.size(), 3u);
        AAX_CProcessProc process = collection.components[2]->process;
        EXPECT_EQ(reinterpret_cast<void*>(process), dlsym(library, "KAAXProcessCallback"));

        std::vector<float> rendered[2];
        AAX_SPlugInChunk* saved = nullptr;
        std::vector<char> record;
        for (int k = 0; k < 2; ++k) {
            Instance instance(collection.procs.at(0), 2, 2);
            ASSERT_TRUE(instance.effect);
            ASSERT_EQ(instance.Attach(), AAX_SUCCESS);
            if (k == 0) {
                instance.effect->SetParameterNormalizedValue("0", 0.25);
                instance.effect->SetParameterNormalizedValue("2", 0.6);
                uint32_t size = 0;
                ASSERT_EQ(instance.effect->GetChunkSize(AaxFourCharCode("Rusk"), &size), AAX_SUCCESS);
                record.assign(kAaxChunkHeaderSize + size + 1, '\0');
                saved = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
                saved->fSize = static_cast<int32_t>(size);
                ASSERT_EQ(instance.effect->GetChunk(AaxFourCharCode("Rusk"), saved), AAX_SUCCESS);
            } else {
                ASSERT_EQ(instance.effect->SetChunk(AaxFourCharCode("Rusk"), saved), AAX_SUCCESS);
            }
            auto in = Tone(2, 128, 0.9f);
            for (int b = 0; b < 4; ++b) {
                auto out = Tone(2, 128, 0.0f);
                instance.Run(process, in, out, 128);
                for (auto& c : out) rendered[k].insert(rendered[k].end(), c.begin(), c.end());
            }
        }
        EXPECT_EQ(rendered[0], rendered[1]);
    }
    auto canUnload = reinterpret_cast<Simple>(dlsym(library, "ACFCanUnloadNow"));
    auto shutdown = reinterpret_cast<Simple>(dlsym(library, "ACFShutdown"));
    EXPECT_EQ(canUnload(), AAX_SUCCESS);
    EXPECT_EQ(shutdown(), AAX_SUCCESS);
    EXPECT_EQ(dlclose(library), 0);
}

INSTANTIATE_TEST_SUITE_P(Libraries, AaxPluginLibrary,
                         testing::Values(VEXHOLT_TEST_AAX_PLUGIN
#ifdef VEXHOLT_PRODUCT_AAX_PLUGIN
                                         ,
                                         VEXHOLT_PRODUCT_AAX_PLUGIN
#endif
                                         ));
#endif

}  // namespace
