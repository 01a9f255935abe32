// The GUI module's current style: made at GUI start from the built-in style
// or from the style settings file, re-applied in place when it exists, and
// its settings written back on request.
#include "core/errors/KException.h"
#include "gui/style/textured/KTexturedStyle.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/module/KGlobals.h"
#include "io/xml/KXmlNode.h"

#include <memory>

namespace {

// The largest style settings file read: the editor's open waits for it, and
// a style's settings take a few kilobytes.
constexpr int64_t kMaxStyleSettingsBytes = int64_t{1} << 20;

KWindows& StyleRegistry() {
    KWindows* windows = KWindows::Get();
    if (!windows) throw KException(KString("The GUI singleton is missing."));
    return *windows;
}

}  // namespace

void KWindowsModule::AdoptStyle(KWindows& windows, KStyle* style) {
    windows.RegisterStyle(style);
    style_ = style;
    style->SetModule(this);
}

KString KWindowsModule::GetStyleSettingsPath(bool perModule) const {
    const KString folder = KDataFolders::GetDataPath_User(perModule ? dataName_ : KString(), false);
    return KFile::CombinePath(folder, KString("StyleSettingsV13.cfg"));
}

bool KWindowsModule::LoadStyleSettings(KXmlNode& node) {
    if (perModuleSettings_) {
        const KString own = GetStyleSettingsPath(true);
        if (KFile::Exists(own)) {
            settingsSource_ = 1;
            node.LoadFile(own, kMaxStyleSettingsBytes);
            return false;
        }
        settingsSource_ = 0;
        node.LoadFile(GetStyleSettingsPath(false), kMaxStyleSettingsBytes);
        return true;
    }
    settingsSource_ = 0;
    node.LoadFile(GetStyleSettingsPath(false), kMaxStyleSettingsBytes);
    return false;
}

void KWindowsModule::StoreStyleConfiguration(KXmlNode& node) {
    node.SetName(KString("StyleConfiguration"));
    if (style_) style_->StoreSettings(node);
}

void KWindowsModule::SaveStyleSettings(int32_t which) {
    KXmlNode node;
    StoreStyleConfiguration(node);
    const bool perModule = which < 0 ? perModuleSettings_ != 0 : which != 0;
    node.SaveXMLFile(GetStyleSettingsPath(perModule), false);
}

void KWindowsModule::LoadStyle(const KXmlNode* settings) {
    KWindows& windows = StyleRegistry();
    if (style_) {
        style_ = windows.DetachStyle(style_);
    } else {
        KTexturedStyle* style = nullptr;
        try {
            // A GUI used without a plug-in module (an application, a test)
            // still finds the program's built-in style.
            KGlobals::Get().Start();
            KResource* builtIn = KGlobals::Get().Resources().GetResource(KString("kstyle"));
            auto library = std::make_unique<KResourceLibrary>();
            library->Load(builtIn->GetStream());
            style = new KTexturedStyle();
            windows.RegisterStyle(style);
            style_ = style;
            style->SetModule(this);
            style->SetResources(std::move(library));
            if (settings) style->GetResourceLibrary().Merge(*settings);
            style->SetStyleName(KString::FromLatin1(KTexturedStyle::DefaultStyleName()));
            style->LoadDefinition(this);
            return;
        } catch (const KException&) {
            if (style) windows.ReleaseStyle(style);
            style_ = nullptr;
        }
    }
    KXmlNode node;
    auto build = [&](KXmlNode& from) {
        if (style_) {
            style_->SetModule(this);
            style_->ApplySettings(from);
            style_->LoadDefinition(this);
        } else {
            style_ = windows.FindOrCreateStyle(this, from);
        }
    };
    try {
        const bool sharedStoodIn = LoadStyleSettings(node);
        if (settings && sharedStoodIn) node.Merge(*settings);
        build(node);
        createSettingsFile_ = 0;
    } catch (const KException&) {
        settingsSource_ = -1;
        if (settings) {
            KXmlNode given;
            given.Assign(*settings);
            build(given);
        } else {
            build(node);
        }
    }
    if (!style_)
        throw KException(
            KString("No style couldn't be created. Ensure you have any fonts installed in your operating "
                    "system. Consider reinstalling the software and/or operating system."));
}
