#include "platform/aax/AaxEffectParameters.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kValueBytes = 8;

void PutU32(char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint32_t GetU32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}
void PutDouble(char* at, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}
double GetDouble(const unsigned char* at) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(at[i]) << (8 * i);
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation,
                                             AAX_ITransport* transport) {
    controller_ = controller;
    automation_ = automation;
    transport_ = transport;
    parameters_.SetAutomationDelegate(automation);
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::NotificationReceived(uint32_t, const void*, uint32_t) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetParameterName(const char* identifier, AAX_CString* name) {
    const AAX_CParameter* p = Find(identifier);
    if (p == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (name == nullptr) return AAX_ERROR_NULL_OBJECT;
    name->Set(p->Name());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(const char* identifier, AAX_CString* name, int32_t length) {
    const AAX_Result r = GetParameterName(identifier, name);
    if (r == AAX_SUCCESS && length >= 0 && name->Get().size() > static_cast<std::size_t>(length)) {
        name->Set(name->Get().substr(0, static_cast<std::size_t>(length)));
    }
    return r;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(const char* identifier, double* value) {
    const AAX_CParameter* p = Find(identifier);
    if (p == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (value == nullptr) return AAX_ERROR_NULL_OBJECT;
    *value = p->DefaultNormalized();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(const char* identifier, double value, AAX_CString* text,
                                                              int32_t maxLength) {
    const AAX_CParameter* p = Find(identifier);
    if (p == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (text == nullptr) return AAX_ERROR_NULL_OBJECT;
    text->Set(p->ValueText(value, maxLength));
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(const char* identifier, double* value) {
    const AAX_CParameter* p = Find(identifier);
    if (p == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (value == nullptr) return AAX_ERROR_NULL_OBJECT;
    *value = p->NormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(const char* identifier, double value) {
    AAX_CParameter* p = Find(identifier);
    if (p == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
    p->SetNormalizedValue(value);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative(const char* identifier, double delta) {
    AAX_CParameter* p = Find(identifier);
    if (p == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
    p->SetNormalizedValue(p->NormalizedValue() + delta);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(const char* identifier, double value,
                                                                 AAX_EUpdateSource) {
    AAX_CParameter* p = Find(identifier);
    if (p == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
    p->UpdateNormalizedValue(value);
    dispatcher_.Dispatch(*p, controller_);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(const char* identifier, AAX_CString* text,
                                                          int32_t maxLength) {
    const AAX_CParameter* p = Find(identifier);
    if (p == nullptr) return AAX_ERROR_INVALID_PARAMETER_ID;
    if (text == nullptr) return AAX_ERROR_NULL_OBJECT;
    text->Set(p->ValueText(p->NormalizedValue(), maxLength));
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) {
    if (count == nullptr) return AAX_ERROR_NULL_OBJECT;
    *count = parameters_.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(int32_t, void*, uint32_t) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) {
    if (count == nullptr) return AAX_ERROR_NULL_OBJECT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, uint32_t* identifier) {
    if (identifier == nullptr) return AAX_ERROR_NULL_OBJECT;
    if (index != 0) {
        *identifier = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *identifier = kParameterChunkID;
    return AAX_SUCCESS;
}

uint32_t AAX_CEffectParameters::ParameterChunkSize() const {
    uint32_t size = 4;
    for (int32_t i = 0; i < parameters_.NumParameters(); ++i) {
        size += 1 + static_cast<uint32_t>(parameters_.GetParameter(i)->Identifier().size()) + kValueBytes;
    }
    return size;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(uint32_t identifier, uint32_t* size) {
    if (size == nullptr) return AAX_ERROR_NULL_OBJECT;
    if (identifier != kParameterChunkID) return AAX_ERROR_INVALID_CHUNK_INDEX;
    *size = ParameterChunkSize();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(uint32_t identifier, AAX_SPlugInChunk* chunk) {
    if (chunk == nullptr) return AAX_ERROR_NULL_OBJECT;
    if (identifier != kParameterChunkID) return AAX_ERROR_INVALID_CHUNK_INDEX;
    const uint32_t size = ParameterChunkSize();
    if (chunk->fSize < 0 || static_cast<uint32_t>(chunk->fSize) < size) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    char* at = chunk->fData;
    PutU32(at, static_cast<uint32_t>(parameters_.NumParameters()));
    at += 4;
    for (int32_t i = 0; i < parameters_.NumParameters(); ++i) {
        const AAX_CParameter& p = *parameters_.GetParameter(i);
        *at++ = static_cast<char>(p.Identifier().size());
        std::memcpy(at, p.Identifier().data(), p.Identifier().size());
        at += p.Identifier().size();
        PutDouble(at, p.NormalizedValue());
        at += kValueBytes;
    }
    chunk->fSize = static_cast<int32_t>(size);
    chunk->fChunkID = identifier;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(uint32_t identifier, const AAX_SPlugInChunk* chunk) {
    if (chunk == nullptr) return AAX_ERROR_NULL_OBJECT;
    if (identifier != kParameterChunkID) return AAX_ERROR_INVALID_CHUNK_INDEX;
    if (chunk->fSize < 4) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    const auto* data = reinterpret_cast<const unsigned char*>(chunk->fData);
    const uint32_t size = static_cast<uint32_t>(chunk->fSize);
    const uint32_t count = GetU32(data);
    // Every entry is checked before any value is applied.
    uint32_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (at >= size) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        const uint32_t length = data[at];
        if (length == 0 || length > AAX_CParameter::kMaxIdentifierLength || size - at - 1 < length + kValueBytes) {
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        at += 1 + length + kValueBytes;
    }
    if (at != size) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = data[at];
        const std::string id(reinterpret_cast<const char*>(data + at + 1), length);
        const double value = GetDouble(data + at + 1 + length);
        at += 1 + length + kValueBytes;
        // NaN and values outside 0..1 are no positions of a parameter.
        if (!(value >= 0.0 && value <= 1.0)) continue;
        if (parameters_.GetParameterByID(id) != nullptr) {
            UpdateParameterNormalizedValue(id.c_str(), value, AAX_EUpdateSource::Chunk);
        }
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) {
    if (chunk == nullptr || isEqual == nullptr) return AAX_ERROR_NULL_OBJECT;
    *isEqual = false;
    if (chunk->fChunkID != kParameterChunkID || chunk->fSize < 0 ||
        static_cast<uint32_t>(chunk->fSize) != ParameterChunkSize()) {
        return AAX_SUCCESS;
    }
    std::string mine(kAaxChunkHeaderSize + static_cast<std::size_t>(chunk->fSize), '\0');
    auto* own = reinterpret_cast<AAX_SPlugInChunk*>(mine.data());
    own->fSize = chunk->fSize;
    if (GetChunk(kParameterChunkID, own) != AAX_SUCCESS) return AAX_SUCCESS;
    *isEqual = std::memcmp(own->fData, chunk->fData, static_cast<std::size_t>(chunk->fSize)) == 0;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(const char* identifier) {
    if (identifier == nullptr || parameters_.GetParameterByID(identifier) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return automation_ != nullptr ? automation_->PostTouchRequest(identifier) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(const char* identifier) {
    if (identifier == nullptr || parameters_.GetParameterByID(identifier) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return automation_ != nullptr ? automation_->PostReleaseRequest(identifier) : AAX_SUCCESS;
}
