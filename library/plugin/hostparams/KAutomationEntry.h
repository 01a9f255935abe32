#pragma once
// A sub-object of a plug-in whose own parameters and shapes are offered for
// automation next to the plug-in's parameter list (a filter's bands, a
// curve's points): the plug-in keeps a list of them (KAutomationList) and
// has each register its rows under its name when it builds its host table.
#include "core/text/strings/KString.h"
#include "plugin/hostparams/KHostRowSink.h"

class KAudioPluginBase;

class KAutomationEntry {
public:
    // The name its rows are registered under ("Follower 1").
    virtual KString GetAutomationName() const = 0;
    // Adds its parameters to the plug-in's host table, through rows (a
    // plain registration) or through the plug-in's own calls.
    virtual void AddHostParameters(KAudioPluginBase& plugin, KHostRowSink& rows) = 0;

protected:
    ~KAutomationEntry() = default;
};
