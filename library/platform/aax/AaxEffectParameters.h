#pragma once
// The stand-in AAX library's base of effect-parameters objects: what a host
// asks of one effect instance (parameters, chunks, field reset, host
// notifications) with the library's own answers, every one of them
// overridable. It owns the parameter manager and the packet dispatcher and
// keeps the host's controller, automation delegate and transport.
//
// The library's chunk list has one chunk, "elck", holding the values of all
// registered parameters: a u32 count, then per parameter a u8 identifier
// length, the identifier and the normalised value as a little-endian double.
// Setting it hands each value to UpdateParameterNormalizedValue, as a host's
// value update would.
#include "platform/aax/AaxChunk.h"
#include "platform/aax/AaxHostInterfaces.h"
#include "platform/aax/AaxPacketDispatcher.h"
#include "platform/aax/AaxParameterManager.h"
#include "platform/aax/AaxString.h"

#include <cstdint>

class AAX_CEffectParameters {
public:
    static constexpr uint32_t kParameterChunkID = AaxFourCharCode("elck");

    AAX_CEffectParameters() = default;
    virtual ~AAX_CEffectParameters() = default;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    // The host attaches its objects (any may be null), then EffectInit runs.
    AAX_Result Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation, AAX_ITransport* transport);

    // --- host queries, in table order -----------------------------------------------
    virtual AAX_Result NotificationReceived(uint32_t type, const void* data, uint32_t size);
    virtual AAX_Result GetParameterName(const char* identifier, AAX_CString* name);
    virtual AAX_Result GetParameterNameOfLength(const char* identifier, AAX_CString* name, int32_t length);
    virtual AAX_Result GetParameterDefaultNormalizedValue(const char* identifier, double* value);
    virtual AAX_Result GetParameterStringFromValue(const char* identifier, double value, AAX_CString* text,
                                                   int32_t maxLength);
    virtual AAX_Result GetParameterNormalizedValue(const char* identifier, double* value);
    virtual AAX_Result SetParameterNormalizedValue(const char* identifier, double value);
    virtual AAX_Result SetParameterNormalizedRelative(const char* identifier, double delta);
    virtual AAX_Result UpdateParameterNormalizedValue(const char* identifier, double value, AAX_EUpdateSource source);
    virtual AAX_Result GetParameterValueString(const char* identifier, AAX_CString* text, int32_t maxLength);
    virtual AAX_Result GetNumberOfParameters(int32_t* count);
    virtual AAX_Result ResetFieldData(int32_t field, void* data, uint32_t size);
    virtual AAX_Result GetNumberOfChunks(int32_t* count);
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, uint32_t* identifier);
    virtual AAX_Result GetChunkSize(uint32_t identifier, uint32_t* size);
    virtual AAX_Result GetChunk(uint32_t identifier, AAX_SPlugInChunk* chunk);
    virtual AAX_Result SetChunk(uint32_t identifier, const AAX_SPlugInChunk* chunk);
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual);
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

    // --- for the effect and its host --------------------------------------------------
    // The automation requests of a parameter; AAX_ERROR_INVALID_PARAMETER_ID
    // when the manager has no parameter of that identifier.
    AAX_Result TouchParameter(const char* identifier);
    AAX_Result ReleaseParameter(const char* identifier);
    AAX_CParameterManager& Parameters() { return parameters_; }
    AAX_CPacketDispatcher& PacketDispatcher() { return dispatcher_; }
    AAX_IController* Controller() const { return controller_; }
    AAX_ITransport* HostTransport() const { return transport_; }

private:
    // Null for a null identifier or one the manager does not have.
    AAX_CParameter* Find(const char* identifier) const {
        return identifier != nullptr ? parameters_.GetParameterByID(identifier) : nullptr;
    }
    uint32_t ParameterChunkSize() const;

    AAX_CParameterManager parameters_;
    AAX_CPacketDispatcher dispatcher_;
    AAX_IController* controller_ = nullptr;
    AAX_IAutomationDelegate* automation_ = nullptr;
    AAX_ITransport* transport_ = nullptr;
};
