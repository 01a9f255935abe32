#pragma once
// What a parameter needs of the GUI control bound to it: being enabled or
// disabled and shown or hidden. The editor's parameter controls
// (gui/controls/values/KParameterControl.h) implement it; the parameter does not
// own its control; a parameter that goes before its control tells it.
class KBoundControl {
public:
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool SetVisible(bool visible) = 0;
    // The parameter is being destroyed: the control lets go of it.
    virtual void DetachParameter() {}

protected:
    ~KBoundControl() = default;
};
