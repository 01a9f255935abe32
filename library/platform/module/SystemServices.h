#pragma once
// The system services the module starts and stops around its life that have
// no counterpart here: the socket library (WinSock) and the component object
// runtime (COM) are no-ops; the vector kit's processor dispatch becomes one
// probe of the processor. Tests can make the socket start fail.
#include <cstdint>

namespace platform {

// 0 on success, otherwise an error code (only when a test asked for one).
int StartSocketLibrary(uint16_t version);
void StopSocketLibrary();

// Makes the following StartSocketLibrary calls fail with the code (0 ends it).
void SetSocketStartFailureForTesting(int code);

void InitializeComponentRuntime();
void UninitializeComponentRuntime();

// Probes the processor once more (the stand-in for the vector kit's
// processor-dispatch initialisation); returns 0.
int InitializeProcessorDispatch();

// How often each ran since the program started (for tests).
struct SystemServiceCounts {
    int64_t socketStarts = 0;
    int64_t socketStops = 0;
    int64_t componentStarts = 0;
    int64_t componentStops = 0;
    int64_t dispatchInits = 0;
};
SystemServiceCounts GetSystemServiceCounts();

// The system's own step of each (SystemServices.cpp, SystemServicesWin32.cpp);
// the counts and the test hook around them are the same on every system
// (SystemServicesShared.cpp).
namespace system_steps {
int StartSockets(uint16_t version);
void StopSockets();
void StartComponents();
void StopComponents();
}  // namespace system_steps

}  // namespace platform
