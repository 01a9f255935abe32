#pragma once
// Where a sub-object registers its parameters as host rows: the plug-in's
// host parameter table, which names each row by JoinWithDash of the group
// and the parameter's name and becomes the owner of a parameter without one.
#include "core/text/strings/KString.h"

class KParameter;

class KHostRowSink {
public:
    virtual void AddHostParameter(KParameter& parameter, const KString& group) = 0;

protected:
    ~KHostRowSink() = default;
};
