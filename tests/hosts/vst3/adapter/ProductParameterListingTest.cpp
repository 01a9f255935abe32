// What a host reads of the product's parameters behind the VST 3 adapter,
// and the plug-in's whole host table behind them, once the product is
// created, initialised and set up as a host does it, and again after a
// state saved by a second instance with moved controls is loaded. Both
// listings are compared with fingerprints taken from the build before the
// creation path was shortened: the readings must stay as they were.
// Every record's bytes are pinned too, the units past each text's end
// included, into a host record filled with a pattern first: a host may copy
// the whole record, so the list must hand over exactly what it always did.
// On a mismatch the listing is written to the system's temporary folder.
#include "AdapterFixture.h"
#include "plugin/product/entry/CreateVexholt.h"
#include "plugin/product/plugin/CustomPlugin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace vst3;

namespace {

std::string ListingText(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text) out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
    return out;
}

uint64_t ListingFingerprint(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

class ListedProduct {
public:
    ListedProduct() {
        std::unique_ptr<KAudioPlugin> product = CreateVexholt();
        plugin_ = dynamic_cast<CustomPlugin*>(product.get());
        adapter_ = new KAudioPluginVST3Adapter(std::move(product), nullptr);
        adapter_->initialize(host_.Get());
        ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
        adapter_->setupProcessing(setup);
        adapter_->setActive(true);
    }
    ~ListedProduct() {
        adapter_->setActive(false);
        adapter_->terminate();
        adapter_->release();
    }
    ListedProduct(const ListedProduct&) = delete;
    ListedProduct& operator=(const ListedProduct&) = delete;

    KAudioPluginVST3Adapter& Adapter() { return *adapter_; }
    CustomPlugin& Plugin() { return *plugin_; }

    // Every parameter the host lists (id, titles, units, steps, default,
    // value, text, flags), then every row of the host table (name, value).
    std::string Listing() {
        std::ostringstream out;
        const int32_t count = adapter_->getParameterCount();
        out << "host parameters " << count << "\n";
        for (int32_t i = 0; i < count; ++i) {
            ParameterInfo info{};
            adapter_->getParameterInfo(i, info);
            const ParamValue value = adapter_->getParamNormalized(info.id);
            String128 text{};
            adapter_->getParamStringByValue(info.id, value, text);
            char numbers[96];
            std::snprintf(numbers, sizeof numbers, "%.9g %.9g", info.defaultNormalizedValue, value);
            out << info.id << " | " << ListingText(info.title) << " | " << ListingText(info.shortTitle) << " | "
                << ListingText(info.units) << " | " << info.stepCount << " | " << numbers << " | " << ListingText(text)
                << " | " << info.unitId << " | " << info.flags << "\n";
        }
        const int32_t rows = plugin_->GetHostRowCount();
        out << "table rows " << rows << "\n";
        for (int32_t r = 0; r < rows; ++r) {
            char value[32];
            std::snprintf(value, sizeof value, "%.9g", plugin_->GetHostRow(r)->GetParameter().GetNormalizedValue());
            out << plugin_->GetHostParameterName(r, true).ToUtf8() << " | " << value << "\n";
        }
        return out.str();
    }

    // A fingerprint of every byte of every record the host reads, each read
    // into a record that holds a pattern before.
    uint64_t RecordBytesFingerprint() {
        uint64_t h = 1469598103934665603ull;
        for (int32_t i = 0; i < adapter_->getParameterCount(); ++i) {
            ParameterInfo info;
            std::memset(&info, 0xA5, sizeof info);
            adapter_->getParameterInfo(i, info);
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&info);
            for (std::size_t b = 0; b < sizeof info; ++b) h = (h ^ bytes[b]) * 1099511628211ull;
        }
        return h;
    }

private:
    CustomPlugin* plugin_ = nullptr;
    KAudioPluginVST3Adapter* adapter_ = nullptr;
    Vst3Ptr<render::HostApplication> host_ = Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication);
};

void ExpectListingAsBefore(const std::string& listing, int32_t parameters, int32_t rows, uint64_t fingerprint,
                           const char* name) {
    std::istringstream lines(listing);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, "host parameters " + std::to_string(parameters));
    EXPECT_NE(listing.find("\ntable rows " + std::to_string(rows) + "\n"), std::string::npos);
    const uint64_t got = ListingFingerprint(listing);
    EXPECT_EQ(got, fingerprint) << name;
    if (got != fingerprint) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / (std::string(name) + ".txt");
        std::ofstream(path) << listing;
        ADD_FAILURE() << "listing written to " << path.string();
    }
}

TEST(Vst3ProductParameters, AHostReadsTheSameListAfterCreationAndAfterAStateLoad) {
    ListedProduct first;
    ExpectListingAsBefore(first.Listing(), 148, 2365, 5663529588821121165ull, "created");
    EXPECT_EQ(first.RecordBytesFingerprint(), 550884602967913695ull);

    // A second instance with its first public controls moved saves its state;
    // the first loads it.
    ListedProduct second;
    for (int32_t row : {0, 1, 2, 9, 10}) second.Plugin().GetHostRow(row)->GetParameter().SetNormalizedValue(0.25);
    Vst3Ptr<render::MemoryStream> state = Vst3Ptr<render::MemoryStream>::Adopt(new render::MemoryStream());
    ASSERT_EQ(second.Adapter().getState(state.Get()), kResultOk);
    state->seek(0, kIBSeekSet, nullptr);
    ASSERT_EQ(first.Adapter().setState(state.Get()), kResultOk);
    ExpectListingAsBefore(first.Listing(), 148, 2365, 6152662683119439293ull, "loaded");
    EXPECT_EQ(first.RecordBytesFingerprint(), 550884602967913695ull);
}

}  // namespace
