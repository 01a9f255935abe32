#pragma once
// The registration side of the stand-in AAX library: the host's collection,
// effect, component descriptors and property maps that a plug-in describes
// itself into, and the procedures it hands over. The host owns every
// descriptor it gives out.
#include "platform/aax/AaxResult.h"

#include <cstdint>

// The algorithm's process procedure: an array of context pointers, the
// second argument one past its end.
using AAX_CProcessProc = void (*)(void* const* first, void* const* last);
// A creation procedure: a new effect-parameters or GUI object, or null.
using AAX_CreateObjectProc = void* (*)();

class AAX_IPropertyMap {
public:
    virtual AAX_Result AddProperty(uint32_t property, int32_t value) = 0;

protected:
    ~AAX_IPropertyMap() = default;
};

class AAX_IComponentDescriptor {
public:
    virtual AAX_Result AddAudioIn(int32_t field) = 0;
    virtual AAX_Result AddSideChainIn(int32_t field) = 0;
    virtual AAX_Result AddAudioOut(int32_t field) = 0;
    virtual AAX_Result AddAuxOutputStem(int32_t field, uint32_t stemFormat, const char* name) = 0;
    virtual AAX_Result AddAudioBufferLength(int32_t field) = 0;
    virtual AAX_Result AddDataInPort(int32_t field, uint32_t packetSize, int32_t portType) = 0;
    virtual AAX_Result AddPrivateData(int32_t field, int32_t size, int32_t options) = 0;
    virtual AAX_Result AddMIDINode(int32_t field, int32_t nodeType, const char* name, uint32_t channelMask) = 0;
    // Null when the host gives none.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties, void* instanceInit,
                                             void* background, void* selectorResult) = 0;

protected:
    ~AAX_IComponentDescriptor() = default;
};

class AAX_IEffectDescriptor {
public:
    // Null when the host gives none.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(uint32_t category) = 0;
    virtual AAX_Result AddProcPtr(AAX_CreateObjectProc proc, int32_t selector) = 0;

protected:
    ~AAX_IEffectDescriptor() = default;
};

class AAX_ICollection {
public:
    // Null when the host gives none.
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(const char* identifier, AAX_IEffectDescriptor* effect) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;

protected:
    ~AAX_ICollection() = default;
};

// Defined by the plug-in library: describes its effects into the collection.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
