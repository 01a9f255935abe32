// Preset backups and bundles are outside input: any bytes are restored as a
// backup into a vendor folder that holds a preset file already, and loaded
// and imported as a bundle (added and replacing). Nothing may crash, leak,
// or write a file anywhere but below the vendor folder.
#include "core/errors/KException.h"
#include "gui/presets/browser/KPresetBackup.h"
#include "io/streams/KMemoryStream.h"
#include "support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Removed when the fuzzer exits, so that runs leave nothing in /tmp.
const std::string& Home() {
    static const TempFolder home;
    Check(!home.Path().empty());
    return home.Path();
}

void Write(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ResetVendor(const std::string& vendor) {
    std::error_code ignored;
    std::filesystem::remove_all(vendor, ignored);
    std::filesystem::create_directories(vendor + "/Plug");
    const std::string presets = "<Tpresets><preset name=\"a\" v=\"1\"/><Directory Name=\"d\"/></Tpresets>";
    Write(vendor + "/T.presets", presets.data(), presets.size());
    Write(vendor + "/Plug/U.presets", presets.data(), presets.size());
}

// Only the vendor folder and the input file are in the home folder.
void CheckNothingOutside(const std::string& home) {
    for (const auto& entry : std::filesystem::directory_iterator(home)) {
        const std::string name = entry.path().filename().string();
        Check(name == "vendor" || name == "in.presetbackup");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& home = Home();
    const std::string vendor = home + "/vendor";
    ResetVendor(vendor);
    Write(home + "/in.presetbackup", data, size);
    try {
        KPresetRestoreReport report;
        RestorePresetBackup(KString::FromUtf8(vendor), KString::FromUtf8(home + "/in.presetbackup"), report);
        PresetRestoreReport(report);
    } catch (const KException&) {}
    CheckNothingOutside(home);
    for (const bool replace : {false, true}) {
        try {
            KMemoryStream in;
            in.Attach(data, static_cast<std::int64_t>(size));
            KXmlNode bundle;
            bundle.Load(in);
            KXmlNode folder(KString("Directory"));
            folder.AddSubItem(KString("preset"));
            ImportPresetBundle(folder, bundle, replace, KString(" info "));
        } catch (const KException&) {}
    }
    return 0;
}
