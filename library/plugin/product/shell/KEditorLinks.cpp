#include "plugin/product/shell/KEditorLinks.h"

#include "io/files/KFile.h"
#include "plugin/product/definition/KProductIdentity.h"
#include "plugin/product/plugin/CustomPlugin.h"

KString GetHelpAddress(CustomPlugin& plugin) {
    const KXmlNode& root = plugin.Definition().Root();
    KString www;
    root.GetAttributeText(www, KXmlName("www"), KString());
    KString help;
    root.GetAttributeText(help, KXmlName("wwwhelp"), www);
    return help;
}

KString GetSupportAddress(CustomPlugin& plugin) {
    KString address;
    plugin.Definition().Root().GetAttributeText(address, KXmlName("email"), KString::FromLatin1(kTarnwickEmail));
    return address;
}

void OpenHelpLink(CustomPlugin& plugin) { KFile::ExecuteWWW(GetHelpAddress(plugin)); }

void OpenSupportMail(CustomPlugin& plugin) { KFile::ExecuteMail(GetSupportAddress(plugin), plugin.GetName()); }
