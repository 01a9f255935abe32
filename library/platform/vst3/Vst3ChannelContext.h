#pragma once
// The channel context a host may tell a VST 3 controller about (track name,
// colour, ...), as an attribute list.
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3Connection.h"

namespace vst3 {

class IInfoListener : public FUnknown {
public:
    virtual tresult setChannelContextInfos(IAttributeList* list) = 0;

    static constexpr Uid iid = MakeUid(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);

protected:
    ~IInfoListener() = default;
};

// Attribute keys of the channel context used by the product.
inline constexpr const char* kChannelNameKey = "channel name";
inline constexpr const char* kChannelColorKey = "channel color";

}  // namespace vst3
