// The AAX adapter's chunks: the library's parameter chunk "elck" and the
// adapter's own "Rusk", the whole plug-in state as the host chunk form.
#include "core/errors/KGuard.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/state/KHostChunk.h"

#include <cstring>

AAX_Result KAudioPluginAAXAdapter::GetNumberOfChunks(int32_t* count) {
    if (count == nullptr) return AAX_ERROR_NULL_OBJECT;
    *count = baseChunkCount_ + 1;
    return AAX_SUCCESS;
}

AAX_Result KAudioPluginAAXAdapter::GetChunkIDFromIndex(int32_t index, uint32_t* identifier) {
    if (identifier == nullptr) return AAX_ERROR_NULL_OBJECT;
    if (index == baseChunkCount_) {
        *identifier = kRuskChunkID;
        return AAX_SUCCESS;
    }
    return AAX_CEffectParameters::GetChunkIDFromIndex(index, identifier);
}

AAX_Result KAudioPluginAAXAdapter::GetChunkSize(uint32_t identifier, uint32_t* size) {
    if (identifier != kRuskChunkID) return AAX_CEffectParameters::GetChunkSize(identifier, size);
    return KGuarded("KAudioPluginAAXAdapter::GetChunkSize", AAX_ERROR_NULL_OBJECT, [&] {
        if (size == nullptr) return AAX_ERROR_NULL_OBJECT;
        chunk_.Free();
        SavePluginSettings(*GetPlugin(), chunk_);
        *size = static_cast<uint32_t>(chunk_.GetSize());
        return AAX_SUCCESS;
    });
}

AAX_Result KAudioPluginAAXAdapter::GetChunk(uint32_t identifier, AAX_SPlugInChunk* chunk) {
    if (identifier != kRuskChunkID) return AAX_CEffectParameters::GetChunk(identifier, chunk);
    return KGuarded("KAudioPluginAAXAdapter::GetChunk", AAX_ERROR_NULL_OBJECT, [&] {
        if (chunk == nullptr) return AAX_ERROR_NULL_OBJECT;
        if (chunk_.GetSize() == 0) SavePluginSettings(*GetPlugin(), chunk_);
        const std::int64_t n = chunk_.GetSize();
        // The host's record holds only the room it allocated: a state that
        // does not fit is refused rather than written past it.
        if (chunk->fSize < 0 || n > chunk->fSize) {
            chunk_.Free();
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        if (n > 0) std::memcpy(chunk->fData, chunk_.GetData(), static_cast<std::size_t>(n));
        chunk->fSize = static_cast<int32_t>(n);
        chunk->fChunkID = identifier;
        chunk_.Free();
        return AAX_SUCCESS;
    });
}

AAX_Result KAudioPluginAAXAdapter::SetChunk(uint32_t identifier, const AAX_SPlugInChunk* chunk) {
    if (identifier != kRuskChunkID) return AAX_CEffectParameters::SetChunk(identifier, chunk);
    return KGuarded("KAudioPluginAAXAdapter::SetChunk", AAX_ERROR_INCORRECT_CHUNK_SIZE, [&] {
        if (chunk == nullptr) return AAX_ERROR_NULL_OBJECT;
        if (chunk->fSize <= 0) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        return LoadPluginSettings(*GetPlugin(), chunk->fData, chunk->fSize) ? AAX_SUCCESS
                                                                            : AAX_ERROR_INCORRECT_CHUNK_SIZE;
    });
}
