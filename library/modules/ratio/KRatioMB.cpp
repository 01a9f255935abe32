#include "modules/ratio/KRatioMB.h"

#include "modules/ratio/KRatio.h"
#include "modules/support/BuildingBlockRecipe.h"

KRatioMB::KRatioMB(KPluginCreationContext* context)
    : KAudioPluginMB(buildingblock::Construction(context, "KRatioMB", "Tools")) {
    SetClassName(KString("KRatioMB"), KString("Tools"));
    for (int32_t b = 0; b < kBands; ++b) {
        auto band = std::make_unique<KRatio>(context);
        band->Options().noSections = true;
        AddBand(std::move(band));
    }
    options_.modulatorCount = 4;
    options_.multiParameterCount = 64;
    options_.globalParametersInHostTable = false;
    SetBusCounts(2, 1);
}

KRatioMB::~KRatioMB() = default;

std::unique_ptr<KAudioPlugin> KRatioMB::Create() { return std::make_unique<KRatioMB>(); }

std::unique_ptr<KAudioPlugin> CreateRatioMB() { return KRatioMB::Create(); }
