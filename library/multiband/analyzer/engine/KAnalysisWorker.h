#pragma once
// KAnalysisWorker: the one thread that runs the spectrum analyzers' and
// tuners' analysis off the audio thread. The audio thread only writes into
// their lock-free feeds; every few milliseconds the worker asks each
// registered client to process what its feed holds. The thread runs while at
// least one client is registered.
#include <cstdint>

class KAnalysisClient {
public:
    virtual ~KAnalysisClient() = default;
    // Worker thread: analyse what the feed holds.
    virtual void ProcessPending() = 0;
};

namespace analysisworker {

// Milliseconds between two rounds over the clients.
constexpr int32_t kPeriodMs = 5;

// Not on the audio thread. Registering twice, or removing a client that is
// not registered, changes nothing. Once Unregister returns the worker no
// longer calls the client.
void Register(KAnalysisClient& client);
void Unregister(KAnalysisClient& client);
bool IsRegistered(const KAnalysisClient& client);
bool IsRunning();

}  // namespace analysisworker
