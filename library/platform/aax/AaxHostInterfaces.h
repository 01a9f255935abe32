#pragma once
// What the stand-in AAX library reaches of its host for one instance: the
// controller (sample rate, stem formats, signal latency, data packets for
// the algorithm's ports), the automation delegate (touch, release and
// value requests that the host answers with value updates, possibly from
// inside the call) and the transport. The host owns the objects; a query
// that has nothing to give leaves its out value as it was and answers an
// error.
#include "platform/aax/AaxResult.h"

#include <cstdint>

class AAX_IController {
public:
    virtual AAX_Result GetSampleRate(float* rate) = 0;
    virtual AAX_Result GetInputStemFormat(uint32_t* format) = 0;
    virtual AAX_Result GetOutputStemFormat(uint32_t* format) = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    // A packet for a data port (context field) of the algorithm.
    virtual AAX_Result PostPacket(int32_t field, const void* data, uint32_t size) = 0;

protected:
    ~AAX_IController() = default;
};

class AAX_IAutomationDelegate {
public:
    virtual AAX_Result PostTouchRequest(const char* identifier) = 0;
    virtual AAX_Result PostReleaseRequest(const char* identifier) = 0;
    // The host applies the value and confirms it through the effect's
    // UpdateParameterNormalizedValue.
    virtual AAX_Result PostSetValueRequest(const char* identifier, double normalized) = 0;

protected:
    ~AAX_IAutomationDelegate() = default;
};

class AAX_ITransport {
public:
    virtual AAX_Result GetCurrentTempo(double* bpm) = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) = 0;
    virtual AAX_Result IsTransportPlaying(bool* playing) = 0;
    // 960000 ticks a quarter note.
    virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) = 0;
    virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTick, int64_t* endTick) = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sample) = 0;

protected:
    ~AAX_ITransport() = default;
};

// Where a value update comes from.
enum class AAX_EUpdateSource : int32_t { Unspecified = 0, Parameter = 1, Chunk = 2, Delay = 3 };
