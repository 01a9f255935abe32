#include "plugin/product/plugin/KXXX.h"

KXXX::KXXX(const KPluginConstruction& construction)
    : KAudioPluginModular(construction), sidechainName_(KString::FromLatin1(kSidechainName)) {
    SetColumnCount(kDefaultColumns);
    SetKeepMeters(true);
    SetHideChildParameters(true);
    SetBusCounts(2, GetOutputBusCount());
}

void KXXX::DefineParameters() {
    if (GetParent() != nullptr) {
        const KPluginTopContext& shared = TopContext();
        if (shared.multiParameterCount >= 0) Options().multiParameterCount = shared.multiParameterCount;
        if (shared.modulatorCount >= 0) Options().modulatorCount = shared.modulatorCount;
    }
    KAudioPluginModular::DefineParameters();
}

void KXXX::CreateStandardSections() {
    AddInputName(KString("Input"));
    if (GetInputBusCount() >= 2) AddInputName(sidechainName_);
    KAudioPluginModular::CreateStandardSections();
}
