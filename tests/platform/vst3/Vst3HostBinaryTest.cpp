// Our interface identifiers against a real Linux VST 3 host: Debian's Ardour 7
// carries the identifiers of every interface it uses as 16-byte constants, so
// each of ours that it uses must appear in its library byte for byte (which
// also confirms the non-COM byte order). Skipped where Ardour is not installed.
#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3ChannelContext.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Connection.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3HostApplication.h"
#include "platform/vst3/Vst3MidiMapping.h"
#include "platform/vst3/Vst3ParameterChanges.h"
#include "platform/vst3/Vst3PlugView.h"
#include "platform/vst3/Vst3RunLoop.h"
#include "platform/vst3/Vst3Stream.h"
#include "platform/vst3/Vst3Units.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace vst3;

TEST(Vst3HostBinary, ArdourCarriesOurIdentifiers) {
    const char* kLibrary = "/usr/lib/ardour7/libardour.so.3";
    std::ifstream file(kLibrary, std::ios::binary);
    if (!file) GTEST_SKIP() << "Ardour 7 is not installed";
    const std::string bytes = testsupport::FileBytes(kLibrary);
    struct Case {
        const char* name;
        Uid iid;
    };
    const Case cases[] = {
        {"FUnknown", FUnknown::iid},
        {"IPluginBase", IPluginBase::iid},
        {"IPluginFactory", IPluginFactory::iid},
        {"IPluginFactory2", IPluginFactory2::iid},
        {"IComponent", IComponent::iid},
        {"IAudioProcessor", IAudioProcessor::iid},
        {"IEditController", IEditController::iid},
        {"IEditController2", IEditController2::iid},
        {"IComponentHandler", IComponentHandler::iid},
        {"IComponentHandler2", IComponentHandler2::iid},
        {"IConnectionPoint", IConnectionPoint::iid},
        {"IMessage", IMessage::iid},
        {"IAttributeList", IAttributeList::iid},
        {"IBStream", IBStream::iid},
        {"ISizeableStream", ISizeableStream::iid},
        {"IHostApplication", IHostApplication::iid},
        {"IParameterChanges", IParameterChanges::iid},
        {"IParamValueQueue", IParamValueQueue::iid},
        {"IEventList", IEventList::iid},
        {"IUnitInfo", IUnitInfo::iid},
        {"IMidiMapping", IMidiMapping::iid},
        {"IPlugView", IPlugView::iid},
        {"IPlugFrame", IPlugFrame::iid},
        {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid},
        {"IInfoListener", IInfoListener::iid},
        {"IRunLoop", IRunLoop::iid},
    };
    for (const Case& c : cases)
        EXPECT_NE(bytes.find(std::string(c.iid.bytes, 16)), std::string::npos) << c.name << " not in " << kLibrary;
}
