// The host objects handed to VST 3 plug-ins: streams, parameter changes and
// event lists behave as plug-ins expect, and stay within their fixed storage.
#include "HostRunLoop.h"
#include "Vst3HostObjects.h"

#include <gtest/gtest.h>

using namespace render;

TEST(Vst3HostObjects, StreamReadsWhatWasWrittenAndStopsAtTheEnd) {
    auto s = vst3::Vst3Ptr<MemoryStream>::Adopt(new MemoryStream());
    char data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int32_t n = 0;
    EXPECT_EQ(s->write(data, 10, &n), vst3::kResultOk);
    EXPECT_EQ(n, 10);
    int64_t pos = -1;
    EXPECT_EQ(s->seek(2, vst3::kIBSeekSet, &pos), vst3::kResultOk);
    EXPECT_EQ(pos, 2);
    char back[16] = {};
    EXPECT_EQ(s->read(back, 16, &n), vst3::kResultOk);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(back[0], 3);
    EXPECT_EQ(s->read(back, 16, &n), vst3::kResultOk);
    EXPECT_EQ(n, 0);  // the end: no bytes, so a reading loop stops
    EXPECT_NE(s->seek(-1, vst3::kIBSeekSet, nullptr), vst3::kResultOk);
    EXPECT_NE(s->read(back, -1, &n), vst3::kResultOk);
    void* sizeable = nullptr;
    EXPECT_EQ(s->queryInterface(vst3::ISizeableStream::iid.data(), &sizeable), vst3::kResultOk);
    int64_t size = 0;
    static_cast<vst3::ISizeableStream*>(sizeable)->getStreamSize(size);
    EXPECT_EQ(size, 10);
    static_cast<vst3::ISizeableStream*>(sizeable)->release();
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(s->queryInterface(vst3::IEventList::iid.data(), &none), vst3::kNoInterface);
    EXPECT_EQ(none, nullptr);
}

TEST(Vst3HostObjects, ParameterQueuesKeepPointsInOffsetOrder) {
    auto list = vst3::Vst3Ptr<ParameterChangeList>::Adopt(new ParameterChangeList());
    int32_t index = -1;
    vst3::IParamValueQueue* q = list->addParameterData(7, index);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list->addParameterData(7, index), q);  // the same id: the same queue
    int32_t at = 0;
    q->addPoint(40, 0.4, at);
    q->addPoint(10, 0.1, at);
    EXPECT_EQ(at, 0);
    q->addPoint(40, 0.5, at);  // replaces
    ASSERT_EQ(q->getPointCount(), 2);
    int32_t offset = 0;
    double value = 0;
    q->getPoint(1, offset, value);
    EXPECT_EQ(offset, 40);
    EXPECT_EQ(value, 0.5);
    EXPECT_NE(q->getPoint(2, offset, value), vst3::kResultOk);
    for (int32_t i = 0; i < ParamValueQueue::kMaxPoints + 5; ++i) q->addPoint(100 + i, 0.0, at);
    EXPECT_EQ(q->getPointCount(), ParamValueQueue::kMaxPoints);
    for (vst3::ParamID id = 100; id < 100 + ParameterChangeList::kMaxQueues + 5; ++id) list->addParameterData(id, at);
    EXPECT_EQ(list->getParameterCount(), ParameterChangeList::kMaxQueues);
    EXPECT_EQ(list->getParameterData(ParameterChangeList::kMaxQueues), nullptr);
    list->Clear();
    EXPECT_EQ(list->getParameterCount(), 0);
}

TEST(Vst3HostObjects, HostMakesMessagesWithAttributes) {
    auto host = vst3::Vst3Ptr<HostApplication>::Adopt(new HostApplication());
    vst3::String128 name = {};
    EXPECT_EQ(host->getName(name), vst3::kResultOk);
    EXPECT_EQ(std::u16string(name), u"vexholt-render");
    vst3::TUID cid, iid;
    std::memcpy(cid, vst3::IMessage::iid.data(), 16);
    std::memcpy(iid, vst3::IMessage::iid.data(), 16);
    void* obj = nullptr;
    ASSERT_EQ(host->createInstance(cid, iid, &obj), vst3::kResultOk);
    auto message = vst3::Vst3Ptr<vst3::IMessage>::Adopt(static_cast<vst3::IMessage*>(obj));
    message->setMessageID("hello");
    EXPECT_STREQ(message->getMessageID(), "hello");
    vst3::IAttributeList* attributes = message->getAttributes();
    attributes->setInt("n", 42);
    attributes->setString("s", u"text");
    int64_t n = 0;
    EXPECT_EQ(attributes->getInt("n", n), vst3::kResultOk);
    EXPECT_EQ(n, 42);
    vst3::TChar small[3];
    EXPECT_EQ(attributes->getString("s", small, sizeof small), vst3::kResultOk);
    EXPECT_EQ(std::u16string(small), u"te");  // cut to the buffer, terminated
    EXPECT_NE(attributes->getInt("missing", n), vst3::kResultOk);
    std::memcpy(cid, vst3::IEventList::iid.data(), 16);
    EXPECT_EQ(host->createInstance(cid, iid, &obj), vst3::kNoInterface);
}

// The loop sleeps until its next timer: it never spins through the last
// millisecond before one (each turn of the loop asks `until` once).
TEST(Vst3HostObjects, RunLoopWaitsForItsTimersWithoutSpinning) {
    HostRunLoop loop;
    int fired = 0;
    loop.AddHostTimer(5, [&] { ++fired; });
    int turns = 0;
    loop.RunFor(std::chrono::milliseconds(60), [&] {
        ++turns;
        return false;
    });
    EXPECT_GE(fired, 1);
    // A turn ends at a timer or after at most 20 ms: on a busy machine the
    // turns only get longer, so fewer.
    EXPECT_LE(turns, 2 * (60 / 5) + 4);
}
