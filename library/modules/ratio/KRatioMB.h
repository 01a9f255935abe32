#pragma once
// KRatioMB: the ratio building block made multiband: six KRatio bands on the
// multiband base, three of them active by default. Everything multiband comes
// from KAudioPluginMB; this class only builds the bands.
#include <memory>

#include "multiband/KAudioPluginMB.h"

class KRatioMB : public KAudioPluginMB {
public:
    static constexpr int32_t kBands = 6;

    explicit KRatioMB(KPluginCreationContext* context = nullptr);
    ~KRatioMB() override;

    // The module-type registry's factory for "RatioMB".
    static std::unique_ptr<KAudioPlugin> Create();
};

std::unique_ptr<KAudioPlugin> CreateRatioMB();
