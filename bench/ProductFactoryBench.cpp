// Making and initialising one instance of the product through its VST 3
// factory (the library loaded once, as a host loads it) and setting it up for
// 48 kHz and blocks of 512, then releasing it; beside it, in the same run, the
// same through Debian's lsp stereo compressor (VST 2) and zam stereo
// compressor (VST 3) where they are installed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "PluginHost.h"

namespace {

// One instance's whole life, kept out of line so that a profiler can count
// it alone (scripts/create_instructions.sh collects inside it).
[[gnu::noinline]] bool CreateStartRelease(render::PluginModule& module, std::string& error) {
    std::unique_ptr<render::PluginInstance> instance = module.CreateInstance(error);
    if (!instance || !instance->Start(48000.0, 512, 120.0, error)) return false;
    instance->Stop();
    benchmark::DoNotOptimize(instance.get());
    return true;
}

void CreateThroughFactory(benchmark::State& state, const std::string& path) {
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("not installed: " + path).c_str());
        return;
    }
    std::string error;
    std::unique_ptr<render::PluginModule> module = render::OpenPluginModule(path, error);
    if (!module) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The library's first instance builds what every later one shares
    // (tables, the definition's parse); a host pays that once per session.
    if (!module->CreateInstance(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!CreateStartRelease(*module, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}

// VEXHOLT_BENCH_PRODUCT names another build's bundle, to set two builds side by side.
void Product(benchmark::State& state) {
    const char* other = std::getenv("VEXHOLT_BENCH_PRODUCT");
    CreateThroughFactory(state, other != nullptr && other[0] != 0 ? other : VEXHOLT_PRODUCT_VST3);
}
void LspStereoCompressor(benchmark::State& state) {
    CreateThroughFactory(state, "/usr/lib/vst/lsp-plugins/compressor-stereo.so");
}
void ZamStereoCompressor(benchmark::State& state) { CreateThroughFactory(state, "/usr/lib/vst3/ZamCompX2.vst3"); }

BENCHMARK(Product)->Unit(benchmark::kMillisecond);
BENCHMARK(LspStereoCompressor)->Unit(benchmark::kMillisecond);
BENCHMARK(ZamStereoCompressor)->Unit(benchmark::kMillisecond);

}  // namespace
