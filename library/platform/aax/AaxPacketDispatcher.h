#pragma once
// The stand-in AAX library's packet dispatcher: a parameter registered for a
// data port (context field) has its value posted to that port whenever the
// host confirms a new value. The single-value handler posts 4 bytes: a float
// for a continuous parameter, an int32 0 or 1 for a switch.
#include "platform/aax/AaxParameterManager.h"

#include <cstdint>
#include <string>
#include <vector>

class AAX_CPacketDispatcher {
public:
    void RegisterPacket(std::string identifier, int32_t field) { entries_.push_back({std::move(identifier), field}); }
    // Posts the parameter's value to every port registered for it.
    void Dispatch(const AAX_CParameter& parameter, AAX_IController* controller) const;
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

private:
    struct Entry {
        std::string identifier;
        int32_t field;
    };
    std::vector<Entry> entries_;
};
