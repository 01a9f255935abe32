#pragma once
// KVandrel: the dynamics engine module. Each compressor model of the product
// is one KVandrel with its own stored settings. This file holds the object,
// its construction and its parameter definition; the members are built in the
// order below and destroyed in reverse.
#include <array>
#include <memory>

#include "dsp/dynamics/KSideChainFilter.h"
#include "modules/dynamics/KVandrelDefinitionOptions.h"
#include "modules/dynamics/KVandrelGeneralParameters.h"
#include "plugin/base/KAudioPlugin.h"

class KVandrel : public KAudioPlugin {
public:
    static constexpr int32_t kUnits = 4;
    static constexpr int32_t kMultiParameters = 32;
    static constexpr int32_t kMultiParameterOverride = 64;
    static constexpr int32_t kConstructedModulators = 8;
    // The code of the change event fired when the look-ahead time changes.
    static constexpr intptr_t kLookAheadChanged = 1;

    KVandrel();
    ~KVandrel() override;

    void DefineParameters() override;

    // The definition options from the host plug-in; read by DefineParameters.
    void SetDefinitionOptions(const KVandrelDefinitionOptions& options) { definitionOptions_ = options; }
    bool AutomatesMultiParameterRanges() const { return automateMPRanges_; }

    KVandrelGeneralParameters& General() { return general_; }
    KSideChainFilter& CompressorSideChain() { return compressorSideChain_; }
    KSideChainFilter& FollowerSideChain(int32_t unit) { return followerSideChains_[static_cast<size_t>(unit)]; }
    uint8_t GetShapeCollapsed() const { return shapeCollapsed_; }
    float GetDetectorDrive() const { return detectorDrive_; }

private:
    void OnLookAheadChange(const KParameterEvent& event);

    KVandrelGeneralParameters general_;
    KVandrelDefinitionOptions definitionOptions_;
    bool automateMPRanges_ = false;
    uint8_t shapeCollapsed_ = 0;
    float detectorDrive_ = 1.0f;
    KSideChainFilter compressorSideChain_;
    std::array<KSideChainFilter, kUnits> followerSideChains_;
};

// The module-type registry's factory for "Vandrel".
std::unique_ptr<KAudioPlugin> CreateVandrel();
