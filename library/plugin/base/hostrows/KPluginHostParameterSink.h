#pragma once
// The host-row sink that is a plug-in's own host table: each registered
// parameter becomes a row named by its group and name.
#include "plugin/hostparams/KHostRowSink.h"

class KAudioPluginBase;

class KPluginHostParameterSink final : public KHostRowSink {
public:
    explicit KPluginHostParameterSink(KAudioPluginBase& plugin) : plugin_(plugin) {}
    void AddHostParameter(KParameter& parameter, const KString& group) override;

private:
    KAudioPluginBase& plugin_;
};
