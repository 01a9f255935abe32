// The file browsers' own files arrive from the disk: any ".dirsettings" must
// give a folder a known style font and a priority or be ignored, and any
// favourites document must give one-line paths or nothing. The bytes are
// read both as a tree and as the settings file of a real folder.
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "io/xml/KXmlNode.h"
#include "support/FuzzTreeInput.h"
#include "support/TempFolder.h"

#include <sys/stat.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// One folder holding "x/.dirsettings", made on the first input and removed
// when the fuzzer exits.
const std::string& Folder() {
    static const TempFolder folder;
    static const bool made = !folder.Path().empty() && mkdir(folder.Path("x").c_str(), 0700) == 0;
    if (!made) std::abort();
    return folder.Path();
}

void CheckFont(int32_t slot) {
    if (slot < -1 || slot > 7) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    if (testsupport::LoadFuzzTree(data, size, root)) {
        KDirectorySettings settings;
        ReadDirectorySettings(root, settings);
        CheckFont(settings.fontSlot);
        KStringArray paths;
        ReadFavouritePaths(root, paths);
        for (int32_t i = 0; i < paths.Count(); ++i)
            if (paths[i].IsEmpty() || paths[i].FindChar(u'\n') >= 0) std::abort();
    }
    {
        std::ofstream out(Folder() + "/x/.dirsettings", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    KDirectoryNode top(KString::FromUtf8(Folder()), false, true, 0);
    top.ReadChildren();
    if (top.ChildCount() != 1) std::abort();
    CheckFont(top.Child(0)->GetFontSlot());
    return 0;
}
