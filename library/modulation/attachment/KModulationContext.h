#pragma once
// KModulationContext: what one processing pass of the plug-in hands to the
// modulated parameters: one block per modulation source (rendered at most
// once per block), one bit per source that says it is active, the drift
// states of the parameters evaluated with drift (in evaluation order), the
// context's own 48-bit random state, and the engine's drift settings.
//
// BeginBlock starts a block (nothing rendered, drift states from the first).
// Blocks and drift states only grow; Reserve grows them before processing so
// that the audio thread makes no heap call.
#include <cstdint>
#include <memory>
#include <vector>

#include <new>

// The engine settings the drift reads (shared by a plug-in and its modules).
struct KModulationEngineSettings {
    bool analogDriftEnabled = false;
    double driftAmount = 0.5;
    double driftRate = 0.0;
    double sampleRate = 48000.0;
    // Set while a plug-in's processing is shared by several users: no drift then.
    bool sharedProcessing = false;
};

// One source's block: 32-byte aligned samples, capacity, size, the rendered
// length (0: nothing yet in this block) and its per-context state.
struct KModulatorBlock {
    struct AlignedDelete {
        void operator()(float* p) const noexcept { ::operator delete[](p, std::align_val_t(32)); }
    };
    std::unique_ptr<float[], AlignedDelete> samples;
    int32_t capacity = 0;
    int32_t size = 0;
    int16_t renderedLength = 0;
    bool hasState = false;
    void* state = nullptr;
};

// Four points of a Catmull-Rom drift curve and the phase between p1 and p2.
struct KDriftState {
    float p0 = 0.0f;
    float p1 = 0.0f;
    float p2 = 0.0f;
    float p3 = 0.0f;
    double phase = 0.0;
};

class KModulationContext {
public:
    // Makes room for count sources (all active) and reserves drift states.
    void Setup(int32_t sourceCount, int32_t driftStates);
    // Grows every source's block to hold n samples.
    void Reserve(int32_t n);
    // A new block: nothing rendered, drift states taken from the first again.
    void BeginBlock();
    // The same for a block of length samples (at least 1), the length the
    // single-value reads of this block evaluate at.
    void BeginBlock(int32_t length);
    int32_t GetBlockLength() const { return blockLength_; }

    int32_t GetBlockCount() const { return static_cast<int32_t>(blocks_.size()); }
    KModulatorBlock& Block(int32_t index) { return *blocks_[static_cast<size_t>(index)]; }
    // Grows the block's storage to at least n samples (n when n < 3, else the
    // next power of two) and sets its size.
    static void GrowBlock(KModulatorBlock& block, int32_t n);

    bool IsActive(int32_t index) const;
    void SetActive(int32_t index, bool active);

    // The next parameter's drift state, created with four random points when
    // this block needs one more than ever before.
    KDriftState& NextDriftState();
    int32_t GetDriftStateCount() const { return static_cast<int32_t>(driftStates_.size()); }

    // A uniform number in [0, 1) from the context's 48-bit state.
    double NextUniform();
    uint64_t GetRandomState() const { return randomState_; }
    void SetRandomState(uint64_t state) { randomState_ = state & ((uint64_t{1} << 48) - 1); }

    KModulationEngineSettings& Engine() { return engine_; }
    const KModulationEngineSettings& Engine() const { return engine_; }

private:
    std::vector<std::unique_ptr<KModulatorBlock>> blocks_;
    std::vector<uint8_t> activeBits_;
    std::vector<KDriftState> driftStates_;
    int32_t nextDriftState_ = 0;
    int32_t blockLength_ = 1;
    uint64_t randomState_ = 0x330E;
    KModulationEngineSettings engine_;
};
