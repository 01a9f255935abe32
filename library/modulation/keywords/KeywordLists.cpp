#include "modulation/keywords/KeywordLists.h"

#include "dsp/dynamics/detector/DetectorModeNames.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

namespace {

// clang-format off
const char* const kModes[5] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};
const char* const kPanelTypes[19] = {"Panel 1", "Panel 2", "Panel 3", "Panel no title",
                                     "Control 1", "Control 2", "Control 3", "Control no title",
                                     "Display 1", "Display 2", "Display 3", "Display no title",
                                     "Edit 1", "Edit 2", "Edit 3", "Edit no title",
                                     "Color", "Rectangle", "None"};
const char* const kModulatorKinds[5] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
const char* const kFollowerModes[4] = {"Linear", "Squared", "Logarithmic", "Direct"};
const char* const kTransientModes[4] = {"Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)"};
const char* const kNoteControllerModes[11] = {"Key", "Key (in octave)", "Linear", "Logarithmic", "On/Off",
                                              "On/Off (all octaves)", "Switch", "Switch (all octaves)",
                                              "Velocity", "Velocity (on)", "Velocity (off)"};
const char* const kSlotOperations[5] = {"Mul", "Add", "Sub", "Max", "Min"};
const char* const kAnalyzerChannelModes[4] = {"Left", "Right", "Mix", "Left and right"};
const char* const kBitmapLayouts[5] = {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"};
const char* const kCornerTypes[11] = {"Normal", "Round", "Round exterior", "Round left line", "Round right line",
                                      "Round left & right line", "Round top line", "Round bottom line",
                                      "Round top & bottom line", "Triangle", "Triangle exterior"};
const char* const kInversions[4] = {"Not inverted", "Inverted", "By the parent", "Automatic"};
const char* const kStandardBitmaps[5] = {"yes", "no", "notice", "question", "exclamation"};
const char* const kPlacements[11] = {"center,center", "left,center", "right,center", "yyy",
                                     "center,top", "left,top", "right,top", "xxx",
                                     "center,bottom", "left,bottom", "right,bottom"};
const char* const kCaptionTypes[4] = {"none", "small", "normal", "large"};
const char* const kStandardColors[5] = {"text", "shape", "red", "green", "blue"};
const char* const kModalValues[5] = {"none", "ok", "cancel", "yes", "no"};
// clang-format on

}  // namespace

// Each table is a static of its function: initialised once, even when two
// threads arrive together, and indexed on its first lookup.

template <int32_t N>
int32_t ReadKeywordAttribute(KXmlNode& node, const KXmlName& name, const KKeywordList<N>& list, int32_t absentValue) {
    if (!node.HasAttribute(name)) return absentValue;
    return list.Read(node.GetAttribute().GetString());
}

template int32_t ReadKeywordAttribute(KXmlNode&, const KXmlName&, const KKeywordList<2>&, int32_t);
template int32_t ReadKeywordAttribute(KXmlNode&, const KXmlName&, const KKeywordList<3>&, int32_t);
template int32_t ReadKeywordAttribute(KXmlNode&, const KXmlName&, const KKeywordList<4>&, int32_t);
template int32_t ReadKeywordAttribute(KXmlNode&, const KXmlName&, const KKeywordList<5>&, int32_t);
template int32_t ReadKeywordAttribute(KXmlNode&, const KXmlName&, const KKeywordList<6>&, int32_t);
template int32_t ReadKeywordAttribute(KXmlNode&, const KXmlName&, const KKeywordList<11>&, int32_t);
template int32_t ReadKeywordAttribute(KXmlNode&, const KXmlName&, const KKeywordList<19>&, int32_t);

KKeywordList<5> MultiParameterModeKeywords() {
    static const KKeywordTable<5> table(kModes);
    return KKeywordList<5>{table, 0};
}
KKeywordList<19> MultiParameterPanelTypeKeywords() {
    static const KKeywordTable<19> table(kPanelTypes);
    return KKeywordList<19>{table, 0};
}
KKeywordList<5> ModulatorKindKeywords() {
    static const KKeywordTable<5> table(kModulatorKinds);
    return KKeywordList<5>{table, 0};
}
KKeywordList<4> FollowerModeKeywords() {
    static const KKeywordTable<4> table(kFollowerModes);
    return KKeywordList<4>{table, 0};
}
KKeywordList<4> TransientModeKeywords() {
    static const KKeywordTable<4> table(kTransientModes);
    return KKeywordList<4>{table, 0};
}
KKeywordList<6> ReleaseTimeModeKeywords() { return KKeywordList<6>{ReleaseTimeModeNames(), 0}; }
KKeywordList<11> NoteControllerModeKeywords() {
    static const KKeywordTable<11> table(kNoteControllerModes);
    return KKeywordList<11>{table, 0};
}
KKeywordList<5> ModulationSlotOperationKeywords() {
    static const KKeywordTable<5> table(kSlotOperations);
    return KKeywordList<5>{table, 0};
}
KKeywordList<4> AnalyzerChannelModeKeywords() {
    static const KKeywordTable<4> table(kAnalyzerChannelModes);
    return KKeywordList<4>{table, 2};
}
KKeywordList<5> BitmapLayoutKeywords() {
    static const KKeywordTable<5> table(kBitmapLayouts);
    return KKeywordList<5>{table, 0};
}
KKeywordList<11> CornerTypeKeywords() {
    static const KKeywordTable<11> table(kCornerTypes);
    return KKeywordList<11>{table, 1};
}
KKeywordList<4> InversionKeywords() {
    static const KKeywordTable<4> table(kInversions);
    return KKeywordList<4>{table, 3};
}
KKeywordList<5> StandardBitmapKeywords() {
    static const KKeywordTable<5> table(kStandardBitmaps);
    return KKeywordList<5>{table, 0};
}
KKeywordList<11> PlacementKeywords() {
    static const KKeywordTable<11> table(kPlacements);
    return KKeywordList<11>{table, 0};
}
KKeywordList<4> CaptionTypeKeywords() {
    static const KKeywordTable<4> table(kCaptionTypes);
    return KKeywordList<4>{table, 0};
}
KKeywordList<5> StandardColorKeywords() {
    static const KKeywordTable<5> table(kStandardColors);
    return KKeywordList<5>{table, 1};
}
KKeywordList<5> ModalValueKeywords() {
    static const KKeywordTable<5> table(kModalValues);
    return KKeywordList<5>{table, 0};
}
KKeywordList<2> ModulationDomainKeywords() {
    static const char* const kDomains[2] = {"Off", "Linear frequency"};
    static const KKeywordTable<2> table(kDomains);
    return KKeywordList<2>{table, 0};
}
KKeywordList<2> GeneratorModeKeywords() {
    static const char* const kGeneratorModes[2] = {"Normal", "Harmonics"};
    static const KKeywordTable<2> table(kGeneratorModes);
    return KKeywordList<2>{table, 0};
}
KKeywordList<3> PitchDetectionModeKeywords() {
    static const char* const kDetectionModes[3] = {"Quick", "Accurate by detection", "Accurate by pitch"};
    static const KKeywordTable<3> table(kDetectionModes);
    return KKeywordList<3>{table, 2};
}
