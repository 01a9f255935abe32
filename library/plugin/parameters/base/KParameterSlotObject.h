#pragma once
// The base of objects that other subsystems attach to a parameter's tagged
// slots; a slot that owns its object deletes it through this destructor.
class KParameterSlotObject {
public:
    virtual ~KParameterSlotObject() = default;
};
