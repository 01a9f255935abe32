#include "plugin/product/shell/KSettingsMenu.h"

#include "gui/controls/editor/KPluginEditorControl.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KControl.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/editor/KPluginEditorControl.h"
#include "gui/controls/files/KFileSelector.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/windows/KBusyCursor.h"
#include "gui/windows/KClipboard.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "io/files/KFile.h"
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "platform/gui/FileChooser.h"
#include "plugin/product/definition/KProductIdentity.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/shell/KEditorLinks.h"
#include "plugin/values/numbers/KValueInt.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace settingsmenu;

// Standard icons of the rows.
constexpr int32_t kMenuIconOff = 92;
constexpr int32_t kMenuIconOn = 93;
constexpr int32_t kMenuIconZoomOut = 83;
constexpr int32_t kMenuIconZoomDefault = 84;
constexpr int32_t kMenuIconZoomIn = 82;
constexpr int32_t kMenuIconCopy = 63;
constexpr int32_t kMenuIconPaste = 64;
constexpr int32_t kMenuIconSave = 36;
constexpr int32_t kMenuIconWww = 95;
constexpr int32_t kMenuIconHelp = 30;
constexpr int32_t kMenuIconMail = 96;
constexpr int32_t kMenuIconFolder = 42;
constexpr int32_t kMenuIconSignal = 134;

constexpr int32_t kMenuZoomPercents[] = {50, 75, 100, 150, 200};
constexpr int32_t kMenuZoomIcons[] = {kMenuIconZoomOut, kMenuIconZoomOut, kMenuIconZoomDefault, kMenuIconZoomIn,
                                      kMenuIconZoomIn};

int32_t MenuCheckIcon(bool on) { return on ? kMenuIconOn : kMenuIconOff; }

KString MenuCaption(const char* text) { return KString::FromLatin1(text); }

void AddMenuRow(KPopupMenu& menu, const KString& caption, int32_t icon, int64_t value) {
    menu.Add(caption, KString(), icon, value);
}

// The display scale of the monitor that shows the editor's window (1 without a window system).
double EditorDisplayScale(KControl& editor) {
    KWindows* windows = KWindows::Get();
    KWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    if (system == nullptr) return 1.0;
    KControl* window = editor.GetWindow() != nullptr ? editor.GetWindow() : &editor;
    const double scale = system->GetWindowScale(window);
    return scale > 0.0 ? scale : 1.0;
}

// The busy cursor while the picture is taken, ended however the capture ends.
struct KBusyCursorScope {
    KBusyCursorScope() { BeginBusyCursor(); }
    ~KBusyCursorScope() { EndBusyCursor(); }
    KBusyCursorScope(const KBusyCursorScope&) = delete;
    KBusyCursorScope& operator=(const KBusyCursorScope&) = delete;
};

void SaveGpuSettingsNow() {
    if (KWindows* windows = KWindows::Get()) windows->SaveGpuSettings();
}

// The editor's native window and the system that made it, or nullptr.
KWindowSystem* EditorWindowSystem(KControl& editor, KControl*& window) {
    KWindows* windows = KWindows::Get();
    KWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    window = editor.GetWindow() != nullptr ? editor.GetWindow() : &editor;
    return system != nullptr && window->HasNativeWindow() ? system : nullptr;
}

// What the editor's window paints with: on a software rasteriser it paints in
// software while "GPU.xml" leaves "Enable" to its default, whatever the value
// says. Without a native window only the setting tells.
bool EditorPaintsThroughOpenGL(KControl& editor) {
    KControl* window = nullptr;
    if (KWindowSystem* system = EditorWindowSystem(editor, window)) return system->PaintsThroughOpenGL(window);
    return GpuSettings().enable != 0;
}

}  // namespace

KSize ZoomedEditorSize(KSize designSize, int32_t percent, double displayScale) {
    const double f = percent * displayScale * 0.005;
    return KSize{static_cast<int32_t>(std::nearbyint(designSize.width * f)),
                 static_cast<int32_t>(std::nearbyint(designSize.height * f))};
}

KSettingsMenu::KSettingsMenu(KControl& editor, CustomPlugin& plugin, KSize designSize)
    : editor_(editor), plugin_(plugin), designSize_(designSize) {}

