#pragma once
// The keyword lists through which small enumerations of the framework are
// stored as words: a writer puts down keyword v for value v, a reader turns
// the word back through the list's KKeywordTable (letter case ignored).
//
// Every list has a fallback: the value of an empty text and of a word that
// is no keyword. What an absent attribute gives is the reader's own choice;
// the two readers that do not use the fallback for it have constants below.
//
// The release-time modes are also read by the level detector's settings in
// the DSP area, which holds that table; the list here is the same object.
#include <cstdint>

#include "core/containers/KKeywordTable.h"
#include "core/text/strings/KString.h"

class KXmlNode;
class KXmlName;

template <int32_t N>
struct KKeywordList {
    const KKeywordTable<N>& table;
    int32_t fallback;

    // The value of a stored word: the keyword's position, or the fallback for
    // an empty text or a word that is no keyword.
    int32_t Read(const KStringBase& word) const {
        if (word.IsEmpty()) return fallback;
        const int32_t index = table.IndexOf(word);
        return index < 0 ? fallback : index;
    }
    // The word of value; nullptr outside 0 .. N - 1.
    const char* Write(int32_t value) const { return value >= 0 && value < N ? table.Keyword(value) : nullptr; }
};

// The attribute name of node read through list, or absentValue without it.
template <int32_t N>
int32_t ReadKeywordAttribute(KXmlNode& node, const KXmlName& name, const KKeywordList<N>& list, int32_t absentValue);

// "Normal", "Switch", "Trigger", "Banks", "Meter".
KKeywordList<5> MultiParameterModeKeywords();
// "Panel 1" ... "None".
KKeywordList<19> MultiParameterPanelTypeKeywords();
// "Normal", "Envelope", "MIDI Envelope", "Random", "Pitch".
KKeywordList<5> ModulatorKindKeywords();
// "Linear", "Squared", "Logarithmic", "Direct".
KKeywordList<4> FollowerModeKeywords();
// "Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)".
KKeywordList<4> TransientModeKeywords();
// "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto".
KKeywordList<6> ReleaseTimeModeKeywords();
// "Key" ... "Velocity (off)".
KKeywordList<11> NoteControllerModeKeywords();
// "Mul", "Add", "Sub", "Max", "Min".
KKeywordList<5> ModulationSlotOperationKeywords();
// "Left", "Right", "Mix", "Left and right"; no keyword gives "Mix".
KKeywordList<4> AnalyzerChannelModeKeywords();
// "Stretch", "HPattern", "VPattern", "Pattern", "Disabled".
KKeywordList<5> BitmapLayoutKeywords();
// "Normal", "Round", ... "Triangle exterior"; no keyword gives "Round".
KKeywordList<11> CornerTypeKeywords();
// "Not inverted", "Inverted", "By the parent", "Automatic"; no keyword gives "Automatic".
KKeywordList<4> InversionKeywords();
// "yes", "no", "notice", "question", "exclamation".
KKeywordList<5> StandardBitmapKeywords();
// "center,center" ... "right,bottom" ("yyy" and "xxx" hold 3 and 7).
KKeywordList<11> PlacementKeywords();
// "none", "small", "normal", "large".
KKeywordList<4> CaptionTypeKeywords();
// "text", "shape", "red", "green", "blue"; no keyword gives "shape".
KKeywordList<5> StandardColorKeywords();
// "none", "ok", "cancel", "yes", "no".
KKeywordList<5> ModalValueKeywords();

// "Off", "Linear frequency": the domain of a modulation attachment.
KKeywordList<2> ModulationDomainKeywords();
// "Normal", "Harmonics": a signal generator's mode.
KKeywordList<2> GeneratorModeKeywords();
// "Quick", "Accurate by detection", "Accurate by pitch"; no keyword gives "Accurate by pitch".
KKeywordList<3> PitchDetectionModeKeywords();

// What the two readers with a default of their own give for an absent attribute.
constexpr int32_t kNoteControllerModeAbsent = 3;   // "Logarithmic"
constexpr int32_t kAnalyzerChannelModeAbsent = 2;  // "Mix"
