#pragma once
// The product's container: the modular container with six columns whose
// slots keep meters (published to the host table under each module's name)
// and whose modules' own rows are hidden in the modules. It starts with two
// inputs, the main input and the side chain named kSidechainName; the
// plug-in on it may drop the second before its standard sections are made,
// which is when the editor's input names are listed.
#include "plugin/modular/KAudioPluginModular.h"

class KXXX : public KAudioPluginModular {
public:
    static constexpr const char* kSidechainName = "Sidechain";
    static constexpr int32_t kMultiParameterCount = 100;
    static constexpr int32_t kDefinedMultiParameterCount = 128;
    static constexpr int32_t kModulatorCount = 16;
    static constexpr int32_t kMidiControllerCount = 128;

    explicit KXXX(const KPluginConstruction& construction);

    // Inside another plug-in the multiparameter and modulator counts the
    // tree's shared context gives (where given), then the base definition.
    void DefineParameters() override;
    // "Input", and the side chain's name while the container has two or
    // more inputs, then the base sections.
    void CreateStandardSections() override;

private:
    KString sidechainName_;
};
