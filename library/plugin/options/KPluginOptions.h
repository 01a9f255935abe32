#pragma once
// The options record of a plug-in: counts and switches that its class and its
// product definition set before Initialize and that the set-up, the block road
// and the sections read. A plain record: the product code fills it field by
// field.
#include <climits>
#include <cstdint>

struct KPluginOptions {
    int32_t minChannels = 1;
    int32_t maxChannels = 8;
    int32_t multiParameterCount = 4;
    int32_t modulatorCount = 0;
    int32_t midiControllerCount = 32;
    int32_t markedModulatorIndex = INT32_MAX;  // modulators from here on get the version mark 90000
    int32_t analyzerChannels = 8;
    int32_t productMultiParameterCount = 0;  // the product's default; above 0 it replaces the count

    bool initialized = false;  // set at the end of Initialize
    bool storing = false;      // set while a state store runs
    bool noSections = false;
    bool midiInput = false;
    bool midiOutput = false;
    bool limiterAvailable = true;
    bool auditionDifferenceAvailable = false;
    bool sincAvailable = false;
    bool analyzerForwarding = false;
    bool analyzerBuffers = false;
    // The module shows a gain-reduction or a detector display: a container
    // then publishes the matching meter of the module's slot.
    bool gainReductionDisplay = false;
    bool detectorDisplay = false;
    // The module's block hands its detected level and its gain to
    // PublishLevelSignal and PublishGainSignal.
    bool publishLevelSignals = false;
    bool publishGainSignals = false;
    bool syncReset = false;
    bool multibandOption = false;  // read by the multiband base only
    bool noteLayer = false;        // a container's modules are note layers; children inherit it
    // A container's slots define and publish no meters (and count as
    // inactive); children inherit it.
    bool noMeters = false;

    bool globalParametersOption = true;
    bool globalParametersInHostTable = true;
    bool bypassInHostTable = true;
    bool agcAvailable = true;
    bool surroundCapable = true;
    bool keepChildParameterLists = true;  // a container lists its children's rows
    bool sidechainForModulators = false;
    bool modulatorFeedbackChannels = false;  // modulators may analyse a feedback channel ("FeedbackChannel")
    bool passSidechainToChildren = false;
    bool feedChildrenMidi = false;
    bool arpeggiatorEnabled = false;
    bool parameterLock = true;
    bool parameterLockCompanion = true;
    bool onlyMultiParametersPublic = false;
    bool multiParameterSameRow = false;  // the default of a multiparameter's "GUISameRow"
    bool outputCeilingEnabled = false;
    bool sleepSetting = true;          // the class lets the plug-in sleep on silence
    bool sleepAllowedAsChild = false;  // ... also inside a container
    // The class's block (PrepareChannels, ProcessBasicPlugin) reads no
    // channel table entry past its buses' and writes none: inside a
    // container, its settled blocks take the container's tables as they
    // are, without the frame's copies.
    bool blockKeepsTables = false;
};
