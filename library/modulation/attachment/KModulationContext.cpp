#include "modulation/attachment/KModulationContext.h"

#include <algorithm>
#include <bit>

void KModulationContext::Setup(int32_t sourceCount, int32_t driftStates) {
    const size_t count = static_cast<size_t>(std::max(sourceCount, 0));
    while (blocks_.size() < count) blocks_.push_back(std::make_unique<KModulatorBlock>());
    activeBits_.assign((count + 7) / 8, 0xFF);
    driftStates_.reserve(static_cast<size_t>(std::max(driftStates, 0)));
}

void KModulationContext::Reserve(int32_t n) {
    for (auto& block : blocks_) {
        const int32_t size = block->size;
        GrowBlock(*block, n);
        block->size = std::max(size, 0);
    }
}

void KModulationContext::BeginBlock() {
    for (auto& block : blocks_) block->renderedLength = 0;
    nextDriftState_ = 0;
}

void KModulationContext::BeginBlock(int32_t length) {
    blockLength_ = std::max(length, 1);
    BeginBlock();
}

void KModulationContext::GrowBlock(KModulatorBlock& block, int32_t n) {
    if (n < 0) n = 0;
    if (block.size < n) {
        const int32_t capacity = n < 3 ? n : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
        if (capacity > block.capacity) {
            block.samples.reset(static_cast<float*>(
                ::operator new[](sizeof(float) * static_cast<size_t>(capacity), std::align_val_t(32))));
            block.capacity = capacity;
        }
        block.size = n;
    }
}

bool KModulationContext::IsActive(int32_t index) const {
    const size_t byte = static_cast<size_t>(index) / 8;
    return index >= 0 && byte < activeBits_.size() && (activeBits_[byte] & (1u << (index % 8))) != 0;
}

void KModulationContext::SetActive(int32_t index, bool active) {
    if (index < 0) return;
    const size_t byte = static_cast<size_t>(index) / 8;
    if (byte >= activeBits_.size()) activeBits_.resize(byte + 1, 0xFF);
    const uint8_t bit = static_cast<uint8_t>(1u << (index % 8));
    activeBits_[byte] = static_cast<uint8_t>(active ? activeBits_[byte] | bit : activeBits_[byte] & ~bit);
}

double KModulationContext::NextUniform() {
    randomState_ = (randomState_ * 25214903917ull + 11ull) & ((uint64_t{1} << 48) - 1);
    const uint32_t r = static_cast<uint32_t>(randomState_ >> 16);
    return r == 0xFFFFFFFFu ? 0.0 : r / 4294967295.0;
}

KDriftState& KModulationContext::NextDriftState() {
    if (nextDriftState_ >= static_cast<int32_t>(driftStates_.size())) {
        KDriftState state;
        state.p0 = static_cast<float>(NextUniform());
        state.p1 = static_cast<float>(NextUniform());
        state.p2 = static_cast<float>(NextUniform());
        state.p3 = static_cast<float>(NextUniform());
        driftStates_.push_back(state);
    }
    return driftStates_[static_cast<size_t>(nextDriftState_++)];
}
