// The stored form of the arpeggiator: its parameters and flags as attributes
// of its node, bank 1's matrices in the node itself and banks 2 .. 64 in
// children "Bank2" .. "Bank64". Every number read is limited to its range.
#include <algorithm>

#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/arpeggiator/KArp.h"

namespace {

KString BankName(int32_t bank) {
    KString name("Bank");
    name.Append(KString::FromInteger(bank));
    return name;
}

}  // namespace

void KArp::Store(KXmlNode& node, const KStoreContext& context, bool includeEnabled) {
    const bool storing = context.IsStoring();
    if (includeEnabled) {
        enabled_.StoreAs(node, context, KString("Enabled"), false);
        lastEnabled_ = enabled_.Get();
    }
    steps_.StoreAs(node, context, KString("Steps"), 8);
    // The stored default of Rate is not the parameter's own default.
    int32_t rate = rate_.Value().Get();
    kstore::Integer(node, context, KXmlName("Rate"), rate, kStoredRateDefault);
    if (!storing) rate_.Value().Set(std::clamp(rate, 0, kRates - 1));
    octaves_.StoreAs(node, context, KString("Octaves"), 1);
    noteLength_.StoreAs(node, context, KString("NoteLength"), 1.0);
    kstore::Flag(node, context, KXmlName("NoteLength8"), noteLength8, false);
    shuffle_.StoreAs(node, context, KString("Shuffle"), 0.0);
    sequenceLength_.StoreAs(node, context, KString("SequenceLength"), 32);
    channel_.StoreAs(node, context, KString("Channel"), 0);
    bank_.StoreAs(node, context, KString("Bank"), 1);
    tempo_.StoreAs(node, context, KString("Tempo"), kTempoOff);
    hold_.StoreAs(node, context, KString("Hold"), false);
    kstore::Flag(node, context, KXmlName("Monophonic"), monophonic, false);
    kstore::Flag(node, context, KXmlName("IgnoreVelocity"), ignoreVelocity, true);
    kstore::Flag(node, context, KXmlName("AutoReset"), autoReset, true);

    Matrix(1).Store(node, context);
    if (storing) {
        for (int32_t bank = 2; bank <= kBanks; ++bank) {
            if (HasMatrix(bank)) Matrix(bank).Store(*node.GetOrAddSubItem(BankName(bank)), context);
        }
        return;
    }
    for (int32_t bank = 2; bank <= kBanks; ++bank) {
        matrices_[Slot(bank)].reset();
        const KString name = BankName(bank);
        if (node.HasSubItem(name)) Matrix(bank).Store(*node.GetOrAddSubItem(name), context);
    }
}
