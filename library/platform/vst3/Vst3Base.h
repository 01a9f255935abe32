#pragma once
// The base of the VST 3 binary interface on Linux x86-64: result codes, the
// 16-byte interface and class identifiers, the basic scalar and text types
// and FUnknown, from which every interface derives.
//
// Conventions (what Linux hosts and plug-ins rely on):
//  - Interfaces are C++ classes with only pure virtual functions and no
//    virtual destructor, so the vtable holds exactly the declared functions in
//    declaration order, base interface first. Calls use the System V x86-64
//    convention. Implementations may add a virtual destructor of their own:
//    it lands after the interface's entries.
//  - Result codes are the non-COM set: kResultOk 0, kResultFalse 1,
//    kNoInterface -1.
//  - A 16-byte identifier is given as four 32-bit words and stored with each
//    word's bytes most significant first (the non-COM byte order).
//  - Text of the interfaces is UTF-16 in char16_t; 8-bit texts are char.
//  - Records use natural alignment (no packing pragma on Linux).
#include <cstdint>
#include <cstring>

namespace vst3 {

using tresult = int32_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16_t;
using FIDString = const char*;  // 8-bit identifier text, also a TUID's bytes
using ParamID = uint32_t;
using ParamValue = double;  // normalised 0..1
using TSamples = int64_t;
using TQuarterNotes = double;
using UnitID = int32_t;
using ProgramListID = int32_t;
using CtrlNumber = int16_t;
using String128 = char16_t[128];

// clang-format off
inline constexpr tresult kNoInterface     = -1;
inline constexpr tresult kResultOk        = 0;
inline constexpr tresult kResultTrue      = kResultOk;
inline constexpr tresult kResultFalse     = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented  = 3;
inline constexpr tresult kInternalError   = 4;
inline constexpr tresult kNotInitialized  = 5;
inline constexpr tresult kOutOfMemory     = 6;
// clang-format on

// The type interface functions take and fill: 16 bytes.
using TUID = char[16];

// A 16-byte identifier as a value.
struct Uid {
    char bytes[16];

    constexpr const char* data() const { return bytes; }
    constexpr char* data() { return bytes; }
    bool Equals(const char* other) const { return other != nullptr && std::memcmp(bytes, other, 16) == 0; }
    friend bool operator==(const Uid& a, const Uid& b) { return std::memcmp(a.bytes, b.bytes, 16) == 0; }
};

// The identifier of four 32-bit words in the non-COM byte order.
constexpr Uid MakeUid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) {
    Uid u{};
    const uint32_t words[4] = {l1, l2, l3, l4};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b) u.bytes[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
    return u;
}

inline Uid UidFromBytes(const char* bytes) {
    Uid u{};
    std::memcpy(u.bytes, bytes, 16);
    return u;
}

class FUnknown {
public:
    // On success stores the interface with one more reference in *obj and
    // answers kResultOk; otherwise stores nullptr and answers kNoInterface.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

    static constexpr Uid iid = MakeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
    ~FUnknown() = default;
};

// The base of components and controllers: initialize with the host context
// (an object offering IHostApplication), terminate before the last release.
class IPluginBase : public FUnknown {
public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

    static constexpr Uid iid = MakeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

protected:
    ~IPluginBase() = default;
};

}  // namespace vst3
