#include "plugin/base/hostrows/KPluginHostParameterSink.h"

#include "plugin/base/KAudioPluginBase.h"

void KPluginHostParameterSink::AddHostParameter(KParameter& parameter, const KString& group) {
    plugin_.AddHostParameter(parameter, group);
}
