#pragma once
// A temporary data home whose framework "Fonts" folder holds DejaVu fonts
// (fonts-dejavu-core), so font tests never scan the machine's fonts; the font
// library is in use for the helper's life. Expected widths come from the font
// at run time.
#include "gui/drawing/KFontLibrary.h"
#include "support/DataHome.h"

#include <filesystem>
#include <initializer_list>
#include <string>

class FontTestHome {
public:
    static constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

    explicit FontTestHome(std::initializer_list<const char*> files = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        fonts_ = KDataFolders::GetDataPath_Global(KString("Fonts")).ToUtf8();
        for (const char* file : files) Copy(file);
        AcquireFontLibrary();
    }
    ~FontTestHome() { ReleaseFontLibrary(); }
    FontTestHome(const FontTestHome&) = delete;
    FontTestHome& operator=(const FontTestHome&) = delete;

    // Copies a DejaVu file into the framework's font folder.
    void Copy(const char* file, const char* as = nullptr) {
        std::filesystem::copy_file(std::string(kDejaVuFolder) + file, fonts_ + "/" + (as ? as : file),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const std::string& Fonts() const { return fonts_; }
    DataHome& Home() { return home_; }

private:
    DataHome home_;
    std::string fonts_;
};
