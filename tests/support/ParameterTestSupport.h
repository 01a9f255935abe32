#pragma once
// Helpers of the parameter tests: an owner that records its list and its
// changed marks, a receiver that counts event calls, and store contexts.
#include <vector>

#include "core/events/KEventQueue.h"
#include "core/events/KEventReceiver.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/parameters/base/KParameterOwner.h"

class RecordingOwner : public KParameterOwner {
public:
    void MarkParametersChanged() override { ++changedMarks; }
    void AppendParameter(KParameter& parameter) override { parameters.push_back(&parameter); }
    void RemoveParameter(KParameter& parameter) override { std::erase(parameters, &parameter); }

    int changedMarks = 0;
    std::vector<KParameter*> parameters;
};

class EventCounter : public KEventReceiver {
public:
    void On(const KParameterEvent& e) {
        ++calls;
        last = e.parameter;
    }

    int calls = 0;
    KParameterBase* last = nullptr;
};

inline KStoreContext WritingContext() {
    KStoreContext c;
    c.flags = 1;
    return c;
}

inline KStoreContext ReadingContext(bool shortNames = true) {
    KStoreContext c;
    c.flags = shortNames ? 2u : 0u;
    return c;
}

// Runs what the GUI timer would run: every pending payload of the main queue.
inline void RunMainQueue() { GetMainEventQueue().ExecutePendingEvents(); }
