#include "plugin/product/plugin/KXXX.h"

KXXX::KXXX(const KPluginConstruction& construction)
    : KAudioPluginModular(construction), sidechainName_(KString::FromLatin1(kSidechainName)) {
    SetColumnCount(kDefaultColumns);
    SetKeepMeters(true);
    SetHideChildParameters(true);
    SetBusCounts(2, GetOutputBusCount());
}

void KXXX::CreateStandardSections() {
    AddInputName(KString("Input"));
    if (GetInputBusCount() >= 2) AddInputName(sidechainName_);
    KAudioPluginModular::CreateStandardSections();
}
