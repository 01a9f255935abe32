#include "plugin/product/plugin/KXXX.h"

KXXX::KXXX(const KPluginConstruction& construction)
    : KAudioPluginModular(construction), sidechainName_(KString::FromLatin1(kSidechainName)) {
    SetColumnCount(kDefaultColumns);
    SetKeepMeters(true);
    SetHideChildParameters(true);
    SetBusCounts(2, GetOutputBusCount());
    // The product's own counts and switches; the plug-in on the container
    // replaces the counts from its definition before its sections are made.
    KPluginOptions& o = Options();
    o.multiParameterCount = kMultiParameterCount;
    o.productMultiParameterCount = kDefinedMultiParameterCount;
    o.modulatorCount = kModulatorCount;
    o.midiControllerCount = kMidiControllerCount;
    o.onlyMultiParametersPublic = true;
    // The product's multiparameters share their row with the next control
    // unless their settings say otherwise (the editor mode "Normal").
    o.multiParameterSameRow = true;
}

void KXXX::DefineParameters() {
    if (GetParent() != nullptr) {
        const KPluginTopContext& shared = TopContext();
        if (shared.multiParameterCount >= 0) {
            // The tree's count stands: the container's defined count does not replace it.
            Options().multiParameterCount = shared.multiParameterCount;
            Options().productMultiParameterCount = 0;
        }
        if (shared.modulatorCount >= 0) Options().modulatorCount = shared.modulatorCount;
    }
    KAudioPluginModular::DefineParameters();
}

void KXXX::CreateStandardSections() {
    AddInputName(KString("Input"));
    if (GetInputBusCount() >= 2) AddInputName(sidechainName_);
    KAudioPluginModular::CreateStandardSections();
}
