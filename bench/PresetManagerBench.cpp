// The preset manager's file path on a file of 200 compact presets: LoadXML
// on an unchanged file (the stamp test every preset operation runs first),
// ReloadXML (the whole file read and checked), and loading one compact
// preset into a target (unpacking included), beside a baseline that only
// reads the file's bytes into memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "io/codecs/KVariant.h"
#include "presets/manager/KPresetManager.h"
#include "support/TempFolder.h"

namespace {

class CountingTarget : public KPresetObject {
public:
    bool LoadPreset(KXmlNode& node) override {
        loaded += node.Attributes().Count();
        return true;
    }
    int64_t loaded = 0;
};

// A manager bound to a file in folder holding 200 presets of 40 attributes.
struct Rig {
    Rig();
    TempFolder folder;
    KPresetManager manager;
    CountingTarget target;
};

Rig::Rig() {
    manager.SetTarget(&target, KString("Bench"), folder.K("Bench.presets"));
    KXmlNode& tree = manager.PresetTree();
    tree.SetName(KString("Benchpresets"));
    for (int32_t p = 0; p < 200; ++p) {
        KXmlNode* preset = tree.AddSubItem(KString("preset"));
        KVariant v;
        v.SetText(KString::FromInteger(p));
        preset->SetAttribute(KXmlName("name"), v);
        for (int32_t a = 0; a < 40; ++a) {
            KString key("#Value");
            key.Append(KString::FromInteger(a));
            v.SetDouble(0.001 * (p * 40 + a));
            preset->SetAttribute(KXmlName(key), v);
        }
    }
    manager.SaveXML();
}

void BM_LoadXMLUpToDate(benchmark::State& state) {
    Rig rig;
    KPresetManager& manager = rig.manager;
    manager.LoadXML();
    for (auto _ : state) {
        manager.LoadXML();
        benchmark::DoNotOptimize(manager.PresetTree().GetChildCount());
    }
}

void BM_ReloadXML(benchmark::State& state) {
    Rig rig;
    KPresetManager& manager = rig.manager;
    for (auto _ : state) {
        manager.ReloadXML();
        benchmark::DoNotOptimize(manager.PresetTree().GetChildCount());
    }
}

void BM_LoadCompactPreset(benchmark::State& state) {
    Rig rig;
    KPresetManager& manager = rig.manager;
    KXmlNode& preset = manager.GetRootPreset(100);
    for (auto _ : state) benchmark::DoNotOptimize(manager.LoadPresetNode(preset));
}

// Baseline: the file's bytes into memory, nothing more.
void BM_ReadFileBaseline(benchmark::State& state) {
    Rig rig;
    const std::string path = rig.folder.Path("Bench.presets");
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
}

}  // namespace

BENCHMARK(BM_LoadXMLUpToDate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReloadXML)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadCompactPreset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFileBaseline)->Unit(benchmark::kMicrosecond);