void KSettingsMenu::Fill(KPopupMenu& menu) {
    multis_.clear();
    KPluginDefinition& definition = plugin_.Definition();
    bool anyItem = false;
    KXmlSubItemIterator items;
    items.Start(definition.Root(), KString("menu"));
    while (items.Next()) {
        anyItem = true;
        KString target;
        items.Current()->GetRequiredAttribute(KXmlName("target")).GetText(target);
        if (target.CompareNoCase(0, KString("oversampling")) == 0) {
            const KPowerOfTwoValue& choice = definition.Oversampling();
            AddMenuRow(menu, MenuCaption("Oversampling OFF"), MenuCheckIcon(choice.Get() == 0), kOversamplingFirst);
            for (int32_t n = 1; n <= choice.GetMax(); ++n) {
                const KString caption = KStringFormatter::Format(KString("Oversampling {0}x"), int64_t{1} << n);
                AddMenuRow(menu, caption, MenuCheckIcon(choice.Get() == n), kOversamplingFirst + n);
            }
            continue;
        }
        // A multiparameter's 1-based number; one outside the list is no entry,
        // since its number would reach past the multiparameters.
        const int32_t number = KValueInt::ParseLeadingInteger(target);
        KPluginMultiParameters& list = plugin_.MultiParameters();
        if (number < 1 || number > list.GetMultiParameterCount()) continue;
        KMultiParameter* mp = list.GetMultiParameter(number - 1);
        if (mp == nullptr) continue;
        const int64_t value = kMultiParameterFirst + static_cast<int64_t>(multis_.size());
        AddMenuRow(menu, mp->GetName(), MenuCheckIcon(mp->Value().DoubleValue().Get() >= 0.5), value);
        multis_.push_back(mp);
    }
    if (anyItem) menu.RebuildItems();

    for (int32_t i = 0; i < 5; ++i)
        AddMenuRow(menu, KString::FromInteger(kMenuZoomPercents[i]) + KString("%"), kMenuZoomIcons[i], kZoom50 + i);
    AddMenuRow(menu, MenuCaption("Copy settings"), kMenuIconCopy, kCopySettings);
    AddMenuRow(menu, MenuCaption("Paste settings"), kMenuIconPaste, kPasteSettings);
    AddMenuRow(menu, MenuCaption("Save screenshot"), kMenuIconSave, kScreenshot);
    menu.RebuildItems();

    AddMenuRow(menu, MenuCaption("WWW"), kMenuIconWww, kWww);
    AddMenuRow(menu, MenuCaption("Documentation"), kMenuIconHelp, kDocumentation);
    AddMenuRow(menu, MenuCaption("Contact support"), kMenuIconMail, kSupport);
    AddMenuRow(menu, MenuCaption("Open presets folder"), kMenuIconFolder, kPresetsFolder);
    AddMenuRow(menu, KString("Version: ") + KString::FromLatin1(kVexholtVersion), kMenuIconWww, kVersion);
    menu.RebuildItems();

    const KGpuSettings& gpu = GpuSettings();
    AddMenuRow(menu, MenuCaption("GPU acceleration"), MenuCheckIcon(EditorPaintsThroughOpenGL(editor_)), kGpu);
    if (plugin_.Frame().SleepAllowed()) {
        AddMenuRow(menu, MenuCaption("Intelligent sleep on silence"), MenuCheckIcon(gpu.pluginSleepOnSilence),
                   kSleepOnSilence);
        if (gpu.pluginSleepOnSilence)
            AddMenuRow(menu,
                       KString("Current status: ") + MenuCaption(plugin_.Frame().IsAsleep() ? "Disabled" : "Active"),
                       kMenuIconSignal, kSleepStatus);
    }
    AddMenuRow(menu, MenuCaption("Tablet mode"), MenuCheckIcon(gpu.tabletMode), kTabletMode);
}

void KSettingsMenu::Execute(int64_t value) {
    if (value < 0) return;
    if (value >= kZoom50 && value < kZoom50 + 5) {
        Zoom(kMenuZoomPercents[value - kZoom50]);
    } else if (value >= kOversamplingFirst) {
        const int64_t n = value - kOversamplingFirst;
        if (n <= plugin_.Definition().Oversampling().GetMax()) ChooseOversampling(static_cast<int32_t>(n));
    } else if (value >= kMultiParameterFirst) {
        const int64_t k = value - kMultiParameterFirst;
        if (k < static_cast<int64_t>(multis_.size())) ToggleMultiParameter(*multis_[static_cast<size_t>(k)]);
    } else {
        const KString name = plugin_.GetName();
        const KString site = KString::FromLatin1(kTarnwickUrl);
        KGpuSettings& gpu = GpuSettings();
        switch (value) {
        case kWww: KFile::ExecuteWWW(KStringFormatter::Format(KString("{0}/{1}/"), site, name)); break;
        case kDocumentation: OpenHelpLink(plugin_); break;
        case kSupport: OpenSupportMail(plugin_); break;
        case kPresetsFolder:
            KFile::ExecuteFile(GetPresetFolder(plugin_, KString(), false), nullptr, KString(), false, true);
            break;
        case kVersion:
            KFile::ExecuteWWW(KStringFormatter::Format(KString("{0}/{1}/version-check?v={2}"), site, name,
                                                       KString::FromLatin1(kVexholtVersion)));
            break;
        case kScreenshot: SaveScreenshot(); break;
        case kCopySettings: CopySettings(); break;
        case kPasteSettings: PasteSettings(); break;
        case kGpu: ToggleGpu(); break;
        case kSleepOnSilence:
            gpu.pluginSleepOnSilence = !gpu.pluginSleepOnSilence;
            gpu.Publish();
            SaveGpuSettingsNow();
            break;
        case kTabletMode:
            gpu.tabletMode = !gpu.tabletMode;
            SaveGpuSettingsNow();
            break;
        default: break;
        }
    }
}

