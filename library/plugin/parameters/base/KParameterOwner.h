#pragma once
// What a parameter needs of the plug-in that owns it: a mark that its
// parameters changed (the plug-in recomputes them before its next block) and
// the list that Define appends the parameter to, and from which a holder
// takes a parameter out before destroying it. The plug-in base
// (KAudioPluginBase) implements this; tests and stand-alone holders may too.
// The owner's list only refers to its parameters; it never deletes them.
class KParameter;

class KParameterOwner {
public:
    virtual void MarkParametersChanged() = 0;
    virtual void AppendParameter(KParameter& parameter) = 0;
    // Takes the parameter out of the list; nothing when it is not listed.
    virtual void RemoveParameter(KParameter& parameter) = 0;

protected:
    ~KParameterOwner() = default;
};
