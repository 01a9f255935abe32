#pragma once
// A tagged object that counts its deaths in a caller's counter and, when
// made copyable, gives copies that count into the same counter.
#include "gui/controls/KControlTagSlots.h"

class CountedTagObject : public KTagObject {
public:
    explicit CountedTagObject(int32_t& deaths, bool copyable = false) : deaths_(deaths), copyable_(copyable) {}
    ~CountedTagObject() override { ++deaths_; }
    KTagObject* Clone() const override { return copyable_ ? new CountedTagObject(deaths_, true) : nullptr; }

private:
    int32_t& deaths_;
    bool copyable_;
};
