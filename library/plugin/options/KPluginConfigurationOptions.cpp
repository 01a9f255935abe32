#include "plugin/options/KPluginConfigurationOptions.h"

#include "io/xml/KXmlNode.h"

#include <mutex>

namespace {

std::mutex gMutex;
KPluginConfigurationOptions gOptions;
bool gRead = false;

bool ReadFlag(KXmlNode* root, const KXmlName& name, bool fallback) {
    if (root == nullptr || !root->HasAttribute(name)) return fallback;
    return root->GetAttribute().GetBool() != 0;
}

}  // namespace

KPluginConfigurationOptions ReadConfigurationOptions(KXmlNode* root) {
    KPluginConfigurationOptions o;
    o.acm = ReadFlag(root, KXmlName("ACM"), o.acm);
    o.surround = ReadFlag(root, KXmlName("Surround"), o.surround);
    o.ambisonics = ReadFlag(root, KXmlName("Ambisonics"), o.ambisonics);
    o.confirmationEnabled = ReadFlag(root, KXmlName("ConfirmationEnabled"), o.confirmationEnabled);
    o.defaultColorsByType = ReadFlag(root, KXmlName("DefaultColorsByType"), o.defaultColorsByType);
    o.allowStyleChangeToFit = ReadFlag(root, KXmlName("AllowStyleChangeToFit"), o.allowStyleChangeToFit);
    return o;
}

const KPluginConfigurationOptions& GetPluginConfigurationOptions() { return gOptions; }

bool PluginConfigurationOptionsRead() {
    std::lock_guard<std::mutex> hold(gMutex);
    return gRead;
}

void EnsurePluginConfigurationOptions(KXmlNode* root) {
    std::lock_guard<std::mutex> hold(gMutex);
    if (gRead) return;
    gOptions = ReadConfigurationOptions(root);
    gRead = true;
}

void ResetPluginConfigurationOptions() {
    std::lock_guard<std::mutex> hold(gMutex);
    gOptions = KPluginConfigurationOptions{};
    gRead = false;
}