void KSettingsMenu::Zoom(int32_t percent) {
    KSize size = ZoomedEditorSize(designSize_, percent, EditorDisplayScale(editor_));
    // A zoom larger than the screen (with the host's frame) takes the
    // largest size that fits.
    if (auto* root = dynamic_cast<KPluginEditorControl*>(&editor_)) size = root->FitSizeToScreen(size);
    editor_.SetSize(size.width, size.height);
}

void KSettingsMenu::ToggleGpu() {
    // A click turns off what the tick shows on and on what it shows off; the
    // choice holds even on a software rasteriser (for this process: a stored
    // 2 reads back as unchosen), and the editor's window
    // takes it at once (later windows read it from the settings).
    KGpuSettings& gpu = GpuSettings();
    gpu.enable = EditorPaintsThroughOpenGL(editor_) ? 0 : 2;
    gpu.enableChosen = true;
    SaveGpuSettingsNow();
    KControl* window = nullptr;
    if (KWindowSystem* system = EditorWindowSystem(editor_, window)) system->ChooseWindowDrawerAgain(window);
}

void KSettingsMenu::ChooseOversampling(int32_t exponent) {
    KPowerOfTwoValue& choice = plugin_.Definition().Oversampling();
    choice.MarkChanged();
    if (choice.Get() != exponent) choice.Set(exponent);
    plugin_.SetOversampling(1 << exponent);
    plugin_.UpdateLatency();
}

void KSettingsMenu::ToggleMultiParameter(KMultiParameter& mp) {
    KMultiParameterValue& parameter = mp.Value();
    KValueDouble& holder = parameter.DoubleValue();
    double v = holder.Get() < 0.5 ? 1.0 : 0.0;
    v = std::max(std::min(v, holder.GetMax()), holder.GetMin());
    holder.Set(v);
    parameter.Update(true, false, true);
}

void KSettingsMenu::SaveScreenshot() {
    KBitmap shot;
    KControl* window = editor_.GetWindow() != nullptr ? editor_.GetWindow() : &editor_;
    bool taken = false;
    {
        KBusyCursorScope busy;
        window->RepaintNow();
        taken = window->GetScreenshot(shot);
    }
    if (!taken) throw KException(KString("Could not take a screenshot of the window."));
    platform::FileChooserRequest request;
    request.title = "Save screenshot";
    request.stateKey = "SaveScreenshot";
    request.typeName = "PNG files";
    request.extensions = {"png"};
    request.options = KFileSelector::kTreeToolBar | KFileSelector::kTreeIcons | KFileSelector::kFileIcons;
    request.save = true;
    request.owner = window;
    request.systemDialog = true;
    // Inside a host's call the framework's file window is non-modal: the picture is
    // written once it closes with a name (errors shown on the window then).
    auto picture = std::make_shared<KBitmap>(std::move(shot));
    platform::ChooseFileThen(request, [window, picture](const platform::FileChoice& choice) {
        if (!choice.chosen || choice.fileName.empty()) return;
        KString path = KFile::CombinePath(KString::FromUtf8(choice.folder), KString::FromUtf8(choice.fileName));
        if (KFile::ExtractExtension(path).IsEmpty()) path = path + KString(".png");
        try {
            SavePngFile(*picture, path);
        } catch (const KException& e) { ShowErrorMessage(window, KTextLabel(e.Message(), 0)); }
    });
}

void KSettingsMenu::CopySettings() {
    KXmlNode tree;
    tree.SetName(KString("settings"));
    StorePresetNode(plugin_, tree, KString());
    CopyXmlToClipboard(tree, true);
}

void KSettingsMenu::PasteSettings() {
    KXmlNode tree;
    PasteXmlFromClipboard(tree);
    ApplyPresetNode(plugin_, tree, KString());
}

void BuildSettingsMenu(KControl& editor, CustomPlugin& plugin, KSize designSize) {
    try {
        auto settings = std::make_shared<KSettingsMenu>(editor, plugin, designSize);
        auto menu = std::make_unique<KRunMenu>(&editor);
        settings->Fill(*menu);
        // Inside a host the choice comes later, from the menu's close event:
        // the host's loop keeps running while the menu is open.
        RunPopupMenu(std::move(menu), [settings, &editor](int64_t value) {
            if (value < 0) return;
            try {
                settings->Execute(value);
            } catch (const KException& e) { ShowErrorMessage(&editor, KTextLabel(e.Message())); }
        });
    } catch (const KException& e) { ShowErrorMessage(&editor, KTextLabel(e.Message())); }
}
