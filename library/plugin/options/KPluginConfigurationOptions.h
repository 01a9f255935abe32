#pragma once
// The process-wide options of the plug-in configuration file's root
// ("KPluginConfiguration.xml"): read once, when the first plug-in of the
// process is constructed, and kept until the process unloads.
//   "ACM"                   false  multiparameters and modulators create their link-value parameters
//   "Surround"              false  read by the VST 2 adapter
//   "Ambisonics"            false  a maximum channel count above 2 becomes 64
//   "ConfirmationEnabled"   true   kept only
//   "DefaultColorsByType"   true   kept only
//   "AllowStyleChangeToFit" true   the editor may change its style to fit
class KXmlNode;

struct KPluginConfigurationOptions {
    bool acm = false;
    bool surround = false;
    bool ambisonics = false;
    bool confirmationEnabled = true;
    bool defaultColorsByType = true;
    bool allowStyleChangeToFit = true;
};

// The options of a configuration root: a present attribute as a truth value,
// an absent one (or a null root) its default.
KPluginConfigurationOptions ReadConfigurationOptions(KXmlNode* root);

// The process's options; until they are read, the defaults.
const KPluginConfigurationOptions& GetPluginConfigurationOptions();
bool PluginConfigurationOptionsRead();
// Reads the options from the root once per process (the plug-in constructor
// calls it); later calls do nothing. A null root takes the defaults.
void EnsurePluginConfigurationOptions(KXmlNode* root);
// Forgets the options (process unload, tests).
void ResetPluginConfigurationOptions();
