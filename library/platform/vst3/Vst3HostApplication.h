#pragma once
// The host context a VST 3 plug-in is initialised with: its name, and the
// factory of host-side objects (messages, attribute lists) the plug-in may ask for.
#include "platform/vst3/Vst3Base.h"

namespace vst3 {

class IHostApplication : public FUnknown {
public:
    virtual tresult getName(String128 name) = 0;
    // New host object of class cid (for example IMessage's iid), asked for iid.
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;

    static constexpr Uid iid = MakeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

protected:
    ~IHostApplication() = default;
};

}  // namespace vst3
