#pragma once
// The editor's settings menu: everything about the editor that is not a
// parameter. Built from scratch at each opening and shown over the editor
// (modally, or non-modally inside a host's call): the definition's "menu"
// items (the oversampling choices and on/off multiparameters), five zoom
// sizes, copying and pasting the
// settings through the clipboard, a screenshot, the maker's web site,
// documentation and support, the preset folder, the version check, and the
// window system's three "GPU.xml" options (process-wide, written at once).
//
// Links open through the desktop's opener with the address as one argument
// (KFile::ExecuteWWW, KFile::ExecuteMail); screenshots are written as PNG
// files the user chooses in the system's save dialog where the system has
// one, else in the framework's file window (the platform's file chooser,
// headless by default).
//
// Every KException while building, showing or carrying out is shown in an
// error box over the editor; what an action changed before it stays changed.
// GUI thread only.
#include "core/text/strings/KString.h"
#include "gui/drawing/KRect.h"

#include <cstdint>
#include <vector>

class CustomPlugin;
class KControl;
class KMultiParameter;
class KPopupMenu;

// The values of the entries.
namespace settingsmenu {
inline constexpr int64_t kZoom50 = 0;  // 0 .. 4: 50, 75, 100, 150, 200 %
inline constexpr int64_t kWww = 200;
inline constexpr int64_t kDocumentation = 201;
inline constexpr int64_t kSupport = 202;
inline constexpr int64_t kPresetsFolder = 203;
inline constexpr int64_t kVersion = 204;
inline constexpr int64_t kScreenshot = 210;
inline constexpr int64_t kCopySettings = 220;
inline constexpr int64_t kPasteSettings = 221;
inline constexpr int64_t kGpu = 300;
inline constexpr int64_t kSleepOnSilence = 301;
inline constexpr int64_t kSleepStatus = 302;
inline constexpr int64_t kTabletMode = 303;
inline constexpr int64_t kMultiParameterFirst = 1000;  // + k: the k-th multiparameter entry
inline constexpr int64_t kOversamplingFirst = 2000;    // + n: oversampling 2^n (0 off)
}  // namespace settingsmenu

// The editor size of a zoom entry: the design size (the background's
// largest variant) times percent x display scale x 0.005, rounded to
// nearest (ties to even); 100 % at display scale 1 is half the design.
KSize ZoomedEditorSize(KSize designSize, int32_t percent, double displayScale);

class KSettingsMenu {
public:
    // editor: the editor's root control (the menu's parent, the control zoom
    // resizes and whose window the screenshot captures).
    KSettingsMenu(KControl& editor, CustomPlugin& plugin, KSize designSize);

    // Appends the rows. Throws KException for a "menu" element without
    // "target"; a target that is neither "oversampling" nor the number of
    // an existing multiparameter (1 .. the count) adds no row.
    void Fill(KPopupMenu& menu);
    // Carries out the entry of the value (negative: nothing).
    void Execute(int64_t value);

    // The multiparameters of the "menu" entries, in entry order (k).
    const std::vector<KMultiParameter*>& MenuMultiParameters() const { return multis_; }

private:
    void Zoom(int32_t percent);
    void ToggleGpu();
    void ChooseOversampling(int32_t exponent);
    void ToggleMultiParameter(KMultiParameter& mp);
    void SaveScreenshot();
    void CopySettings();
    void PasteSettings();

    KControl& editor_;
    CustomPlugin& plugin_;
    KSize designSize_;
    std::vector<KMultiParameter*> multis_;
};

// The menu over the editor, its choice carried out: inside a host's call
// shown non-modally (the choice carried out when it closes, the host's loop
// running meanwhile), elsewhere modally.
void BuildSettingsMenu(KControl& editor, CustomPlugin& plugin, KSize designSize);
