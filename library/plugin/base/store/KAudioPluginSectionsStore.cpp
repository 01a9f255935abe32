// The sections' part of the plug-in's whole-state store: the multiparameter
// and modulator passes around the host table's rebuild, each contained on
// its own, and the section update that recreates link value parameters.
#include "plugin/base/KAudioPlugin.h"

void KAudioPlugin::StoreSections(KXmlNode& node, const KStoreContext& context) {
    if (sections_ == nullptr) return;
    KPluginSections& sections = *sections_;
    // A pass that fails leaves the rest of the document to the next one; the
    // load as a whole then reports that it was incomplete.
    auto pass = [&](const char* label, auto&& body) { storeState_.RunSectionPass(label, body); };
    pass("KAudioPlugin::StoreMultiParameters settings", [&] { sections.StoreMultiParameterSettings(node, context); });
    pass("KAudioPlugin::StoreLFO settings", [&] { sections.StoreModulatorSettings(node, context); });
    if (context.IsStoring()) {
        UpdateParameterList(false);
    } else {
        // The settings just read decide which link value parameters exist;
        // the links pass below resolves its targets against the new table.
        BeforeSectionParametersRebuilt();
        if (RebuildSectionParameters()) Fire(ParametersInvalidated());
        UpdateParameterList(false);
        Fire(ParameterListChanged());
    }
    pass("KAudioPlugin::StoreMultiParameters parameters", [&] { sections.StoreMultiParameterLinks(node, context); });
    pass("KAudioPlugin::StoreLFO parameters", [&] { sections.StoreModulatorLinks(node, context); });
    pass("KAudioPlugin::StoreControllers", [&] { sections.StoreControllers(node, context); });
    pass("KAudioPlugin::StoreArp", [&] { sections.StoreArpeggiator(node, context); });
    pass("KAudioPlugin::StoreParamLock", [&] { sections.StoreParameterLock(node, context); });
}

bool KAudioPlugin::RebuildSectionParameters() {
    ClearParameters();
    return sections_ != nullptr && sections_->UpdateLinkValues();
}

void KAudioPlugin::ProcessUpdate() {
    if (sections_ != nullptr && hostSampleRate_ >= 1.0) sections_->UpdateSectionDisplays();
}
