// The adapter object: construction, creation failures, the host's stem
// formats and notifications, latency reports, and the side chain.
#include "AaxFakeHost.h"
#include "plugin/base/KAudioPlugin.h"

#include <gtest/gtest.h>

namespace {

using namespace aaxtest;

class AaxAdapter : public ::testing::Test {
protected:
    void SetUp() override { gProduct = Product::Compressor; }
    void TearDown() override { gProduct = Product::Compressor; }
    Session session;
};

TEST_F(AaxAdapter, ConstructedAt44100ForProTools) {
    Instance instance(session.collection.procs.at(0), 2, 2);
    ASSERT_TRUE(instance.effect);
    KAudioPluginAAXAdapter& a = instance.Adapter();
    EXPECT_TRUE(a.IsConstructed());
    EXPECT_DOUBLE_EQ(a.GetPlugin()->GetHostSampleRate(), 44100.0);
    EXPECT_TRUE(a.GetHostName() == KString("ProTools"));
    // The host is told the rate and formats only once it attaches.
    EXPECT_EQ(instance.Attach(), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(a.GetPlugin()->GetHostSampleRate(), 48000.0);
    ASSERT_FALSE(instance.latencies.empty());
    EXPECT_EQ(instance.latencies.back(), 0);
    a.ReportLatency(128);
    EXPECT_EQ(instance.latencies.back(), 128);
    EXPECT_EQ(a.GetReportedLatency(), 128);
}

TEST_F(AaxAdapter, FailedCreationGivesNoInstance) {
    gProduct = Product::Throws;
    EXPECT_EQ(KAAXDispatchCreateInstance("Vexholt", "Dynamics"), nullptr);
    Instance instance(session.collection.procs.at(0), 2, 2);
    EXPECT_FALSE(instance.effect);
}

TEST_F(AaxAdapter, MissingOutputFormatLeavesNoOutputChannels) {
    Instance instance(session.collection.procs.at(0), 2, 2);
    instance.giveOutputFormat = false;
    instance.Attach();
    EXPECT_EQ(instance.Adapter().GetInputChannels(), 2);
    EXPECT_EQ(instance.Adapter().GetOutputChannels(), 0);
    // Blocks still run: the plug-in writes into nothing of the host's.
    auto in = Tone(2, 16, 0.5f);
    std::vector<std::vector<float>> out;
    instance.Run(session.process, in, out, 16);
}

TEST_F(AaxAdapter, HostTextNotifications) {
    auto i = session.Create(2, 2);
    const AAX_CString bass("Bass"), upper("BASS"), path("/sessions/a");
    using A = KAudioPluginAAXAdapter;
    EXPECT_EQ(i->effect->NotificationReceived(A::kNotifyTrackName, &bass, 0), AAX_SUCCESS);
    EXPECT_EQ(i->effect->NotificationReceived(A::kNotifyTrackName, &upper, 0), AAX_SUCCESS);
    EXPECT_EQ(i->effect->NotificationReceived(A::kNotifySessionPath, &path, 0), AAX_SUCCESS);
    EXPECT_EQ(i->effect->NotificationReceived(A::kNotifyTrackName, nullptr, 0), AAX_SUCCESS);
    EXPECT_TRUE(i->Adapter().GetTrackName() == KString("Bass"));
    EXPECT_TRUE(i->Adapter().GetSessionPath() == KString("/sessions/a"));
    EXPECT_EQ(i->effect->NotificationReceived(A::kNotifyOfflineStart, nullptr, 0), AAX_SUCCESS);
    EXPECT_TRUE(i->Adapter().GetPlugin()->IsOffline());
    EXPECT_EQ(i->effect->NotificationReceived(A::kNotifyOfflineEnd, nullptr, 0), AAX_SUCCESS);
    EXPECT_FALSE(i->Adapter().GetPlugin()->IsOffline());
}

// The host's input array holds exactly the main channels and one
// side-chain channel; a block reads nothing past it.
TEST_F(AaxAdapter, SideChainInstanceRunsOnTheHostsArrays) {
    gProduct = Product::SideChain;
    Session sideSession;
    ASSERT_EQ(sideSession.collection.components.size(), 3u);
    EXPECT_EQ(sideSession.collection.components[0]->fields[1], "sidechain:1");
    for (int32_t channels : {1, 2}) {
        auto i = sideSession.Create(channels, channels);
        int32_t index = channels;
        i->sideChainIndex = &index;
        // The main channels, then exactly one side-chain channel.
        auto in = Tone(channels + 1, 16, 0.5f);
        in.back().assign(16, 0.25f);
        auto out = Tone(channels, 16, 0.0f);
        i->Run(sideSession.process, in, out, 16);
        EXPECT_NE(out[0][15], 0.0f) << channels;
    }
}

}  // namespace
