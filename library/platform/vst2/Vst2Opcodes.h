#pragma once
// Opcodes of the VST 2 interface: those the host sends through the effect's
// dispatcher and those the effect sends through the host callback, with the
// small enumerations their arguments and answers use (process levels, plug-in
// categories, text buffer sizes). Values as Linux VST 2 hosts use them.
#include <cstdint>

namespace vst2 {

// clang-format off
// Host -> effect (AEffect::dispatcher). Comments: index / value / ptr / answer.
inline constexpr int32_t kEffOpen                  = 0;
inline constexpr int32_t kEffClose                 = 1;   // the effect deletes itself
inline constexpr int32_t kEffSetProgram            = 2;   // value: program
inline constexpr int32_t kEffGetProgram            = 3;   // answer: program
inline constexpr int32_t kEffSetProgramName        = 4;   // ptr: text
inline constexpr int32_t kEffGetProgramName        = 5;   // ptr: char[kVstMaxProgNameLen]
inline constexpr int32_t kEffGetParamLabel         = 6;   // index, ptr: char[kVstMaxParamStrLen]
inline constexpr int32_t kEffGetParamDisplay       = 7;   // index, ptr: char[kVstMaxParamStrLen]
inline constexpr int32_t kEffGetParamName          = 8;   // index, ptr: char[kVstMaxParamStrLen]
inline constexpr int32_t kEffSetSampleRate         = 10;  // opt: rate
inline constexpr int32_t kEffSetBlockSize          = 11;  // value: largest block
inline constexpr int32_t kEffMainsChanged          = 12;  // value: 1 resume, 0 suspend
inline constexpr int32_t kEffEditGetRect           = 13;  // ptr: ERect**
inline constexpr int32_t kEffEditOpen              = 14;  // ptr: parent window (X11 id on Linux)
inline constexpr int32_t kEffEditClose             = 15;
inline constexpr int32_t kEffEditIdle              = 19;
inline constexpr int32_t kEffIdentify              = 22;  // obsolete
inline constexpr int32_t kEffGetChunk              = 23;  // index: 0 bank, 1 program; ptr: void**; answer: bytes
inline constexpr int32_t kEffSetChunk              = 24;  // index as above, value: bytes, ptr: data
inline constexpr int32_t kEffProcessEvents         = 25;  // ptr: VstEvents*
inline constexpr int32_t kEffCanBeAutomated        = 26;  // index
inline constexpr int32_t kEffString2Parameter      = 27;  // index, ptr: text
inline constexpr int32_t kEffGetProgramNameIndexed = 29;  // index, ptr: char[kVstMaxProgNameLen]
inline constexpr int32_t kEffGetInputProperties    = 33;  // index, ptr: VstPinProperties*
inline constexpr int32_t kEffGetOutputProperties   = 34;  // index, ptr: VstPinProperties*
inline constexpr int32_t kEffGetPlugCategory       = 35;  // answer: kPlugCateg...
inline constexpr int32_t kEffOfflineNotify         = 38;
inline constexpr int32_t kEffOfflinePrepare        = 39;
inline constexpr int32_t kEffOfflineRun            = 40;
inline constexpr int32_t kEffProcessVarIo          = 41;
inline constexpr int32_t kEffSetSpeakerArrangement = 42;  // value: input VstSpeakerArrangement*, ptr: output
inline constexpr int32_t kEffSetBypass             = 44;  // value: on
inline constexpr int32_t kEffGetEffectName         = 45;  // ptr: char[kVstMaxEffectNameLen]
inline constexpr int32_t kEffGetVendorString       = 47;  // ptr: char[kVstMaxVendorStrLen]
inline constexpr int32_t kEffGetProductString      = 48;  // ptr: char[kVstMaxProductStrLen]
inline constexpr int32_t kEffGetVendorVersion      = 49;
inline constexpr int32_t kEffVendorSpecific        = 50;
inline constexpr int32_t kEffCanDo                 = 51;  // ptr: text; answer 1 yes, 0 don't know, -1 no
inline constexpr int32_t kEffGetTailSize           = 52;
inline constexpr int32_t kEffGetParameterProperties = 56;  // index, ptr: VstParameterProperties*; answer 1 when filled
inline constexpr int32_t kEffGetVstVersion         = 58;  // answer e.g. 2400
inline constexpr int32_t kEffEditKeyDown           = 59;  // index: character, value: virtual key, opt: modifiers
inline constexpr int32_t kEffEditKeyUp             = 60;
inline constexpr int32_t kEffSetEditKnobMode       = 61;
inline constexpr int32_t kEffGetMidiProgramName    = 62;
inline constexpr int32_t kEffGetCurrentMidiProgram = 63;
inline constexpr int32_t kEffGetMidiProgramCategory = 64;
inline constexpr int32_t kEffHasMidiProgramsChanged = 65;
inline constexpr int32_t kEffGetMidiKeyName        = 66;  // index: channel, ptr: MidiKeyName*
inline constexpr int32_t kEffBeginSetProgram       = 67;
inline constexpr int32_t kEffEndSetProgram         = 68;
inline constexpr int32_t kEffGetSpeakerArrangement = 69;  // value: VstSpeakerArrangement** in, ptr: ** out
inline constexpr int32_t kEffShellGetNextPlugin    = 70;
inline constexpr int32_t kEffStartProcess          = 71;
inline constexpr int32_t kEffStopProcess           = 72;
inline constexpr int32_t kEffSetTotalSampleToProcess = 73;
inline constexpr int32_t kEffSetPanLaw             = 74;
inline constexpr int32_t kEffBeginLoadBank         = 75;
inline constexpr int32_t kEffBeginLoadProgram      = 76;
inline constexpr int32_t kEffSetProcessPrecision   = 77;  // value: kVstProcessPrecision...
inline constexpr int32_t kEffGetNumMidiInputChannels = 78;
inline constexpr int32_t kEffGetNumMidiOutputChannels = 79;

// Effect -> host (audioMasterCallback).
inline constexpr int32_t kAudioMasterAutomate            = 0;   // index, opt: normalised value
inline constexpr int32_t kAudioMasterVersion             = 1;   // answer: host's VST version (e.g. 2400), 0 = none
inline constexpr int32_t kAudioMasterCurrentId           = 2;   // shell plug-ins: id being loaded
inline constexpr int32_t kAudioMasterIdle                = 3;
inline constexpr int32_t kAudioMasterWantMidi            = 6;   // obsolete; value 1
inline constexpr int32_t kAudioMasterGetTime             = 7;   // value: kVst... request mask; answer VstTimeInfo*
inline constexpr int32_t kAudioMasterProcessEvents       = 8;   // ptr: VstEvents*
inline constexpr int32_t kAudioMasterTempoAt             = 10;  // obsolete
inline constexpr int32_t kAudioMasterIOChanged           = 13;  // numbers of pins or the latency changed
inline constexpr int32_t kAudioMasterSizeWindow          = 15;  // index: width, value: height
inline constexpr int32_t kAudioMasterGetSampleRate       = 16;
inline constexpr int32_t kAudioMasterGetBlockSize        = 17;
inline constexpr int32_t kAudioMasterGetInputLatency     = 18;
inline constexpr int32_t kAudioMasterGetOutputLatency    = 19;
inline constexpr int32_t kAudioMasterGetCurrentProcessLevel = 23;  // answer: kVstProcessLevel...
inline constexpr int32_t kAudioMasterGetAutomationState  = 24;
inline constexpr int32_t kAudioMasterGetVendorString     = 32;  // ptr: char[kVstMaxVendorStrLen]
inline constexpr int32_t kAudioMasterGetProductString    = 33;  // ptr: char[kVstMaxProductStrLen]
inline constexpr int32_t kAudioMasterGetVendorVersion    = 34;
inline constexpr int32_t kAudioMasterVendorSpecific      = 35;
inline constexpr int32_t kAudioMasterCanDo               = 37;  // ptr: text
inline constexpr int32_t kAudioMasterGetLanguage         = 38;
inline constexpr int32_t kAudioMasterGetDirectory        = 41;
inline constexpr int32_t kAudioMasterUpdateDisplay       = 42;
inline constexpr int32_t kAudioMasterBeginEdit           = 43;  // index
inline constexpr int32_t kAudioMasterEndEdit             = 44;  // index
inline constexpr int32_t kAudioMasterOpenFileSelector    = 45;
inline constexpr int32_t kAudioMasterCloseFileSelector   = 46;

// Answers of kAudioMasterGetCurrentProcessLevel.
inline constexpr int32_t kVstProcessLevelUnknown  = 0;
inline constexpr int32_t kVstProcessLevelUser     = 1;  // user interface thread
inline constexpr int32_t kVstProcessLevelRealtime = 2;  // audio thread
inline constexpr int32_t kVstProcessLevelPrefetch = 3;
inline constexpr int32_t kVstProcessLevelOffline  = 4;

// Answers of kAudioMasterGetAutomationState.
inline constexpr int32_t kVstAutomationUnsupported = 0;
inline constexpr int32_t kVstAutomationOff         = 1;
inline constexpr int32_t kVstAutomationRead       = 2;
inline constexpr int32_t kVstAutomationWrite      = 3;
inline constexpr int32_t kVstAutomationReadWrite  = 4;

// Answers of kEffGetPlugCategory.
inline constexpr int32_t kPlugCategUnknown        = 0;
inline constexpr int32_t kPlugCategEffect         = 1;
inline constexpr int32_t kPlugCategSynth          = 2;
inline constexpr int32_t kPlugCategAnalysis       = 3;
inline constexpr int32_t kPlugCategMastering      = 4;   // dynamics processors (compressors, limiters) among them
inline constexpr int32_t kPlugCategSpacializer    = 5;
inline constexpr int32_t kPlugCategRoomFx         = 6;
inline constexpr int32_t kPlugSurroundFx          = 7;
inline constexpr int32_t kPlugCategRestoration    = 8;
inline constexpr int32_t kPlugCategOfflineProcess = 9;
inline constexpr int32_t kPlugCategShell          = 10;
inline constexpr int32_t kPlugCategGenerator      = 11;

// kEffSetProcessPrecision values.
inline constexpr int32_t kVstProcessPrecision32 = 0;
inline constexpr int32_t kVstProcessPrecision64 = 1;

// Sizes of the host's text buffers, terminator included.
inline constexpr int32_t kVstMaxProgNameLen   = 24;
inline constexpr int32_t kVstMaxParamStrLen   = 8;   // hosts commonly pass more; write no more than this safely
// The bound within which our effects write parameter names, values and units:
// 24 characters and the terminator. Hosts give far more than the declared 8
// (names of 24 characters are the common expectation), never less than this.
inline constexpr int32_t kVstParamTextSize    = 25;
inline constexpr int32_t kVstMaxVendorStrLen  = 64;
inline constexpr int32_t kVstMaxProductStrLen = 64;
inline constexpr int32_t kVstMaxEffectNameLen = 32;
inline constexpr int32_t kVstMaxNameLen       = 64;
inline constexpr int32_t kVstMaxLabelLen      = 64;
inline constexpr int32_t kVstMaxShortLabelLen = 8;
// clang-format on

// The VST version a 2.4 host and plug-in report.
inline constexpr int32_t kVstVersion = 2400;

}  // namespace vst2
