#pragma once
// The objects the plug-in base keeps once per process, shared by every
// instance the library creates: set up by static initialisation, before any
// host entry runs, and kept until the library unloads; never reallocated,
// so instances may hold pointers to them.
//
// - The undo-restore depth: KAudioPluginBase::UndoApplyCounter(), above 0
//   while any plug-in of the process restores an undo or redo step.
// - The default host information: what a plug-in without host information
//   of its own reads (all texts empty, the number 0); its second text is the
//   host's name.
// - The default modulation record every new plug-in points to, with the
//   equal-temperament note table (note 69 = 440 Hz).
//
// Written only during static initialisation; read from any thread after.
#include "core/text/strings/KString.h"

#include <array>
#include <cstdint>

struct KHostInformation {
    std::array<KString, 5> texts;
    int32_t value = 0;

    const KString& GetHostName() const { return texts[1]; }
};

class KModulatorSettings;

struct KModulationRecord {
    static constexpr int32_t kNoteCount = 128;

    int32_t field1 = 0;
    int32_t field2 = 1;
    int32_t field3 = 0;
    uint64_t field4 = 0;
    // The settings new parameters' modulators take; none by default.
    const KModulatorSettings* modulatorSettings = nullptr;
    // Read by the per-block modulation.
    bool blockFlag = false;
    double blockValue = 0.5;
    double field8 = 0.0;
    int32_t field9 = 2;
    int16_t field10 = 1;
    int64_t field11 = 1;
    double field12 = 1.0;
    int64_t field13 = 0;
    // Read by the plug-in base.
    int32_t baseValue = 16;
    // Frequency of each MIDI note: 440 x 2^((n - 69) x (1/12)).
    std::array<double, kNoteCount> noteFrequencies{};
    bool field16 = false;
};

const KHostInformation& GetDefaultHostInformation();
const KModulationRecord& GetDefaultModulationRecord();
