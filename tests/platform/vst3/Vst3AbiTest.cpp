// Pins the VST 3 binary interface as Linux hosts and plug-ins use it: result
// codes, every interface identifier byte by byte, the vtable slot of every
// function, and the size and field offsets of every record.
#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3ChannelContext.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Connection.h"
#include "platform/vst3/Vst3ContextMenu.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3HostApplication.h"
#include "platform/vst3/Vst3MidiMapping.h"
#include "platform/vst3/Vst3ParameterChanges.h"
#include "platform/vst3/Vst3PlugView.h"
#include "platform/vst3/Vst3ProcessContext.h"
#include "platform/vst3/Vst3RunLoop.h"
#include "platform/vst3/Vst3Speakers.h"
#include "platform/vst3/Vst3Stream.h"
#include "platform/vst3/Vst3Units.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

using namespace vst3;

namespace {

std::string Hex(const Uid& u) {
    std::string s;
    char b[4];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(u.bytes[i]));
        s += b;
        if (i % 4 == 3 && i != 15) s += ' ';
    }
    return s;
}

// Slot of a virtual function in its class's vtable: the Itanium C++ ABI keeps a
// pointer to a virtual member as 1 + the slot's byte offset.
template <typename F>
long Slot(F member) {
    static_assert(sizeof(F) == 2 * sizeof(void*));
    struct Raw {
        std::ptrdiff_t ptr;
        std::ptrdiff_t adj;
    } raw;
    std::memcpy(&raw, &member, sizeof raw);
    return (raw.ptr - 1) / static_cast<long>(sizeof(void*));
}

struct Vst3FieldCase {
    const char* name;
    std::size_t actual;
    std::size_t expected;
};

void ExpectFields(const char* record, std::size_t size, std::size_t expectedSize,
                  std::initializer_list<Vst3FieldCase> fields) {
    EXPECT_EQ(size, expectedSize) << "sizeof " << record;
    for (const Vst3FieldCase& f : fields) EXPECT_EQ(f.actual, f.expected) << record << "::" << f.name;
}

}  // namespace

