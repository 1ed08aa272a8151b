// The contact-centre server end to end on loopback (the station of
// StationLoopback.h): sipp (tests/sipp/cc_agent.xml) takes the station's
// feature-status and contact-centre information subscriptions and drives the
// agent through login, aux work, a queue threshold, a broken body and the end
// of the feature-status subscription; the bus shows each step.
#include "manager/ztl/tests/FeatureTestKit.h"
#include "manager/ztl/tests/StationLoopback.h"

#include "manager/message/tests/BusTestSupport.h"
#include "manager/signal/MasterSignalingManager.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalManagerEvents.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kCentreSippLimitMs = 30000;
constexpr int32_t kCentreLoginButtonType = 3;
constexpr int32_t kCentrePubButtonType = 5;

using Control::CSignalingManager;

class ContactCentreLoopback : public StationLoopback {
protected:
    // Not started: only its answers to the feature manager are asked for.
    Control::CMasterSignalingManager m_realMaster;
};

TEST_F(ContactCentreLoopback, ContactCentreServerDrivesTheAgentThroughItsSubscriptions)
{
    LogCapture log;
    TestPeers::CSippPeer sipp;
    std::string error;
    if (!sipp.StartScenario(
            TestFiles::ReadFileText(TestTree::SourcePath("ClientPlatform/app/manager/ztl/tests/sipp/cc_agent.xml")), "",
            error, {"-m", "5", "-nr", "-rsa", StationAddress()}))
        QELTO_PEER_MISSING() << error;
    CParameterScope parameters;
    ASSERT_EQ(0, parameters.Set(Config::Param::SipUserAccount, L"sip:alice@127.0.0.1"));
    ASSERT_EQ(0, parameters.Set(Config::Param::DiscoverQeltoEnvironment, 1));
    CFeatureButton queue;
    queue.type = kCentrePubButtonType;
    queue.PUBType = L"q-calls";
    queue.location.Set(6);
    CFeatureButton login;
    login.type = kCentreLoginButtonType;
    login.FNUType = L"agent-login";
    login.location.Set(4);
    CFeatureButton aux;
    aux.type = kCentrePubButtonType;
    aux.PUBType = L"aux-work";
    aux.location.Set(5);
    aux.PubPayload = L"<PUBPayload><SIPEvent>qelto-zq-cc-info</SIPEvent><clientPublish>"
                     L"<agentEntity>$REQUIRED</agentEntity></clientPublish></PUBPayload>";
    // Activated with its subscriptions, as the master activates its active
    // server, and asking the master signaling manager itself about
    // failovers and the CC-info subscription.
    ASSERT_TRUE(StartStation(sipp.Port(), {login, queue, aux}, error, &m_realMaster)) << error << "\n" << sipp.Log();
    // The endpoint configuration is complete: the kept CC-info NOTIFYs run.
    auto complete = std::make_shared<Msg::CGetAllEndpointConfigurationStatusEvent>();
    complete->isComplete = true;
    m_master.Run([&](CSignalingManager& manager) {
        manager.OnMessageReceived(complete);
        return 0;
    });

    // Login (auto-in), aux work, the queue threshold; the broken body adds nothing.
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return bustest::Taken<Msg::CAgentStateEvent>(m_bus).size() >= 3; }, kStationLimit))
        << sipp.Log() << log.Text();
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return !bustest::Taken<Msg::CAgentCCStatsEvent>(m_bus).empty(); }, kStationLimit))
        << sipp.Log();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return log.Contains("NOTIFY of CCInfo has wrong version number"); },
                                       kStationLimit))
        << sipp.Log() << log.Text();
    const auto states = bustest::Taken<Msg::CAgentStateEvent>(m_bus);
    // The association's own report, then the two bodies of the server; the
    // broken body after the statistics added none.
    ASSERT_EQ(3u, states.size());
    EXPECT_EQ(1, states[0]->agentLoginState);
    EXPECT_EQ(Utils::CStringW(L"4711"), states[0]->agentID);
    EXPECT_EQ(1, states[1]->agentWorkMode.Get());
    EXPECT_EQ(3, states[1]->currentStateInfo.Get().agentState);
    EXPECT_EQ(2, states[2]->currentStateInfo.Get().agentState);
    EXPECT_EQ(Utils::CStringW(L"3"), states[2]->currentStateInfo.Get().reasonCode);
    const auto stats = bustest::Taken<Msg::CAgentCCStatsEvent>(m_bus);
    ASSERT_EQ(1u, stats.size());
    ASSERT_EQ(1u, stats[0]->AgentQStatsInfo.Get().buttonInfo.GetCount());
    EXPECT_TRUE(stats[0]->AgentQStatsInfo.Get().buttonInfo.GetAt(0)->thresholdQC);
    const auto discovered = bustest::Taken<Msg::CFeatureSetDiscovered>(m_bus);
    ASSERT_FALSE(discovered.empty());
    EXPECT_TRUE(discovered[0]->qeltoEnvironment);
    const auto lists = bustest::Taken<Msg::CFeatureListEvent>(m_bus);
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(Utils::CStringW(L"full"), lists.back()->list.state);
    EXPECT_TRUE(m_realMaster.IsCCInfoActive()) << "the feature manager reported its CC-info subscription";

    // The agent the contact-centre information named goes into aux work: the
    // server's 200 to the PUBLISH answers the request.
    Msg::CFeatureInvocationRequest auxWork = InvocationRequest(41, L"pub", {{L"qelto-zq-reason-code", L"3"}});
    auxWork.targetId = kStationServerId;
    auxWork.feature.pubType.Set(L"aux-work");
    auxWork.feature.location.Set(5);
    ASSERT_TRUE(m_bus.SendRequest(&auxWork));
    const auto answered = AwaitResponse(41);
    ASSERT_NE(nullptr, answered) << sipp.Log() << log.Text();
    EXPECT_EQ(0u, answered->statusCode);
    EXPECT_EQ(Utils::CStringW(L"aux-work"), answered->pubType);

    // A refresh of the feature status is answered and then ended with a
    // retry-after: the station tries again after it.
    const size_t statesBefore = bustest::Taken<Msg::CAgentStateEvent>(m_bus).size();
    m_master.Run([&](CSignalingManager&) {
        m_features->StartSubscription();
        return 0;
    });
    EXPECT_EQ(0, sipp.Wait(kCentreSippLimitMs)) << sipp.Log();
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] {
            return m_master.Run([&](CSignalingManager&) {
                return m_features->GetOutboundSubscriptionCount() == 1 &&
                       m_features->GetResubscriptionTimer().IsActive();
            });
        },
        kStationLimit))
        << sipp.Log() << log.Text();
    const auto retry = m_master.Run([&](CSignalingManager&) {
        return std::make_pair(m_features->GetResubscriptionTimer().GetTimeout(),
                              m_features->GetOutboundSubscriptionInfo(0)->eventPackage);
    });
    EXPECT_EQ(30000u, retry.first);
    EXPECT_EQ(Utils::CStringW(L"qelto-zq-cc-info"), retry.second);
    EXPECT_EQ(statesBefore, bustest::Taken<Msg::CAgentStateEvent>(m_bus).size());
}

} // namespace
