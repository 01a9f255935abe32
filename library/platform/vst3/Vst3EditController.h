#pragma once
// The VST 3 edit controller (the parameter side of a plug-in) and the host's
// component handler it reports edits to: IEditController, IEditController2,
// IComponentHandler, IComponentHandler2, the parameter description record and
// the restart flags.
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3PlugView.h"
#include "platform/vst3/Vst3Stream.h"

namespace vst3 {

struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32_t stepCount;  // 0 continuous, n: n + 1 values
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32_t flags;  // k... below
};

// clang-format off
// ParameterInfo::flags
inline constexpr int32_t kCanAutomate     = 1 << 0;
inline constexpr int32_t kIsReadOnly      = 1 << 1;
inline constexpr int32_t kIsWrapAround    = 1 << 2;
inline constexpr int32_t kIsList          = 1 << 3;
inline constexpr int32_t kIsProgramChange = 1 << 15;
inline constexpr int32_t kIsBypass        = 1 << 16;

// IComponentHandler::restartComponent flags
inline constexpr int32_t kReloadComponent          = 1 << 0;
inline constexpr int32_t kIoChanged                = 1 << 1;
inline constexpr int32_t kParamValuesChanged       = 1 << 2;
inline constexpr int32_t kLatencyChanged           = 1 << 3;
inline constexpr int32_t kParamTitlesChanged       = 1 << 4;
inline constexpr int32_t kMidiCCAssignmentChanged  = 1 << 5;
inline constexpr int32_t kNoteExpressionChanged    = 1 << 6;
inline constexpr int32_t kIoTitlesChanged          = 1 << 7;

// IEditController2::setKnobMode
inline constexpr int32_t kCircularMode         = 0;
inline constexpr int32_t kRelativCircularMode  = 1;
inline constexpr int32_t kLinearMode           = 2;
// clang-format on

class IComponentHandler : public FUnknown {
public:
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32_t flags) = 0;

    static constexpr Uid iid = MakeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
    ~IComponentHandler() = default;
};

class IComponentHandler2 : public FUnknown {
public:
    virtual tresult setDirty(TBool state) = 0;
    virtual tresult requestOpenEditor(FIDString name) = 0;
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;

    static constexpr Uid iid = MakeUid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);

protected:
    ~IComponentHandler2() = default;
};

class IEditController : public IPluginBase {
public:
    // The component's state, so a separate controller can follow it.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32_t getParameterCount() = 0;
    virtual tresult getParameterInfo(int32_t paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;

    static constexpr Uid iid = MakeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
    ~IEditController() = default;
};

class IEditController2 : public FUnknown {
public:
    virtual tresult setKnobMode(int32_t mode) = 0;
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;

    static constexpr Uid iid = MakeUid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);

protected:
    ~IEditController2() = default;
};

}  // namespace vst3
