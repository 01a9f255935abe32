// Loading and saving a settings-sized tree (about 2,000 nodes and 10,000
// attributes) in each stored form, with libxml2's xmlReadMemory on the same
// text as a reference point for the text parser, and the ratios to it
// measured side by side. Bytes per second are those of the stored form.
#include "io/codecs/BinaryText.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"

#include <benchmark/benchmark.h>

#ifdef VEXHOLT_HAVE_LIBXML2
#include <libxml/parser.h>
#endif

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

enum Form { kKbx, kKbxZ, kXml, kXmlZ, kDollar };

void BuildTree(KXmlNode& root) {
    root.SetName(KString("state"));
    int n = 0;
    for (int s = 0; s < 40; ++s) {
        KXmlNode* section = root.AddSubItem(KString("section"));
        KVariant id;
        id.SetInteger(s);
        section->SetAttribute(KXmlName("id"), id);
        for (int p = 0; p < 49; ++p, ++n) {
            KXmlNode* param = section->AddSubItem(KString("param"));
            KVariant v;
            v.SetText(KString::FromLatin1("Parameter " + std::to_string(n)));
            param->SetAttribute(KXmlName("name"), v);
            v.SetDouble(n * 0.0137);
            param->SetAttribute(KXmlName("value"), v);
            v.SetInteger(n * 37);
            param->SetAttribute(KXmlName("min"), v);
            v.SetInteger(n * 91);
            param->SetAttribute(KXmlName("max"), v);
            v.SetText(KString("linear"));
            param->SetAttribute(KXmlName("curve"), v);
        }
    }
}

const KXmlNode& Tree() {
    static KXmlNode* tree = [] {
        auto* t = new KXmlNode;
        BuildTree(*t);
        return t;
    }();
    return *tree;
}

void Save(const KXmlNode& tree, Form form, KMemoryStream& out) {
    switch (form) {
    case kKbx: tree.SaveKBX(out, false); break;
    case kKbxZ: tree.SaveKBX(out, true); break;
    case kXml: tree.WriteXML(out, false, false); break;
    case kXmlZ: tree.WriteXML(out, true, false); break;
    case kDollar: {
        KString text;
        tree.SaveKBXText(text);
        out.WriteText(text);
        break;
    }
    }
}

const std::vector<std::uint8_t>& Stored(Form form) {
    static std::vector<std::uint8_t> forms[5];
    if (forms[form].empty()) {
        KMemoryStream out;
        Save(Tree(), form, out);
        forms[form].assign(out.GetData(), out.GetData() + out.GetSize());
    }
    return forms[form];
}

void BM_Save(benchmark::State& state) {
    const Form form = static_cast<Form>(state.range(0));
    const KXmlNode& tree = Tree();
    for (auto _ : state) {
        KMemoryStream out;
        Save(tree, form, out);
        benchmark::DoNotOptimize(out.GetSize());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(Stored(form).size()));
}

void BM_Load(benchmark::State& state) {
    const Form form = static_cast<Form>(state.range(0));
    const std::vector<std::uint8_t>& bytes = Stored(form);
    for (auto _ : state) {
        KMemoryStream in;
        in.Attach(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        KXmlNode node;
        node.Load(in);
        benchmark::DoNotOptimize(node.GetChildCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void Forms(benchmark::internal::Benchmark* b) {
    b->ArgNames({"form"});
    for (int f = kKbx; f <= kDollar; ++f) b->Arg(f);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Save)->Apply(Forms);
BENCHMARK(BM_Load)->Apply(Forms);

#ifdef VEXHOLT_HAVE_LIBXML2
void BM_Libxml2ReadMemory(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = Stored(kXml);
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                                      "bench.xml", nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Libxml2ReadMemory)->Unit(benchmark::kMillisecond);

// The ratios the loaders are held to, measured side by side in one loop so
// that the machine's load affects all three alike: libxml2's parse of the
// text over our plain KBX load (at least 4) and over our text parse (at
// least 1). Each counter is the median of the per-round ratios.
void BM_RatiosAgainstLibxml2(benchmark::State& state) {
    const std::vector<std::uint8_t>& kbx = Stored(kKbx);
    const std::vector<std::uint8_t>& xml = Stored(kXml);
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto&& body) {
        const auto start = Clock::now();
        body();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto load = [](const std::vector<std::uint8_t>& bytes) {
        KMemoryStream in;
        in.Attach(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        KXmlNode node;
        node.Load(in);
        benchmark::DoNotOptimize(node.GetChildCount());
    };
    std::vector<double> kbxRatios, textRatios;
    for (auto _ : state) {
        const double reference = timed([&] {
            xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(xml.data()), static_cast<int>(xml.size()),
                                          "bench.xml", nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        });
        const double binary = timed([&] { load(kbx); });
        const double text = timed([&] { load(xml); });
        kbxRatios.push_back(reference / binary);
        textRatios.push_back(reference / text);
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["libxml2_over_kbx"] = median(kbxRatios);
    state.counters["libxml2_over_text"] = median(textRatios);
}
BENCHMARK(BM_RatiosAgainstLibxml2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

}  // namespace
