#pragma once
// The EQ host-parameter sink that is a plug-in's own host table: each band
// member becomes a row named by its group and name.
#include "plugin/parameters/eq/KEqHostParameterSink.h"

class KAudioPluginBase;

class KPluginHostParameterSink final : public KEqHostParameterSink {
public:
    explicit KPluginHostParameterSink(KAudioPluginBase& plugin) : plugin_(plugin) {}
    void AddHostParameter(KParameter& parameter, const KString& group) override;

private:
    KAudioPluginBase& plugin_;
};
