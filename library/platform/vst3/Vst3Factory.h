#pragma once
// The VST 3 plug-in factory: the object GetPluginFactory returns, its three
// interface generations, the factory and class description records and the
// module entry points of a Linux bundle.
#include "platform/vst3/Vst3Base.h"

namespace vst3 {

struct PFactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;  // kFactory... below
};

// clang-format off
inline constexpr int32_t kFactoryClassesDiscardable     = 1 << 0;
inline constexpr int32_t kFactoryLicenseCheck           = 1 << 1;
inline constexpr int32_t kFactoryComponentNonDiscardable = 1 << 3;
inline constexpr int32_t kFactoryUnicode                = 1 << 4;

inline constexpr int32_t kManyInstances = 0x7FFFFFFF;  // class cardinality

// Class categories and sub-category texts used here.
inline constexpr const char* kVstAudioEffectClass         = "Audio Module Class";
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";
// clang-format on

struct PClassInfo {
    TUID cid;
    int32_t cardinality;  // kManyInstances
    char category[32];
    char name[64];
};

struct PClassInfo2 {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;  // kDistributable, kSimpleModeSupported
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

struct PClassInfoW {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char16 name[64];
    uint32_t classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

// PClassInfo2::classFlags
inline constexpr uint32_t kDistributable = 1 << 0;
inline constexpr uint32_t kSimpleModeSupported = 1 << 1;

class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
    // New instance of class cid, asked for interface iid, with one reference in *obj.
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;

    static constexpr Uid iid = MakeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;

    static constexpr Uid iid = MakeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;

    static constexpr Uid iid = MakeUid(0x4555A2AB, 0xC1234E3F, 0x8D8DFA1D, 0x2A3B18E1);

protected:
    ~IPluginFactory3() = default;
};

// Exports of a Linux module. GetPluginFactory answers the factory with one
// reference for the caller. ModuleEntry gets the dlopen handle and answers
// false when the module cannot start; ModuleExit undoes it. InitDll/ExitDll
// are the older pair some modules export instead.
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();
using InitDllProc = bool (*)();
using ExitDllProc = bool (*)();

}  // namespace vst3
