#include "platform/module/SystemServices.h"

#include <objbase.h>
#include <windows.h>
#include <winsock2.h>

namespace platform::system_steps {
namespace {
// CoUninitialize only balances a CoInitializeEx that succeeded on this thread.
thread_local int tComponentDepth = 0;
}  // namespace

int StartSockets(uint16_t version) {
    WSADATA data;
    return ::WSAStartup(version, &data);
}

void StopSockets() { ::WSACleanup(); }

void StartComponents() {
    // A host thread that already chose its model keeps it (RPC_E_CHANGED_MODE).
    if (SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) ++tComponentDepth;
}

void StopComponents() {
    if (tComponentDepth > 0) {
        --tComponentDepth;
        ::CoUninitialize();
    }
}

}  // namespace platform::system_steps
