// The product's AAX library driven by two threads at once through its
// exported entries, as a host drives it: a processing thread runs blocks
// through the description's process procedure while the host's main thread
// sets values, reads their texts, saves and loads the chunk. The race checker
// runs it in CI: a block that is not held while a load rebuilds the plug-in
// shows there.
#include "AaxFakeHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace aaxtest;

#ifdef VEXHOLT_PRODUCT_AAX_PLUGIN

constexpr uint32_t kChunk = AaxFourCharCode("Rusk");

std::vector<char> SaveChunk(AAX_CEffectParameters& effect) {
    uint32_t size = 0;
    if (effect.GetChunkSize(kChunk, &size) != AAX_SUCCESS) return {};
    std::vector<char> record(kAaxChunkHeaderSize + size + 1, '\0');
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = static_cast<int32_t>(size);
    if (effect.GetChunk(kChunk, chunk) != AAX_SUCCESS) return {};
    return record;
}

TEST(AaxEntryThreads, ControlThreadTrafficBesideProcessing) {
    void* library = dlopen(VEXHOLT_PRODUCT_AAX_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Register = AAX_Result (*)(AAX_ICollection*);
    using Simple = AAX_Result (*)();
    ASSERT_EQ(reinterpret_cast<Simple>(dlsym(library, "ACFStartup"))(), AAX_SUCCESS);
    {
        Collection collection;
        ASSERT_EQ(reinterpret_cast<Register>(dlsym(library, "ACFRegisterPlugin"))(&collection), AAX_SUCCESS);
        ASSERT_FALSE(collection.components.empty());
        AAX_CProcessProc process = collection.components.back()->process;
        ASSERT_NE(process, nullptr);
        Instance instance(collection.procs.at(0), 2, 2);
        ASSERT_TRUE(instance.effect);
        ASSERT_EQ(instance.Attach(), AAX_SUCCESS);
        AAX_CEffectParameters& effect = *instance.effect;
        int32_t count = 0;
        ASSERT_EQ(effect.GetNumberOfParameters(&count), AAX_SUCCESS);
        ASSERT_GT(count, 1);
        const std::vector<char> state = SaveChunk(effect);
        ASSERT_FALSE(state.empty());

        std::atomic<bool> done{false};
        std::atomic<int32_t> rounds{0};
        std::thread control([&] {
            // Rows "0" .. count-2; the master bypass is the first entry.
            const int32_t rows = count - 1;
            for (int32_t i = 0; !done.load(); ++i) {
                const std::string id = std::to_string(i % rows);
                effect.SetParameterNormalizedValue(id.c_str(), 0.5 + 0.4 * ((i % 7) / 7.0 - 0.5));
                AAX_CString text;
                effect.GetParameterValueString(id.c_str(), &text, 16);
                const std::vector<char> saved = SaveChunk(effect);
                EXPECT_FALSE(saved.empty());
                const std::vector<char>& load = i % 2 == 0 ? state : saved;
                EXPECT_EQ(effect.SetChunk(kChunk, reinterpret_cast<const AAX_SPlugInChunk*>(load.data())), AAX_SUCCESS);
                rounds.fetch_add(1);
            }
        });
        auto in = Tone(2, 256, 0.5f);
        auto out = Tone(2, 256, 0.0f);
        bool finite = true;
        for (int32_t b = 0; b < 150 || rounds.load() < 3; ++b) {
            instance.Run(process, in, out, 256);
            for (const auto& c : out)
                for (float x : c) finite = finite && std::isfinite(x);
        }
        done.store(true);
        control.join();
        EXPECT_TRUE(finite);
    }
    EXPECT_EQ(reinterpret_cast<Simple>(dlsym(library, "ACFShutdown"))(), AAX_SUCCESS);
    EXPECT_EQ(dlclose(library), 0);
}

#endif

}  // namespace
