#pragma once
// The host's context menu for a parameter: IComponentHandler3 makes it,
// IContextMenu holds the items, IContextMenuTarget runs the plug-in's own ones.
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3PlugView.h"

namespace vst3 {

struct IContextMenuItem {
    String128 name;
    int32_t tag;
    int32_t flags;  // k... below
};

// clang-format off
inline constexpr int32_t kIsSeparator  = 1 << 0;
inline constexpr int32_t kIsDisabled   = 1 << 1;
inline constexpr int32_t kIsChecked    = 1 << 2;
inline constexpr int32_t kIsGroupStart = (1 << 3) | kIsDisabled;
inline constexpr int32_t kIsGroupEnd   = (1 << 4) | kIsSeparator;
// clang-format on

class IContextMenuTarget : public FUnknown {
public:
    virtual tresult executeMenuItem(int32_t tag) = 0;

    static constexpr Uid iid = MakeUid(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);

protected:
    ~IContextMenuTarget() = default;
};

class IContextMenu : public FUnknown {
public:
    virtual int32_t getItemCount() = 0;
    virtual tresult getItem(int32_t index, IContextMenuItem& item, IContextMenuTarget** target) = 0;
    virtual tresult addItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
    virtual tresult removeItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
    virtual tresult popup(int32_t x, int32_t y) = 0;

    static constexpr Uid iid = MakeUid(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);

protected:
    ~IContextMenu() = default;
};

class IComponentHandler3 : public FUnknown {
public:
    // paramID may be nullptr (a menu not tied to a parameter).
    virtual IContextMenu* createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;

    static constexpr Uid iid = MakeUid(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);

protected:
    ~IComponentHandler3() = default;
};

}  // namespace vst3
