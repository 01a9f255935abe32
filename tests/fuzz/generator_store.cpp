// Stored signal generators and modulation attachments arrive in presets and
// host states: any tree the loader accepts must read into a generator and an
// attachment or give a KException, leave every count and index inside the
// arrays, and render and evaluate without a fault.
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/errors/KException.h"
#include "io/xml/KXmlNode.h"
#include "modulation/attachment/KModulationContext.h"
#include "modulation/attachment/KModulatorList.h"
#include "modulation/attachment/KParameterModulation.h"
#include "modulation/generator/KSignalGenerator.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "support/FuzzTreeInput.h"
#include "support/TestModulators.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    if (!testsupport::LoadFuzzTree(data, size, root)) return 0;
    const uint8_t mode = size > 0 ? data[0] : 0;

    static KSignalGenerator* generator = new KSignalGenerator();
    try {
        generator->Store(root, KStoreContext{0u});
    } catch (const KException&) {}
    Check(generator->Harmonics().count >= 1 && generator->Harmonics().count <= 256);
    Check(generator->Operations().stepItemCount >= 1 && generator->Operations().stepItemCount <= 32);
    for (int32_t t : generator->Operations().types) Check(t >= 0 && t <= 36);
    generator->Update();
    KXmlNode written;
    generator->Store(written, KStoreContext{1u});

    testsupport::ConstantModulator a(0.25), b(0.75, false);
    KModulatorList list;
    if (mode & 1) {
        list.Add(KString("Env 1"), &a);
        list.Add(KString("LFO 1"), &b);
    }
    KParameterDoubleOf<KValueDouble> target(0.5, 0.0, 1.0);
    target.Define(nullptr, KString("Target"), KString(), KString());
    KParameterModulation modulation(&list, &target, nullptr);
    try {
        modulation.Store(root, KStoreContext{0u});
    } catch (const KException&) {}
    Check(modulation.GetGroupCount() >= 0 && modulation.GetGroupCount() <= 4);
    for (int32_t g = 0; g < 4; ++g) {
        Check(modulation.GetSlotCount(g) >= 0 && modulation.GetSlotCount(g) <= 4);
        for (int32_t j = 0; j < modulation.GetSlotCount(g); ++j) {
            const int32_t source = modulation.Slot(g, j).source;
            Check(g >= modulation.GetGroupCount() || (source >= 0 && source < list.Count()));
        }
    }
    KModulationContext context;
    context.Setup(list.Count(), 4);
    context.Engine().analogDriftEnabled = (mode & 2) != 0;
    float block[64];
    for (float& v : block) v = 0.5f;
    context.BeginBlock();
    modulation.ModulateBlock(context, block, 64);
    for (float v : block) Check(v >= 0.0f && v <= 1.0f);
    const double sum = modulation.GetSum(context, 64);
    Check(!std::isnan(sum) || std::isnan(modulation.GetDepth()));
    return 0;
}
