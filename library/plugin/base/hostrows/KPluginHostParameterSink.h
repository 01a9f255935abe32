#pragma once
// The host-row sink that is a plug-in's own host table: each registered
// parameter becomes a row named by its group and name.
#include "plugin/hostparams/KHostRowSink.h"

#include <string>

class KAudioPluginBase;

class KPluginHostParameterSink final : public KHostRowSink {
public:
    explicit KPluginHostParameterSink(KAudioPluginBase& plugin) : plugin_(plugin) {}
    void AddHostParameter(KParameter& parameter, const KString& group) override;

private:
    KAudioPluginBase& plugin_;
    // The rows of a group arrive one after another: the last group and its
    // narrowed, joined form serve every row of it.
    KString group_;
    std::string joinedGroup_;
};
