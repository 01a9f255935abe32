#pragma once
// The side record: a plain record a control owns on demand, where other
// layers keep lists and a value of their own beside the control (sixteen
// lists of 64-bit words, a 32-bit value and one tagged value). The control
// empties and frees it in its teardown; a copied control gets a copy of its
// own (an owned tagged object cloned, or left out when it cannot be copied).
#include "gui/controls/KControlTagSlots.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct KControlSideRecord {
    KControlSideRecord() = default;
    KControlSideRecord(const KControlSideRecord& source)
        : lists(source.lists), value(source.value), taggedKind(source.taggedKind), taggedValue(source.taggedValue) {
        if (source.taggedObject) taggedObject.reset(source.taggedObject->Clone());
        if (taggedKind == KTagKind::Owned && !taggedObject) taggedKind = KTagKind::None;
    }
    KControlSideRecord& operator=(const KControlSideRecord&) = delete;

    // Empties the lists and the value; an owned tagged object is deleted.
    void Clear() {
        value = 0;
        for (std::vector<uint64_t>& list : lists) std::vector<uint64_t>().swap(list);
        taggedObject.reset();
        taggedKind = KTagKind::None;
        taggedValue = 0;
    }

    std::array<std::vector<uint64_t>, 16> lists;
    int32_t value = 0;
    // The tagged value: a plain value (kind 1) or an owned object (kind 2).
    KTagKind taggedKind = KTagKind::None;
    uint64_t taggedValue = 0;
    std::unique_ptr<KTagObject> taggedObject;
};
