// A stored multiband state comes from a host chunk or preset that may be
// damaged or made up: whatever band count, crossover texts, points, band
// parameters, band children and analyzer settings it holds, reading it must
// keep the band count within the band plug-ins, leave a crossover that
// matches it, process audio to finite samples, and store back what it read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "modules/ratio/KRatioMB.h"
#include "support/FuzzByteReader.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const char* const kKeys[] = {"BandCount",
                             "CrossoverType",
                             "CrossoverMode",
                             "Limit0",
                             "Limit1",
                             "Limit4",
                             "Gain0",
                             "Pan1",
                             "Mute2",
                             "Bypass0",
                             "Link",
                             "DryWet",
                             "DryWet100",
                             "DryWet0",
                             "InputGain",
                             "CSSmoothing",
                             "CrossoverDisabled",
                             "LinearPhaseCrossover",
                             "CrossoverLevel",
                             "CrossoverLevelSlope",
                             "CSSpectralResolution",
                             "FilterSideChain"};
constexpr int32_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
const char* const kTexts[] = {
    "Analog",   "Linear-phase",    "Hybrid", "Level",      "Panorama",  "Mid/Side",  "Disabled",
    "Spectrum", "Tonal/Transient", "Serial", "Reserved 4", "120dB/oct", "6dB/oct B", ""};
const char* const kAnalyzerKeys[] = {"Source", "FFTSizePow", "OverlapPow", "AverageLength", "WindowType", "Enabled"};

void SetValue(KXmlNode& node, const char* key, testsupport::FuzzByteReader& in) {
    KVariant v;
    switch (in.Byte() % 3) {
    case 0: v.SetInteger(in.Int(40, -20)); break;
    case 1: v.SetDouble((in.Int(2000, -1000)) / 100.0); break;
    default: v.SetText(KString::FromLatin1(kTexts[in.Byte() % 14])); break;
    }
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

// The tree as text: names and attributes, children that hold nothing left out.
void AppendText(const KXmlNode& node, std::string& out) {
    out += node.GetName().ToUtf8();
    out += '{';
    for (KXmlAttribute* a = node.Attributes().First(); a != nullptr; a = a->next) {
        out += a->name.Text().ToUtf8();
        out += '=';
        out += a->value.GetString().ToUtf8();
        out += ';';
    }
    for (KXmlNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        if (c->Attributes().First() != nullptr || c->GetFirstChild() != nullptr) AppendText(*c, out);
    out += '}';
}

std::string Text(const KXmlNode& node) {
    std::string out;
    AppendText(node, out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static KRatioMB* mb = [] {
        auto* p = new KRatioMB();
        p->Initialize();
        p->SetHostChannelCount(2);
        p->SetHostSampleRate(48000.0);
        p->Setup();
        return p;
    }();
    testsupport::FuzzByteReader in(data, size);
    KXmlNode root(KString("KRatioMB"));
    while (in.More()) {
        const uint8_t op = in.Byte();
        if (op % 11 == 0) {
            KString name("band");
            name.Append(KString::FromInteger(in.Byte() % 8));
            root.GetOrAddSubItem(name);
        } else if (op % 13 == 0) {
            KXmlNode* analyzer = root.GetOrAddSubItem(KString("CrossoverAnalyzer2"));
            SetValue(*analyzer, kAnalyzerKeys[in.Byte() % 6], in);
        } else {
            SetValue(root, kKeys[in.Byte() % kKeyCount], in);
        }
    }
    mb->Store(root, KStoreContext{0u});
    Check(mb->GetActiveBandCount() >= 1 && mb->GetActiveBandCount() <= mb->GetBandPluginCount());

    constexpr int32_t kBlock = 256;
    static std::vector<float> buffers(6 * kBlock);
    for (int32_t i = 0; i < 4 * kBlock; ++i) buffers[static_cast<std::size_t>(i)] = (i % 7) * 0.05f - 0.15f;
    float* ins[4] = {buffers.data(), buffers.data() + kBlock, buffers.data() + 2 * kBlock, buffers.data() + 3 * kBlock};
    float* outs[2] = {buffers.data() + 4 * kBlock, buffers.data() + 5 * kBlock};
    mb->ProcessBasicPlugin(ins, outs, kBlock);
    if (mb->GetActiveBandCount() >= 2 && mb->GetActiveMode() == KAudioPluginMB::kAnalog)
        Check(mb->Crossover().GetBandCount() == mb->GetActiveBandCount());
    for (int32_t i = 0; i < kBlock; ++i) Check(std::isfinite(outs[0][i]) && std::isfinite(outs[1][i]));

    // A read opens the analyzer's children it does not find (left empty),
    // so the trees are compared without empty leaves.
    KXmlNode first(KString("KRatioMB"));
    mb->Store(first, KStoreContext{1u});
    const std::string written = Text(first);
    mb->Store(first, KStoreContext{0u});
    KXmlNode second(KString("KRatioMB"));
    mb->Store(second, KStoreContext{1u});
    Check(Text(second) == written);
    return 0;
}
