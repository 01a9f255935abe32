// Looking up element names of a description: the registry (one hash, one
// short sorted bucket) beside a plain scan that compares the name with every
// registered name, the baseline a lookup must beat.
#include "gui/description/KGuiTypeRegistry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const char* const kNames[] = {"grid", "Panel", "KNOB", "button", "occupyborder", "nosuchelement", "label", "top"};

std::vector<KString> Queries() {
    std::vector<KString> queries;
    for (const char* name : kNames) queries.push_back(KString::FromLatin1(name));
    return queries;
}

void BM_RegistryFind(benchmark::State& state) {
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    const std::vector<KString> queries = Queries();
    for (auto _ : state)
        for (const KString& q : queries) benchmark::DoNotOptimize(registry.FindElement(q));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_RegistryFind);

void BM_BaselineScanAllNames(benchmark::State& state) {
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    std::vector<const KGuiElementFactory*> all;
    for (int32_t b = 0; b < KGuiTypeRegistry::kElementBuckets; ++b)
        for (const auto& f : registry.ElementBucket(b)) all.push_back(f.get());
    const std::vector<KString> queries = Queries();
    for (auto _ : state)
        for (const KString& q : queries) {
            const KGuiElementFactory* found = nullptr;
            for (const KGuiElementFactory* f : all)
                if (f->GetName().CompareNoCase(0, q) == 0) {
                    found = f;
                    break;
                }
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_BaselineScanAllNames);

}  // namespace
