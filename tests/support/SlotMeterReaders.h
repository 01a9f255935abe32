#pragma once
// The readers a slot's level meters can have (a host row, a link that names
// the meter, a change handler), set on and taken off one meter at a time,
// for the tests of what a slot does while nothing reads its meters.
#include "plugin/containers/KModuleSlot.h"

namespace testsupport {

// Hears a meter's changes and nothing else.
struct MeterReader : KEventReceiver {
    void OnMeter(const KParameterEvent&) {}
};

enum class Reader { None, PublicRow, LinkTarget, Handler };

// The level meters of a slot whose rows no host lists (as a product's, which
// publishes only its multiparameters).
inline void HideLevelMeters(KModuleSlot& slot) {
    for (KModuleMeter m : {KModuleMeter::In, KModuleMeter::InDb, KModuleMeter::Out, KModuleMeter::OutDb})
        slot.Meter(m).SetFlagA(KParameterBase::kPublic, false);
}

inline void Read(KModuleSlot& slot, KModuleMeter meter, Reader reader, MeterReader& handler) {
    KParameterDouble& p = slot.Meter(meter);
    switch (reader) {
    case Reader::None: break;
    case Reader::PublicRow: p.SetFlagA(KParameterBase::kPublic, true); break;
    case Reader::LinkTarget: p.MarkLinkTarget(); break;
    case Reader::Handler: p.OnChangeDeferred().AddHandler(&handler, &MeterReader::OnMeter); break;
    }
}

}  // namespace testsupport
