#include "plugin/options/KConfigurationFiles.h"

#include "core/errors/KException.h"
#include "io/files/KSystemFolders.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KCompressionStream.h"
#include "io/xml/KXmlNode.h"

namespace {

void LoadOrEmpty(const KString& dataName, const KString& fileName, KXmlNode& tree) {
    try {
        KFileStream file;
        file.OpenRegular(KDataFolders::GetDataPath_File_User(dataName, fileName, false), kConfigurationFileLimit);
        KInflateLimitScope bound(kConfigurationInflateLimit);
        tree.Load(file);
    } catch (const KException&) {
        tree.Clear();
        tree.SetName(KString("Configuration"));
    }
}

}  // namespace

void LoadPluginConfiguration(KXmlNode& tree) { LoadOrEmpty(KString(), KString("KPluginConfiguration.xml"), tree); }

void LoadGlobalConfiguration(const KString& productName, KXmlNode& tree) {
    LoadOrEmpty(productName, KString("GlobalConfiguration.xml"), tree);
}

void SaveGlobalConfiguration(const KString& productName, KXmlNode& tree) {
    tree.SetName(KString("Configuration"));
    tree.RemoveSubItems(KString("BandPluginDefaultSettings"));
    tree.SaveKBXFile(KDataFolders::GetDataPath_File_User(productName, KString("GlobalConfiguration.xml"), false), true);
}
