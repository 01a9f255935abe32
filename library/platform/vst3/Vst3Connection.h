#pragma once
// Messages between a VST 3 component and its separate controller: the
// connection point each side offers, the message and its attribute list.
#include "platform/vst3/Vst3Base.h"

namespace vst3 {

using AttrID = const char*;

class IAttributeList : public FUnknown {
public:
    virtual tresult setInt(AttrID id, int64_t value) = 0;
    virtual tresult getInt(AttrID id, int64_t& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    // sizeInBytes: the buffer's size in bytes, terminator included.
    virtual tresult getString(AttrID id, TChar* string, uint32_t sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32_t sizeInBytes) = 0;
    virtual tresult getBinary(AttrID id, const void*& data, uint32_t& sizeInBytes) = 0;

    static constexpr Uid iid = MakeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

protected:
    ~IAttributeList() = default;
};

class IMessage : public FUnknown {
public:
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;

    static constexpr Uid iid = MakeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown {
public:
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

    static constexpr Uid iid = MakeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

protected:
    ~IConnectionPoint() = default;
};

}  // namespace vst3
