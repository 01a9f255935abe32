// Pins the VST 2 records, opcodes and flags to the values Linux x86-64 hosts
// and plug-ins exchange. A changed offset or number here breaks every host.
#include "platform/vst2/Vst2Editor.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Events.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "platform/vst2/Vst2Speakers.h"
#include "platform/vst2/Vst2TimeInfo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

using namespace vst2;

struct Vst2FieldCase {
    const char* name;
    std::size_t actual;
    std::size_t expected;
};

static void ExpectFields(const char* record, std::size_t size, std::size_t expectedSize,
                         std::initializer_list<Vst2FieldCase> fields) {
    EXPECT_EQ(size, expectedSize) << "sizeof " << record;
    for (const Vst2FieldCase& f : fields) EXPECT_EQ(f.actual, f.expected) << record << "::" << f.name;
}

#define FIELD(T, f, off) \
    Vst2FieldCase { #f, offsetof(T, f), off }

TEST(Vst2Abi, EffectRecordLayout) {
    static_assert(std::is_standard_layout_v<AEffect>);
    // clang-format off
    ExpectFields("AEffect", sizeof(AEffect), 192, {
        FIELD(AEffect, magic, 0), FIELD(AEffect, dispatcher, 8), FIELD(AEffect, process, 16),
        FIELD(AEffect, setParameter, 24), FIELD(AEffect, getParameter, 32), FIELD(AEffect, numPrograms, 40),
        FIELD(AEffect, numParams, 44), FIELD(AEffect, numInputs, 48), FIELD(AEffect, numOutputs, 52),
        FIELD(AEffect, flags, 56), FIELD(AEffect, resvd1, 64), FIELD(AEffect, resvd2, 72),
        FIELD(AEffect, initialDelay, 80), FIELD(AEffect, realQualities, 84), FIELD(AEffect, offQualities, 88),
        FIELD(AEffect, ioRatio, 92), FIELD(AEffect, object, 96), FIELD(AEffect, user, 104),
        FIELD(AEffect, uniqueID, 112), FIELD(AEffect, version, 116), FIELD(AEffect, processReplacing, 120),
        FIELD(AEffect, processDoubleReplacing, 128), FIELD(AEffect, future, 136)});
    // clang-format on
    EXPECT_EQ(sizeof(AEffect::future), 56u);
}

TEST(Vst2Abi, MagicAndIdsPackFirstCharacterHighest) {
    EXPECT_EQ(kEffectMagic, 0x56737450);
    EXPECT_EQ(FourCharCode('V', 'x', 'h', 't'), 0x56786874);
    EXPECT_EQ(FourCharCode('\xff', 0, 0, 1), static_cast<int32_t>(0xff000001u));
}

TEST(Vst2Abi, TimeInfoLayoutAndFlags) {
    // clang-format off
    ExpectFields("VstTimeInfo", sizeof(VstTimeInfo), 88, {
        FIELD(VstTimeInfo, samplePos, 0), FIELD(VstTimeInfo, sampleRate, 8), FIELD(VstTimeInfo, nanoSeconds, 16),
        FIELD(VstTimeInfo, ppqPos, 24), FIELD(VstTimeInfo, tempo, 32), FIELD(VstTimeInfo, barStartPos, 40),
        FIELD(VstTimeInfo, cycleStartPos, 48), FIELD(VstTimeInfo, cycleEndPos, 56),
        FIELD(VstTimeInfo, timeSigNumerator, 64), FIELD(VstTimeInfo, timeSigDenominator, 68),
        FIELD(VstTimeInfo, smpteOffset, 72), FIELD(VstTimeInfo, smpteFrameRate, 76),
        FIELD(VstTimeInfo, samplesToNextClock, 80), FIELD(VstTimeInfo, flags, 84)});
    // clang-format on
    // The mask an effect asks for: transport, automation, positions, tempo, bars, cycle, signature.
    const int32_t request = kVstTransportChanged | kVstTransportPlaying | kVstTransportCycleActive |
                            kVstAutomationWriting | kVstAutomationReading | kVstPpqPosValid | kVstTempoValid |
                            kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;
    EXPECT_EQ(request, 0x3EC7);
    EXPECT_EQ(kVstTransportRecording, 8);
    EXPECT_EQ(kVstNanosValid, 256);
    EXPECT_EQ(kVstSmpteValid, 0x4000);
    EXPECT_EQ(kVstClockValid, 0x8000);
}

TEST(Vst2Abi, EventRecordsLayout) {
    // clang-format off
    ExpectFields("VstEvent", sizeof(VstEvent), 32, {
        FIELD(VstEvent, type, 0), FIELD(VstEvent, byteSize, 4), FIELD(VstEvent, deltaFrames, 8),
        FIELD(VstEvent, flags, 12), FIELD(VstEvent, data, 16)});
    ExpectFields("VstMidiEvent", sizeof(VstMidiEvent), 32, {
        FIELD(VstMidiEvent, type, 0), FIELD(VstMidiEvent, byteSize, 4), FIELD(VstMidiEvent, deltaFrames, 8),
        FIELD(VstMidiEvent, flags, 12), FIELD(VstMidiEvent, noteLength, 16), FIELD(VstMidiEvent, noteOffset, 20),
        FIELD(VstMidiEvent, midiData, 24), FIELD(VstMidiEvent, detune, 28),
        FIELD(VstMidiEvent, noteOffVelocity, 29), FIELD(VstMidiEvent, reserved1, 30),
        FIELD(VstMidiEvent, reserved2, 31)});
    ExpectFields("VstMidiSysexEvent", sizeof(VstMidiSysexEvent), 48, {
        FIELD(VstMidiSysexEvent, type, 0), FIELD(VstMidiSysexEvent, dumpBytes, 16),
        FIELD(VstMidiSysexEvent, resvd1, 24), FIELD(VstMidiSysexEvent, sysexDump, 32),
        FIELD(VstMidiSysexEvent, resvd2, 40)});
    ExpectFields("VstEvents", sizeof(VstEvents), 32, {
        FIELD(VstEvents, numEvents, 0), FIELD(VstEvents, reserved, 8), FIELD(VstEvents, events, 16)});
    // clang-format on
    EXPECT_EQ(kVstMidiType, 1);
    EXPECT_EQ(kVstSysExType, 6);
}

TEST(Vst2Abi, PinAndSpeakerRecordsLayout) {
    // clang-format off
    ExpectFields("VstPinProperties", sizeof(VstPinProperties), 80, {
        FIELD(VstPinProperties, label, 0), FIELD(VstPinProperties, flags, 64),
        FIELD(VstPinProperties, arrangementType, 68), FIELD(VstPinProperties, shortLabel, 72)});
    ExpectFields("VstSpeakerProperties", sizeof(VstSpeakerProperties), 112, {
        FIELD(VstSpeakerProperties, azimuth, 0), FIELD(VstSpeakerProperties, elevation, 4),
        FIELD(VstSpeakerProperties, radius, 8), FIELD(VstSpeakerProperties, reserved, 12),
        FIELD(VstSpeakerProperties, name, 16), FIELD(VstSpeakerProperties, type, 80),
        FIELD(VstSpeakerProperties, future, 84)});
    ExpectFields("VstSpeakerArrangement", sizeof(VstSpeakerArrangement), 904, {
        FIELD(VstSpeakerArrangement, type, 0), FIELD(VstSpeakerArrangement, numChannels, 4),
        FIELD(VstSpeakerArrangement, speakers, 8)});
    ExpectFields("ERect", sizeof(ERect), 8, {
        FIELD(ERect, top, 0), FIELD(ERect, left, 2), FIELD(ERect, bottom, 4), FIELD(ERect, right, 6)});
    ExpectFields("MidiKeyName", sizeof(MidiKeyName), 80, {
        FIELD(MidiKeyName, thisProgramIndex, 0), FIELD(MidiKeyName, thisKeyNumber, 4),
        FIELD(MidiKeyName, keyName, 8), FIELD(MidiKeyName, reserved, 72), FIELD(MidiKeyName, flags, 76)});
    // clang-format on
    EXPECT_EQ(kVstPinIsActive | kVstPinIsStereo, 3);
    EXPECT_EQ(kVstPinIsActive | kVstPinUseSpeaker, 5);
    EXPECT_EQ(kSpeakerArrMono, 0);
    EXPECT_EQ(kSpeakerArrStereo, 1);
    EXPECT_EQ(kSpeakerArr80Music, 25);
    EXPECT_EQ(kSpeakerArrUserDefined, -2);
}

TEST(Vst2Abi, EffectFlags) {
    EXPECT_EQ(kEffFlagsHasEditor | kEffFlagsCanReplacing | kEffFlagsProgramChunks, 49);
    EXPECT_EQ(kEffFlagsIsSynth, 256);
    EXPECT_EQ(kEffFlagsNoSoundInStop, 512);
    EXPECT_EQ(kEffFlagsCanDoubleReplacing, 4096);
}

TEST(Vst2Abi, OpcodeNumbers) {
    struct Case {
        const char* name;
        int32_t actual;
        int32_t expected;
    };
    // clang-format off
    const Case cases[] = {
        {"effOpen", kEffOpen, 0}, {"effClose", kEffClose, 1}, {"effSetProgram", kEffSetProgram, 2},
        {"effGetProgram", kEffGetProgram, 3}, {"effGetProgramName", kEffGetProgramName, 5},
        {"effGetParamLabel", kEffGetParamLabel, 6}, {"effGetParamDisplay", kEffGetParamDisplay, 7},
        {"effGetParamName", kEffGetParamName, 8}, {"effSetSampleRate", kEffSetSampleRate, 10},
        {"effSetBlockSize", kEffSetBlockSize, 11}, {"effMainsChanged", kEffMainsChanged, 12},
        {"effEditGetRect", kEffEditGetRect, 13}, {"effEditOpen", kEffEditOpen, 14},
        {"effEditClose", kEffEditClose, 15}, {"effEditIdle", kEffEditIdle, 19},
        {"effGetChunk", kEffGetChunk, 23}, {"effSetChunk", kEffSetChunk, 24},
        {"effProcessEvents", kEffProcessEvents, 25}, {"effCanBeAutomated", kEffCanBeAutomated, 26},
        {"effString2Parameter", kEffString2Parameter, 27},
        {"effGetProgramNameIndexed", kEffGetProgramNameIndexed, 29},
        {"effGetInputProperties", kEffGetInputProperties, 33},
        {"effGetOutputProperties", kEffGetOutputProperties, 34},
        {"effGetPlugCategory", kEffGetPlugCategory, 35},
        {"effSetSpeakerArrangement", kEffSetSpeakerArrangement, 42}, {"effSetBypass", kEffSetBypass, 44},
        {"effGetEffectName", kEffGetEffectName, 45}, {"effGetVendorString", kEffGetVendorString, 47},
        {"effGetProductString", kEffGetProductString, 48}, {"effGetVendorVersion", kEffGetVendorVersion, 49},
        {"effVendorSpecific", kEffVendorSpecific, 50}, {"effCanDo", kEffCanDo, 51},
        {"effGetTailSize", kEffGetTailSize, 52}, {"effGetParameterProperties", kEffGetParameterProperties, 56},
        {"effGetVstVersion", kEffGetVstVersion, 58}, {"effEditKeyDown", kEffEditKeyDown, 59},
        {"effEditKeyUp", kEffEditKeyUp, 60}, {"effSetEditKnobMode", kEffSetEditKnobMode, 61},
        {"effGetMidiKeyName", kEffGetMidiKeyName, 66}, {"effBeginSetProgram", kEffBeginSetProgram, 67},
        {"effEndSetProgram", kEffEndSetProgram, 68}, {"effGetSpeakerArrangement", kEffGetSpeakerArrangement, 69},
        {"effStartProcess", kEffStartProcess, 71}, {"effStopProcess", kEffStopProcess, 72},
        {"effSetProcessPrecision", kEffSetProcessPrecision, 77},
        {"effGetNumMidiOutputChannels", kEffGetNumMidiOutputChannels, 79},
        {"audioMasterAutomate", kAudioMasterAutomate, 0}, {"audioMasterVersion", kAudioMasterVersion, 1},
        {"audioMasterCurrentId", kAudioMasterCurrentId, 2}, {"audioMasterIdle", kAudioMasterIdle, 3},
        {"audioMasterWantMidi", kAudioMasterWantMidi, 6}, {"audioMasterGetTime", kAudioMasterGetTime, 7},
        {"audioMasterProcessEvents", kAudioMasterProcessEvents, 8},
        {"audioMasterIOChanged", kAudioMasterIOChanged, 13}, {"audioMasterSizeWindow", kAudioMasterSizeWindow, 15},
        {"audioMasterGetSampleRate", kAudioMasterGetSampleRate, 16},
        {"audioMasterGetBlockSize", kAudioMasterGetBlockSize, 17},
        {"audioMasterGetCurrentProcessLevel", kAudioMasterGetCurrentProcessLevel, 23},
        {"audioMasterGetAutomationState", kAudioMasterGetAutomationState, 24},
        {"audioMasterGetVendorString", kAudioMasterGetVendorString, 32},
        {"audioMasterGetProductString", kAudioMasterGetProductString, 33},
        {"audioMasterGetVendorVersion", kAudioMasterGetVendorVersion, 34},
        {"audioMasterCanDo", kAudioMasterCanDo, 37}, {"audioMasterUpdateDisplay", kAudioMasterUpdateDisplay, 42},
        {"audioMasterBeginEdit", kAudioMasterBeginEdit, 43}, {"audioMasterEndEdit", kAudioMasterEndEdit, 44},
        {"kVstProcessLevelRealtime", kVstProcessLevelRealtime, 2},
        {"kVstProcessLevelOffline", kVstProcessLevelOffline, 4},
        {"kVstAutomationReadWrite", kVstAutomationReadWrite, 4}, {"kPlugCategEffect", kPlugCategEffect, 1},
        {"kPlugCategSynth", kPlugCategSynth, 2}, {"kPlugCategShell", kPlugCategShell, 10},
        {"kVstMaxProgNameLen", kVstMaxProgNameLen, 24}, {"kVstMaxParamStrLen", kVstMaxParamStrLen, 8},
        {"kVstMaxEffectNameLen", kVstMaxEffectNameLen, 32}, {"kVstMaxVendorStrLen", kVstMaxVendorStrLen, 64},
        {"kVstMaxProductStrLen", kVstMaxProductStrLen, 64}, {"kVstMaxLabelLen", kVstMaxLabelLen, 64},
        {"kVstVersion", kVstVersion, 2400},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// The table macro ends with this file (a unity batch compiles the next file after it).
#undef FIELD
