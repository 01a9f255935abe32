#include "gui/manual/KWindowScreenshot.h"

#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/windows/KWindowsModule.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "platform/gui/MessageSink.h"

KString ScreenshotName(const KString& dataName) {
    KString name = dataName;
    const KString vendor("Orvalis ");
    for (int32_t at = name.FindNoCase(vendor, 0); at >= 0; at = name.FindNoCase(vendor, at))
        name.Delete(at, vendor.Length());
    return name;
}

void SaveWindowScreenshot(KControl* w) {
    if (!w) return;
    try {
        const KString root = KDataFolders::GetDataPath_File_User(KString(), KString("SCREENSHOTS"), false);
        KBitmap shot;
        KControl* window = w->GetWindow() ? w->GetWindow() : w;
        // The picture as the window shows it now.
        window->RepaintNow();
        window->RepaintNow();
        if (!window->GetScreenshot(shot)) throw KException(KString("Could not take a screenshot of the window."));
        const KString name = ScreenshotName(w->GetModule() ? w->GetModule()->GetDataName() : KString());
        const KString folder = KFile::CombinePath(root, name);
        KFile::CreatePath(folder);
        const KString base = KFile::CombinePath(folder, name);
        KString candidate;
        for (int32_t i = 0; i <= 99; ++i) {
            candidate = base + KString::FromInteger(i, 10, 2, u'0') + KString(".png");
            if (!KFile::Exists(candidate)) break;
        }
        SavePngFile(shot, candidate);
    } catch (const KException& e) {
        platform::ShowMessage("Error", e.Message().ToUtf8(), platform::MessageKind::Error);
    }
}

void KControl::OnCaptionClick(KControl* window) {
    if (!window || !window->HasNativeWindow()) return;
    const uint8_t keys = window->GetModifierKeys();
    if ((keys & 0x50) != 0x50) return;
    if (keys & 0x20)
        WriteControlStructureFile(window);
    else
        SaveWindowScreenshot(window);
}