#define FIELD(T, f, off) \
    Vst3FieldCase { #f, offsetof(T, f), off }

TEST(Vst3Abi, ResultCodesAreTheNonComSet) {
    EXPECT_EQ(kNoInterface, -1);
    EXPECT_EQ(kResultOk, 0);
    EXPECT_EQ(kResultTrue, 0);
    EXPECT_EQ(kResultFalse, 1);
    EXPECT_EQ(kInvalidArgument, 2);
    EXPECT_EQ(kNotImplemented, 3);
    EXPECT_EQ(kInternalError, 4);
    EXPECT_EQ(kNotInitialized, 5);
    EXPECT_EQ(kOutOfMemory, 6);
}

TEST(Vst3Abi, InterfaceIdentifiersInNonComByteOrder) {
    struct Case {
        const char* name;
        Uid iid;
        const char* bytes;
    };
    // clang-format off
    const Case cases[] = {
        {"FUnknown", FUnknown::iid, "00000000 00000000 C0000000 00000046"},
        {"IPluginBase", IPluginBase::iid, "22888DDB 156E45AE 8358B348 08190625"},
        {"IPluginFactory", IPluginFactory::iid, "7A4D811C 52114A1F AED9D2EE 0B43BF9F"},
        {"IPluginFactory2", IPluginFactory2::iid, "0007B650 F24B4C0B A464EDB9 F00B2ABB"},
        {"IPluginFactory3", IPluginFactory3::iid, "4555A2AB C1234E3F 8D8DFA1D 2A3B18E1"},
        {"IComponent", IComponent::iid, "E831FF31 F2D54301 928EBBEE 25697802"},
        {"IAudioProcessor", IAudioProcessor::iid, "42043F99 B7DA453C A569E79D 9AAEC33D"},
        {"IEditController", IEditController::iid, "DCD7BBE3 7742448D A874AACC 979C759E"},
        {"IEditController2", IEditController2::iid, "7F4EFE59 F3204967 AC27A3AE AFB63038"},
        {"IComponentHandler", IComponentHandler::iid, "93A0BEA3 0BD045DB 8E890B0C C1E46AC6"},
        {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3 A36045EC ABCDC045 B4D5A2CC"},
        {"IComponentHandler3", IComponentHandler3::iid, "69F11617 D26B400D A4B6B964 7B6EBBAB"},
        {"IContextMenu", IContextMenu::iid, "2E93C863 0C9C4588 97DBECF5 AD17817D"},
        {"IContextMenuTarget", IContextMenuTarget::iid, "3CDF2E75 85D34144 BF86D36B D7C4894D"},
        {"IConnectionPoint", IConnectionPoint::iid, "70A4156F 6E6E4026 989148BF AA60D8D1"},
        {"IMessage", IMessage::iid, "936F033B C6C047DB BB0882F8 13C1E613"},
        {"IAttributeList", IAttributeList::iid, "1E5F0AEB CC7F4533 A2544011 38AD5EE4"},
        {"IBStream", IBStream::iid, "C3BF6EA2 30994752 9B6BF990 1EE33E9B"},
        {"ISizeableStream", ISizeableStream::iid, "04F9549E E02F4E6E 87E86A87 47F4E17F"},
        {"IHostApplication", IHostApplication::iid, "58E595CC DB2D4969 8B6AAF8C 36A664E5"},
        {"IParameterChanges", IParameterChanges::iid, "A4779663 0BB64A56 B44384A8 466FEB9D"},
        {"IParamValueQueue", IParamValueQueue::iid, "01263A18 ED074F6F 98C9D356 4686F9BA"},
        {"IEventList", IEventList::iid, "3A2C4214 346349FE B2C4F397 B9695A44"},
        {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5 913A4FD2 A886E768 A5EB92C1"},
        {"IMidiMapping", IMidiMapping::iid, "DF0FF9F7 49B74669 B63AB732 7ADBF5E5"},
        {"IPlugView", IPlugView::iid, "5BC32507 D06049EA A6151B52 2B755B29"},
        {"IPlugFrame", IPlugFrame::iid, "367FAF01 AFA94693 8D4DA2A0 ED0882A3"},
        {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid, "65ED9690 8AC44525 8AADEF7A 72EA703F"},
        {"IParameterFinder", IParameterFinder::iid, "0F618302 215D4587 A512073C 67AB3BDE"},
        {"IInfoListener", IInfoListener::iid, "0F194781 8D984ADA BBA0C1EF C011D8D0"},
        {"IEventHandler", IEventHandler::iid, "561E65C9 13A0496F 813A2C35 654D7983"},
        {"ITimerHandler", ITimerHandler::iid, "10BDD94F 41424774 821FAD8F ECA72CA9"},
        {"IRunLoop", IRunLoop::iid, "18C35366 97764F1A 9C5B8385 7A871389"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(Hex(c.iid), c.bytes) << c.name;
    // No two interfaces share an identifier.
    for (const Case& a : cases) {
        for (const Case& b : cases) {
            if (&a != &b) { EXPECT_FALSE(a.iid == b.iid) << a.name << " " << b.name; }
        }
    }
}

TEST(Vst3Abi, UidEqualsComparesAllSixteenBytes) {
    Uid u = IComponent::iid;
    EXPECT_TRUE(u.Equals(IComponent::iid.data()));
    u.bytes[15] ^= 1;
    EXPECT_FALSE(u.Equals(IComponent::iid.data()));
    EXPECT_FALSE(u.Equals(nullptr));
}

TEST(Vst3Abi, VtableSlots) {
    struct Case {
        const char* name;
        long actual;
        long expected;
    };
    // clang-format off
    const Case cases[] = {
        {"FUnknown::queryInterface", Slot(&FUnknown::queryInterface), 0},
        {"FUnknown::addRef", Slot(&FUnknown::addRef), 1},
        {"FUnknown::release", Slot(&FUnknown::release), 2},
        {"IPluginBase::initialize", Slot(&IPluginBase::initialize), 3},
        {"IPluginBase::terminate", Slot(&IPluginBase::terminate), 4},
        {"IPluginFactory::getFactoryInfo", Slot(&IPluginFactory::getFactoryInfo), 3},
        {"IPluginFactory::countClasses", Slot(&IPluginFactory::countClasses), 4},
        {"IPluginFactory::getClassInfo", Slot(&IPluginFactory::getClassInfo), 5},
        {"IPluginFactory::createInstance", Slot(&IPluginFactory::createInstance), 6},
        {"IPluginFactory2::getClassInfo2", Slot(&IPluginFactory2::getClassInfo2), 7},
        {"IPluginFactory3::getClassInfoUnicode", Slot(&IPluginFactory3::getClassInfoUnicode), 8},
        {"IPluginFactory3::setHostContext", Slot(&IPluginFactory3::setHostContext), 9},
        {"IComponent::getControllerClassId", Slot(&IComponent::getControllerClassId), 5},
        {"IComponent::setIoMode", Slot(&IComponent::setIoMode), 6},
        {"IComponent::getBusCount", Slot(&IComponent::getBusCount), 7},
        {"IComponent::getBusInfo", Slot(&IComponent::getBusInfo), 8},
        {"IComponent::getRoutingInfo", Slot(&IComponent::getRoutingInfo), 9},
        {"IComponent::activateBus", Slot(&IComponent::activateBus), 10},
        {"IComponent::setActive", Slot(&IComponent::setActive), 11},
        {"IComponent::setState", Slot(&IComponent::setState), 12},
        {"IComponent::getState", Slot(&IComponent::getState), 13},
        {"IAudioProcessor::setBusArrangements", Slot(&IAudioProcessor::setBusArrangements), 3},
        {"IAudioProcessor::getBusArrangement", Slot(&IAudioProcessor::getBusArrangement), 4},
        {"IAudioProcessor::canProcessSampleSize", Slot(&IAudioProcessor::canProcessSampleSize), 5},
        {"IAudioProcessor::getLatencySamples", Slot(&IAudioProcessor::getLatencySamples), 6},
        {"IAudioProcessor::setupProcessing", Slot(&IAudioProcessor::setupProcessing), 7},
        {"IAudioProcessor::setProcessing", Slot(&IAudioProcessor::setProcessing), 8},
        {"IAudioProcessor::process", Slot(&IAudioProcessor::process), 9},
        {"IAudioProcessor::getTailSamples", Slot(&IAudioProcessor::getTailSamples), 10},
        {"IEditController::setComponentState", Slot(&IEditController::setComponentState), 5},
        {"IEditController::setState", Slot(&IEditController::setState), 6},
        {"IEditController::getState", Slot(&IEditController::getState), 7},
        {"IEditController::getParameterCount", Slot(&IEditController::getParameterCount), 8},
        {"IEditController::getParameterInfo", Slot(&IEditController::getParameterInfo), 9},
        {"IEditController::getParamStringByValue", Slot(&IEditController::getParamStringByValue), 10},
        {"IEditController::getParamValueByString", Slot(&IEditController::getParamValueByString), 11},
        {"IEditController::normalizedParamToPlain", Slot(&IEditController::normalizedParamToPlain), 12},
        {"IEditController::plainParamToNormalized", Slot(&IEditController::plainParamToNormalized), 13},
        {"IEditController::getParamNormalized", Slot(&IEditController::getParamNormalized), 14},
        {"IEditController::setParamNormalized", Slot(&IEditController::setParamNormalized), 15},
        {"IEditController::setComponentHandler", Slot(&IEditController::setComponentHandler), 16},
        {"IEditController::createView", Slot(&IEditController::createView), 17},
        {"IEditController2::setKnobMode", Slot(&IEditController2::setKnobMode), 3},
        {"IEditController2::openHelp", Slot(&IEditController2::openHelp), 4},
        {"IEditController2::openAboutBox", Slot(&IEditController2::openAboutBox), 5},
        {"IComponentHandler::beginEdit", Slot(&IComponentHandler::beginEdit), 3},
        {"IComponentHandler::performEdit", Slot(&IComponentHandler::performEdit), 4},
        {"IComponentHandler::endEdit", Slot(&IComponentHandler::endEdit), 5},
        {"IComponentHandler::restartComponent", Slot(&IComponentHandler::restartComponent), 6},
        {"IComponentHandler2::setDirty", Slot(&IComponentHandler2::setDirty), 3},
        {"IComponentHandler2::finishGroupEdit", Slot(&IComponentHandler2::finishGroupEdit), 6},
        {"IComponentHandler3::createContextMenu", Slot(&IComponentHandler3::createContextMenu), 3},
        {"IContextMenu::getItemCount", Slot(&IContextMenu::getItemCount), 3},
        {"IContextMenu::getItem", Slot(&IContextMenu::getItem), 4},
        {"IContextMenu::addItem", Slot(&IContextMenu::addItem), 5},
        {"IContextMenu::removeItem", Slot(&IContextMenu::removeItem), 6},
        {"IContextMenu::popup", Slot(&IContextMenu::popup), 7},
        {"IContextMenuTarget::executeMenuItem", Slot(&IContextMenuTarget::executeMenuItem), 3},
        {"IBStream::read", Slot(&IBStream::read), 3},
        {"IBStream::write", Slot(&IBStream::write), 4},
        {"IBStream::seek", Slot(&IBStream::seek), 5},
        {"IBStream::tell", Slot(&IBStream::tell), 6},
        {"ISizeableStream::getStreamSize", Slot(&ISizeableStream::getStreamSize), 3},
        {"ISizeableStream::setStreamSize", Slot(&ISizeableStream::setStreamSize), 4},
        {"IHostApplication::getName", Slot(&IHostApplication::getName), 3},
        {"IHostApplication::createInstance", Slot(&IHostApplication::createInstance), 4},
        {"IParameterChanges::getParameterCount", Slot(&IParameterChanges::getParameterCount), 3},
        {"IParameterChanges::getParameterData", Slot(&IParameterChanges::getParameterData), 4},
        {"IParameterChanges::addParameterData", Slot(&IParameterChanges::addParameterData), 5},
        {"IParamValueQueue::getParameterId", Slot(&IParamValueQueue::getParameterId), 3},
        {"IParamValueQueue::getPointCount", Slot(&IParamValueQueue::getPointCount), 4},
        {"IParamValueQueue::getPoint", Slot(&IParamValueQueue::getPoint), 5},
        {"IParamValueQueue::addPoint", Slot(&IParamValueQueue::addPoint), 6},
        {"IEventList::getEventCount", Slot(&IEventList::getEventCount), 3},
        {"IEventList::getEvent", Slot(&IEventList::getEvent), 4},
        {"IEventList::addEvent", Slot(&IEventList::addEvent), 5},
        {"IConnectionPoint::connect", Slot(&IConnectionPoint::connect), 3},
        {"IConnectionPoint::disconnect", Slot(&IConnectionPoint::disconnect), 4},
        {"IConnectionPoint::notify", Slot(&IConnectionPoint::notify), 5},
        {"IMessage::getMessageID", Slot(&IMessage::getMessageID), 3},
        {"IMessage::setMessageID", Slot(&IMessage::setMessageID), 4},
        {"IMessage::getAttributes", Slot(&IMessage::getAttributes), 5},
        {"IAttributeList::setInt", Slot(&IAttributeList::setInt), 3},
        {"IAttributeList::getInt", Slot(&IAttributeList::getInt), 4},
        {"IAttributeList::setFloat", Slot(&IAttributeList::setFloat), 5},
        {"IAttributeList::getFloat", Slot(&IAttributeList::getFloat), 6},
        {"IAttributeList::setString", Slot(&IAttributeList::setString), 7},
        {"IAttributeList::getString", Slot(&IAttributeList::getString), 8},
        {"IAttributeList::setBinary", Slot(&IAttributeList::setBinary), 9},
        {"IAttributeList::getBinary", Slot(&IAttributeList::getBinary), 10},
        {"IUnitInfo::getUnitCount", Slot(&IUnitInfo::getUnitCount), 3},
        {"IUnitInfo::getUnitInfo", Slot(&IUnitInfo::getUnitInfo), 4},
        {"IUnitInfo::getProgramListCount", Slot(&IUnitInfo::getProgramListCount), 5},
        {"IUnitInfo::getProgramListInfo", Slot(&IUnitInfo::getProgramListInfo), 6},
        {"IUnitInfo::getProgramName", Slot(&IUnitInfo::getProgramName), 7},
        {"IUnitInfo::getProgramInfo", Slot(&IUnitInfo::getProgramInfo), 8},
        {"IUnitInfo::hasProgramPitchNames", Slot(&IUnitInfo::hasProgramPitchNames), 9},
        {"IUnitInfo::getProgramPitchName", Slot(&IUnitInfo::getProgramPitchName), 10},
        {"IUnitInfo::getSelectedUnit", Slot(&IUnitInfo::getSelectedUnit), 11},
        {"IUnitInfo::selectUnit", Slot(&IUnitInfo::selectUnit), 12},
        {"IUnitInfo::getUnitByBus", Slot(&IUnitInfo::getUnitByBus), 13},
        {"IUnitInfo::setUnitProgramData", Slot(&IUnitInfo::setUnitProgramData), 14},
        {"IMidiMapping::getMidiControllerAssignment", Slot(&IMidiMapping::getMidiControllerAssignment), 3},
        {"IPlugView::isPlatformTypeSupported", Slot(&IPlugView::isPlatformTypeSupported), 3},
        {"IPlugView::attached", Slot(&IPlugView::attached), 4},
        {"IPlugView::removed", Slot(&IPlugView::removed), 5},
        {"IPlugView::onWheel", Slot(&IPlugView::onWheel), 6},
        {"IPlugView::onKeyDown", Slot(&IPlugView::onKeyDown), 7},
        {"IPlugView::onKeyUp", Slot(&IPlugView::onKeyUp), 8},
        {"IPlugView::getSize", Slot(&IPlugView::getSize), 9},
        {"IPlugView::onSize", Slot(&IPlugView::onSize), 10},
        {"IPlugView::onFocus", Slot(&IPlugView::onFocus), 11},
        {"IPlugView::setFrame", Slot(&IPlugView::setFrame), 12},
        {"IPlugView::canResize", Slot(&IPlugView::canResize), 13},
        {"IPlugView::checkSizeConstraint", Slot(&IPlugView::checkSizeConstraint), 14},
        {"IPlugFrame::resizeView", Slot(&IPlugFrame::resizeView), 3},
        {"IPlugViewContentScaleSupport::setContentScaleFactor",
         Slot(&IPlugViewContentScaleSupport::setContentScaleFactor), 3},
        {"IParameterFinder::findParameter", Slot(&IParameterFinder::findParameter), 3},
        {"IInfoListener::setChannelContextInfos", Slot(&IInfoListener::setChannelContextInfos), 3},
        {"IEventHandler::onFDIsSet", Slot(&IEventHandler::onFDIsSet), 3},
        {"ITimerHandler::onTimer", Slot(&ITimerHandler::onTimer), 3},
        {"IRunLoop::registerEventHandler", Slot(&IRunLoop::registerEventHandler), 3},
        {"IRunLoop::unregisterEventHandler", Slot(&IRunLoop::unregisterEventHandler), 4},
        {"IRunLoop::registerTimer", Slot(&IRunLoop::registerTimer), 5},
        {"IRunLoop::unregisterTimer", Slot(&IRunLoop::unregisterTimer), 6},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(Vst3Abi, ProcessingRecordsLayout) {
    // clang-format off
    ExpectFields("ProcessSetup", sizeof(ProcessSetup), 24, {
        FIELD(ProcessSetup, processMode, 0), FIELD(ProcessSetup, symbolicSampleSize, 4),
        FIELD(ProcessSetup, maxSamplesPerBlock, 8), FIELD(ProcessSetup, sampleRate, 16)});
    ExpectFields("AudioBusBuffers", sizeof(AudioBusBuffers), 24, {
        FIELD(AudioBusBuffers, numChannels, 0), FIELD(AudioBusBuffers, silenceFlags, 8),
        FIELD(AudioBusBuffers, channelBuffers32, 16), FIELD(AudioBusBuffers, channelBuffers64, 16)});
    ExpectFields("ProcessData", sizeof(ProcessData), 80, {
        FIELD(ProcessData, processMode, 0), FIELD(ProcessData, symbolicSampleSize, 4),
        FIELD(ProcessData, numSamples, 8), FIELD(ProcessData, numInputs, 12), FIELD(ProcessData, numOutputs, 16),
        FIELD(ProcessData, inputs, 24), FIELD(ProcessData, outputs, 32),
        FIELD(ProcessData, inputParameterChanges, 40), FIELD(ProcessData, outputParameterChanges, 48),
        FIELD(ProcessData, inputEvents, 56), FIELD(ProcessData, outputEvents, 64),
        FIELD(ProcessData, processContext, 72)});
    ExpectFields("ProcessContext", sizeof(ProcessContext), 112, {
        FIELD(ProcessContext, state, 0), FIELD(ProcessContext, sampleRate, 8),
        FIELD(ProcessContext, projectTimeSamples, 16), FIELD(ProcessContext, systemTime, 24),
        FIELD(ProcessContext, continousTimeSamples, 32), FIELD(ProcessContext, projectTimeMusic, 40),
        FIELD(ProcessContext, barPositionMusic, 48), FIELD(ProcessContext, cycleStartMusic, 56),
        FIELD(ProcessContext, cycleEndMusic, 64), FIELD(ProcessContext, tempo, 72),
        FIELD(ProcessContext, timeSigNumerator, 80), FIELD(ProcessContext, timeSigDenominator, 84),
        FIELD(ProcessContext, chord, 88), FIELD(ProcessContext, smpteOffsetSubframes, 92),
        FIELD(ProcessContext, frameRate, 96), FIELD(ProcessContext, samplesToNextClock, 104)});
    ExpectFields("Event", sizeof(Event), 48, {
        FIELD(Event, busIndex, 0), FIELD(Event, sampleOffset, 4), FIELD(Event, ppqPosition, 8),
        FIELD(Event, flags, 16), FIELD(Event, type, 18), FIELD(Event, noteOn, 24), FIELD(Event, data, 24)});
    ExpectFields("NoteOnEvent", sizeof(NoteOnEvent), 20, {
        FIELD(NoteOnEvent, channel, 0), FIELD(NoteOnEvent, pitch, 2), FIELD(NoteOnEvent, tuning, 4),
        FIELD(NoteOnEvent, velocity, 8), FIELD(NoteOnEvent, length, 12), FIELD(NoteOnEvent, noteId, 16)});
    ExpectFields("NoteOffEvent", sizeof(NoteOffEvent), 16, {
        FIELD(NoteOffEvent, channel, 0), FIELD(NoteOffEvent, pitch, 2), FIELD(NoteOffEvent, velocity, 4),
        FIELD(NoteOffEvent, noteId, 8), FIELD(NoteOffEvent, tuning, 12)});
    ExpectFields("DataEvent", sizeof(DataEvent), 16, {
        FIELD(DataEvent, size, 0), FIELD(DataEvent, type, 4), FIELD(DataEvent, bytes, 8)});
    ExpectFields("PolyPressureEvent", sizeof(PolyPressureEvent), 12, {
        FIELD(PolyPressureEvent, channel, 0), FIELD(PolyPressureEvent, pitch, 2),
        FIELD(PolyPressureEvent, pressure, 4), FIELD(PolyPressureEvent, noteId, 8)});
    ExpectFields("LegacyMIDICCOutEvent", sizeof(LegacyMIDICCOutEvent), 4, {
        FIELD(LegacyMIDICCOutEvent, controlNumber, 0), FIELD(LegacyMIDICCOutEvent, channel, 1),
        FIELD(LegacyMIDICCOutEvent, value, 2), FIELD(LegacyMIDICCOutEvent, value2, 3)});
    // clang-format on
    EXPECT_EQ(kRealtime, 0);
    EXPECT_EQ(kPrefetch, 1);
    EXPECT_EQ(kOffline, 2);
    EXPECT_EQ(kSample32, 0);
    EXPECT_EQ(kSample64, 1);
    EXPECT_EQ(kInfiniteTail, 0xFFFFFFFFu);
    EXPECT_EQ(kNoteOnEvent, 0);
    EXPECT_EQ(kNoteOffEvent, 1);
    EXPECT_EQ(kDataEvent, 2);
    EXPECT_EQ(kPolyPressureEvent, 3);
    EXPECT_EQ(kLegacyMIDICCOutEvent, 65535);
    EXPECT_EQ(kCtrlPitchBend, 129);
}

TEST(Vst3Abi, ProcessContextStateBits) {
    EXPECT_EQ(kPlaying, 2u);
    EXPECT_EQ(kCycleActive, 4u);
    EXPECT_EQ(kRecording, 8u);
    EXPECT_EQ(kSystemTimeValid, 0x100u);
    EXPECT_EQ(kProjectTimeMusicValid, 0x200u);
    EXPECT_EQ(kTempoValid, 0x400u);
    EXPECT_EQ(kBarPositionValid, 0x800u);
    EXPECT_EQ(kCycleValid, 0x1000u);
    EXPECT_EQ(kTimeSigValid, 0x2000u);
    EXPECT_EQ(kSmpteValid, 0x4000u);
    EXPECT_EQ(kClockValid, 0x8000u);
    EXPECT_EQ(kContTimeValid, 0x20000u);
    EXPECT_EQ(kChordValid, 0x40000u);
}

TEST(Vst3Abi, DescriptionRecordsLayout) {
    // clang-format off
    ExpectFields("BusInfo", sizeof(BusInfo), 276, {
        FIELD(BusInfo, mediaType, 0), FIELD(BusInfo, direction, 4), FIELD(BusInfo, channelCount, 8),
        FIELD(BusInfo, name, 12), FIELD(BusInfo, busType, 268), FIELD(BusInfo, flags, 272)});
    ExpectFields("RoutingInfo", sizeof(RoutingInfo), 12, {
        FIELD(RoutingInfo, mediaType, 0), FIELD(RoutingInfo, busIndex, 4), FIELD(RoutingInfo, channel, 8)});
    ExpectFields("ParameterInfo", sizeof(ParameterInfo), 792, {
        FIELD(ParameterInfo, id, 0), FIELD(ParameterInfo, title, 4), FIELD(ParameterInfo, shortTitle, 260),
        FIELD(ParameterInfo, units, 516), FIELD(ParameterInfo, stepCount, 772),
        FIELD(ParameterInfo, defaultNormalizedValue, 776), FIELD(ParameterInfo, unitId, 784),
        FIELD(ParameterInfo, flags, 788)});
    ExpectFields("UnitInfo", sizeof(UnitInfo), 268, {
        FIELD(UnitInfo, id, 0), FIELD(UnitInfo, parentUnitId, 4), FIELD(UnitInfo, name, 8),
        FIELD(UnitInfo, programListId, 264)});
    ExpectFields("ProgramListInfo", sizeof(ProgramListInfo), 264, {
        FIELD(ProgramListInfo, id, 0), FIELD(ProgramListInfo, name, 4), FIELD(ProgramListInfo, programCount, 260)});
    ExpectFields("PFactoryInfo", sizeof(PFactoryInfo), 452, {
        FIELD(PFactoryInfo, vendor, 0), FIELD(PFactoryInfo, url, 64), FIELD(PFactoryInfo, email, 320),
        FIELD(PFactoryInfo, flags, 448)});
    ExpectFields("PClassInfo", sizeof(PClassInfo), 116, {
        FIELD(PClassInfo, cid, 0), FIELD(PClassInfo, cardinality, 16), FIELD(PClassInfo, category, 20),
        FIELD(PClassInfo, name, 52)});
    ExpectFields("PClassInfo2", sizeof(PClassInfo2), 440, {
        FIELD(PClassInfo2, cid, 0), FIELD(PClassInfo2, cardinality, 16), FIELD(PClassInfo2, category, 20),
        FIELD(PClassInfo2, name, 52), FIELD(PClassInfo2, classFlags, 116), FIELD(PClassInfo2, subCategories, 120),
        FIELD(PClassInfo2, vendor, 248), FIELD(PClassInfo2, version, 312), FIELD(PClassInfo2, sdkVersion, 376)});
    ExpectFields("PClassInfoW", sizeof(PClassInfoW), 696, {
        FIELD(PClassInfoW, cid, 0), FIELD(PClassInfoW, cardinality, 16), FIELD(PClassInfoW, category, 20),
        FIELD(PClassInfoW, name, 52), FIELD(PClassInfoW, classFlags, 180), FIELD(PClassInfoW, subCategories, 184),
        FIELD(PClassInfoW, vendor, 312), FIELD(PClassInfoW, version, 440), FIELD(PClassInfoW, sdkVersion, 568)});
    ExpectFields("ViewRect", sizeof(ViewRect), 16, {
        FIELD(ViewRect, left, 0), FIELD(ViewRect, top, 4), FIELD(ViewRect, right, 8), FIELD(ViewRect, bottom, 12)});
    ExpectFields("IContextMenuItem", sizeof(IContextMenuItem), 264, {
        FIELD(IContextMenuItem, name, 0), FIELD(IContextMenuItem, tag, 256), FIELD(IContextMenuItem, flags, 260)});
    // clang-format on
    EXPECT_EQ(sizeof(String128), 256u);
    EXPECT_EQ(sizeof(TUID), 16u);
}

TEST(Vst3Abi, FlagsAndEnumerations) {
    EXPECT_EQ(kCanAutomate, 1);
    EXPECT_EQ(kIsReadOnly, 2);
    EXPECT_EQ(kIsList, 8);
    EXPECT_EQ(kIsProgramChange, 0x8000);
    EXPECT_EQ(kIsBypass, 0x10000);
    EXPECT_EQ(kReloadComponent, 1);
    EXPECT_EQ(kIoChanged, 2);
    EXPECT_EQ(kParamValuesChanged, 4);
    EXPECT_EQ(kLatencyChanged, 8);
    EXPECT_EQ(kParamTitlesChanged, 16);
    EXPECT_EQ(kMidiCCAssignmentChanged, 32);
    EXPECT_EQ(kAudio, 0);
    EXPECT_EQ(kEvent, 1);
    EXPECT_EQ(kInput, 0);
    EXPECT_EQ(kOutput, 1);
    EXPECT_EQ(kMain, 0);
    EXPECT_EQ(kAux, 1);
    EXPECT_EQ(kDefaultActive, 1u);
    EXPECT_EQ(kManyInstances, 0x7FFFFFFF);
    EXPECT_EQ(kFactoryUnicode, 16);
    EXPECT_EQ(vst3::kSpeakerArrStereo, 3u);
    EXPECT_EQ(vst3::kSpeakerArrMono, 0x80000u);
    EXPECT_EQ(vst3::kSpeakerArr51, 0x3Fu);
    EXPECT_EQ(ChannelCount(vst3::kSpeakerArrStereo), 2);
    EXPECT_EQ(ChannelCount(vst3::kSpeakerArrMono), 1);
    EXPECT_EQ(ChannelCount(vst3::kSpeakerArr51), 6);
    EXPECT_EQ(kIsGroupStart, 10);
    EXPECT_EQ(kIsGroupEnd, 17);
    EXPECT_STREQ(kVstAudioEffectClass, "Audio Module Class");
    EXPECT_STREQ(kVstComponentControllerClass, "Component Controller Class");
}

// The table macro ends with this file (a unity batch compiles the next file after it).
#undef FIELD
