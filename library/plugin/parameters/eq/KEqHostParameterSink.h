#pragma once
// Where an EQ registers its band parameters as host parameters: the plug-in's
// host parameter table, which names each entry by JoinWithDash of the group
// and the parameter's name and becomes the owner of a parameter without one.
#include "core/text/KString.h"

class KParameter;

class KEqHostParameterSink {
public:
    virtual void AddHostParameter(KParameter& parameter, const KString& group) = 0;

protected:
    ~KEqHostParameterSink() = default;
};
