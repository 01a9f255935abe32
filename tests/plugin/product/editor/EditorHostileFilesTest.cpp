// Opening the editor reads files of the data folders while the host waits:
// the GUI settings "GPU.xml", the font cache and every font file of the
// fonts folder. Whatever lies there in place of them, the editor opens at
// once, as without them.
#include "gui/drawing/fonts/KFont.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "support/HeadlessWindowRig.h"
#include "support/HostileFiles.h"
#include "support/ProcessReadBytes.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using testsupport::HostileFile;

// The files an editor's open reads, each placed by a function of the data
// home (the fonts folder is the framework's, which the rig fills).
struct EditorFile {
    const char* name;
    std::function<std::string(DataHome&)> path;
};

const EditorFile kEditorFiles[] = {
    {"GPU.xml", [](DataHome& home) { return home.Vendor() + "/GPU.xml"; }},
    {"SystemFonts11all.cache", [](DataHome&) { return KSystemFonts::CachePath().ToUtf8(); }},
    {"a font of the fonts folder",
     [](DataHome&) { return KDataFolders::GetDataPath_Global(KString("Fonts")).ToUtf8() + "/Hostile.ttf"; }},
};

// Builds the window layer and opens the product's editor as a host does,
// with the file placed first; true when the editor opened and painted. A
// call that has not returned after a generous wait hangs (the program ends
// there); one that read far more than any of these files holds read a huge
// file whole.
bool OpensWith(HostileFile kind, const EditorFile& file) {
    const std::string what = std::string("Editor open with ") + testsupport::HostileFileName(kind) + " as " + file.name;
    const std::int64_t readBefore = testsupport::BytesReadByProcess();
    const bool opened = testsupport::ReturnsInTime(what, [&] {
        // The font list is built anew, with this home's cache and fonts.
        KSystemFonts::Forget();
        HeadlessWindowRig rig([&](DataHome& home) { testsupport::PlaceHostileFile(kind, file.path(home)); });
        testsupport::UseLargeScreen(rig);
        testsupport::ProductHost product;
        KCustomPluginEditor* editor = testsupport::OpenProductEditor(rig, *product.plugin);
        const bool shown = editor != nullptr && editor->GetWidth() > 100 && editor->GetHeight() > 100;
        product.plugin->DestroyPluginWindow();
        KSystemFonts::Forget();
        return shown;
    });
    const std::int64_t read = testsupport::BytesReadByProcess() - readBefore;
    std::printf("%s read %lld bytes\n", what.c_str(), static_cast<long long>(read));
    EXPECT_LT(read, std::int64_t{256} << 20) << what;
    return opened;
}

}  // namespace

TEST(EditorHostileFiles, AnyNonRegularOrHugeFileUnderAnEditorFilesNameLeavesTheOpenAsWithoutIt) {
    for (HostileFile kind : {HostileFile::Fifo, HostileFile::EndlessDevice, HostileFile::Huge, HostileFile::Folder})
        for (const EditorFile& file : kEditorFiles)
            EXPECT_TRUE(OpensWith(kind, file)) << testsupport::HostileFileName(kind) << " as " << file.name;
}
