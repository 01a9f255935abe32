#pragma once
// The VST 3 audio processor: IAudioProcessor with the set-up record, the bus
// buffers and the per-block ProcessData.
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3ParameterChanges.h"
#include "platform/vst3/Vst3ProcessContext.h"
#include "platform/vst3/Vst3Speakers.h"

namespace vst3 {

// clang-format off
// ProcessSetup::processMode, ProcessData::processMode
inline constexpr int32_t kRealtime = 0;
inline constexpr int32_t kPrefetch = 1;
inline constexpr int32_t kOffline  = 2;
// symbolicSampleSize
inline constexpr int32_t kSample32 = 0;
inline constexpr int32_t kSample64 = 1;
// getTailSamples answers
inline constexpr uint32_t kNoTail       = 0;
inline constexpr uint32_t kInfiniteTail = 0xFFFFFFFFu;
// clang-format on

struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32_t numChannels;
    uint64_t silenceFlags;  // bit c: channel c is silent
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t numSamples;
    int32_t numInputs;   // audio input buses
    int32_t numOutputs;  // audio output buses
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                       int32_t numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32_t index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
    virtual uint32_t getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;

    static constexpr Uid iid = MakeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
    ~IAudioProcessor() = default;
};

}  // namespace vst3
