#pragma once
// The VST 3 byte stream the host hands to getState and setState.
#include "platform/vst3/Vst3Base.h"

namespace vst3 {

// IBStream::seek modes
inline constexpr int32_t kIBSeekSet = 0;
inline constexpr int32_t kIBSeekCur = 1;
inline constexpr int32_t kIBSeekEnd = 2;

class IBStream : public FUnknown {
public:
    // numBytesRead / numBytesWritten / result may be nullptr.
    virtual tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
    virtual tresult seek(int64_t pos, int32_t mode, int64_t* result) = 0;
    virtual tresult tell(int64_t* pos) = 0;

    static constexpr Uid iid = MakeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

protected:
    ~IBStream() = default;
};

class ISizeableStream : public FUnknown {
public:
    virtual tresult getStreamSize(int64_t& size) = 0;
    virtual tresult setStreamSize(int64_t size) = 0;

    static constexpr Uid iid = MakeUid(0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F);

protected:
    ~ISizeableStream() = default;
};

}  // namespace vst3
