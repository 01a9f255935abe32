// Resident memory each instance costs after the first: ten instances of the
// product made through the built library as a host loads it, each set up for
// 48 kHz and blocks of 512 and fed one second of stereo noise, all kept alive;
// the figure is the growth in resident memory from the first instance to the
// tenth, over nine. Beside it, in the same run, Debian's lsp stereo compressor
// (VST 2) and zam stereo compressor (VST 3) where they are installed.
// scripts/instance_memory.sh runs each in a fresh process.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PluginHost.h"

namespace {

constexpr int kInstances = 10;
constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;
// Before the shared tables and block-sized buffers (the product, VST 3).
constexpr double kBaselineMiB = 10.3;
// Before the host rows' names were shared by every instance (the product,
// VST 3 and VST 2).
constexpr double kSharedNamesBaselineMiB = 6.01;
constexpr double kSharedNamesBaselineVst2MiB = 5.79;
// Before the undo ring, the MIDI note tables and the container's feedback and
// column buffers were left on unwritten pages (VST 3 and VST 2).
constexpr double kUnwrittenPagesBaselineMiB = 5.30;
constexpr double kUnwrittenPagesBaselineVst2MiB = 5.08;
// Before the links' shapes and bank values, the evaluators' build rooms and
// the parameters' late-post records were made smaller or made where used
// (VST 3 and VST 2).
constexpr double kLazyLinksBaselineMiB = 3.54;
constexpr double kLazyLinksBaselineVst2MiB = 3.29;

// This process's resident memory in bytes (VmRSS), 0 where unknown.
double ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) * 1024.0;
    }
    return 0.0;
}

bool StartAndRunOneSecond(render::PluginInstance& instance, std::string& error) {
    if (!instance.Start(kRate, kBlock, 120.0, error)) return false;
    std::minstd_rand random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (int32_t done = 0; done < static_cast<int32_t>(kRate); done += kBlock) {
        for (int32_t i = 0; i < kBlock; ++i) {
            left[i] = noise(random);
            right[i] = noise(random);
        }
        instance.Process(inputs, outputs, 2, kBlock);
    }
    return true;
}

void TenInstances(benchmark::State& state, const std::string& path, double baselineMiB, double namesMiB = 0.0,
                  double pagesMiB = 0.0, double linksMiB = 0.0) {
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
    double perInstance = 0.0, first = 0.0, before = ResidentBytes();
    for (auto _ : state) {
        std::vector<std::unique_ptr<render::PluginInstance>> instances;
        double afterFirst = 0.0;
        for (int i = 0; i < kInstances; ++i) {
            instances.push_back(module->CreateInstance(error));
            if (!instances.back() || !StartAndRunOneSecond(*instances.back(), error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (i == 0) afterFirst = ResidentBytes();
        }
        perInstance = (ResidentBytes() - afterFirst) / (kInstances - 1);
        first = afterFirst - before;
        for (auto& instance : instances) instance->Stop();
    }
    state.counters["MiB_per_instance"] = perInstance / (1024.0 * 1024.0);
    state.counters["MiB_first"] = first / (1024.0 * 1024.0);
    if (baselineMiB > 0) state.counters["MiB_before"] = baselineMiB;
    if (namesMiB > 0) state.counters["MiB_before_shared_names"] = namesMiB;
    if (pagesMiB > 0) state.counters["MiB_before_unwritten_pages"] = pagesMiB;
    if (linksMiB > 0) state.counters["MiB_before_lazy_links"] = linksMiB;
}

// VEXHOLT_BENCH_PRODUCT names another build's bundle, to set two builds side by side.
void Product(benchmark::State& state) {
    const char* other = std::getenv("VEXHOLT_BENCH_PRODUCT");
    TenInstances(state, other != nullptr && other[0] != 0 ? other : VEXHOLT_PRODUCT_VST3, kBaselineMiB,
                 kSharedNamesBaselineMiB, kUnwrittenPagesBaselineMiB, kLazyLinksBaselineMiB);
}
void ProductVst2(benchmark::State& state) {
    TenInstances(state, VEXHOLT_PRODUCT_VST2, 0.0, kSharedNamesBaselineVst2MiB, kUnwrittenPagesBaselineVst2MiB,
                 kLazyLinksBaselineVst2MiB);
}
void LspStereoCompressor(benchmark::State& state) {
    TenInstances(state, "/usr/lib/vst/lsp-plugins/compressor-stereo.so", 0.0);
}
void ZamStereoCompressor(benchmark::State& state) { TenInstances(state, "/usr/lib/vst3/ZamCompX2.vst3", 0.0); }

BENCHMARK(Product)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ProductVst2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LspStereoCompressor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZamStereoCompressor)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
