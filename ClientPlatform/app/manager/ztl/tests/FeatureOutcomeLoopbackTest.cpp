// Invocation outcomes end to end on loopback: requests on the bus go to
// sipp as the call server through the real signaling, session and feature
// managers (tests/sipp/feature_outcomes.xml). A feature INVITE that sipp
// accepts is answered 0 on the bus, one it denies with a denial code in
// its reason is answered with the feature error of that code, and a
// contact-centre PUBLISH that sipp never answers is answered "timed out"
// by the invocation check; the forwarding screen's request that sipp denies
// is reported with the server's status and reason.
#include "manager/ztl/tests/StationLoopback.h"

#include "core/base/TextConversion.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/ztl/tests/FeatureTestKit.h"
#include "message/FeatureAgentMessages.h"
#include "message/SignalManagerEvents.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

namespace {

constexpr int32_t kOutcomeFnuButton = 3;
constexpr int32_t kOutcomePubButton = 5;
constexpr int kOutcomeSippLimitMs = 30000;

CFeatureButton OutcomeButton(int32_t type, const wchar_t* fnu, int32_t location)
{
    CFeatureButton button;
    button.type = type;
    button.FNUType = fnu;
    button.location.Set(location);
    return button;
}

Msg::CFeatureInvocationRequest OutcomeRequest(unsigned id, const wchar_t* fnu, const CAttributePairs& attributes)
{
    Msg::CFeatureInvocationRequest request = InvocationRequest(id, fnu, attributes);
    request.targetId = kStationServerId;
    return request;
}

class FeatureOutcomeLoopback : public StationLoopback {};

TEST_F(FeatureOutcomeLoopback, AcceptedDeniedAndUnansweredInvocations)
{
    LogCapture log;
    CParameterScope parameters;
    // The invocation check every second, a time-out after one.
    ASSERT_EQ(0, parameters.Set(Config::Param::PeriodicCheckForZTLFeatureTimeout, 1));
    ASSERT_EQ(0, parameters.Set(Config::Param::ZTLFeatureTimeoutValue, 1));
    TestPeers::CSippPeer sipp;
    std::string error;
    if (!sipp.StartScenario(TestFiles::ReadFileText(
                                TestTree::SourcePath("ClientPlatform/app/manager/ztl/tests/sipp/feature_outcomes.xml")),
                            "", error,
                            {"-m", "5", "-nr", "-default_behaviors", "all,-abortunexp", "-rsa", StationAddress()}))
        QELTO_PEER_MISSING() << error;
    CFeatureButton workCode = OutcomeButton(kOutcomePubButton, L"", 6);
    workCode.PUBType = L"work-code";
    workCode.PubPayload = L"<PUBPayload><SIPEvent>qelto-zq-cc-info</SIPEvent><clientPublish>"
                          L"<agentEntity>$REQUIRED</agentEntity></clientPublish></PUBPayload>";
    ASSERT_TRUE(StartStation(sipp.Port(),
                             {OutcomeButton(kOutcomeFnuButton, L"call-park", 3),
                              OutcomeButton(kOutcomeFnuButton, L"agent-logout", 4), workCode,
                              OutcomeButton(kOutcomeFnuButton, L"enhanced-call-forwarding", 7)},
                             error))
        << error << "\n"
        << sipp.Log();
    // The agent's address comes with the contact-centre information; the
    // feature set's discovery starts the invocation check.
    m_master.Run([&](Control::CSignalingManager&) {
        m_features->SetAgentAddress(L"sip:agent-77@127.0.0.1");
        Msg::CFeatureSetDiscovered discovered;
        discovered.qeltoEnvironment = true;
        discovered.signalingManagerId = kStationServerId;
        m_features->OnMessageReceived(discovered);
        return 0;
    });

    Msg::CFeatureInvocationRequest park = OutcomeRequest(11, L"call-park", {{L"qelto-zq-action", L"on"}});
    ASSERT_TRUE(m_bus.SendRequest(&park));
    auto response = AwaitResponse(11);
    ASSERT_NE(nullptr, response) << sipp.Log() << log.Text();
    EXPECT_EQ(0u, response->statusCode);

    Msg::CFeatureInvocationRequest logout = OutcomeRequest(12, L"agent-logout", {{L"qelto-zq-agent-id", L"4711"}});
    ASSERT_TRUE(m_bus.SendRequest(&logout));
    response = AwaitResponse(12);
    ASSERT_NE(nullptr, response) << sipp.Log() << log.Text();
    EXPECT_EQ(21007u, response->statusCode) << "the denial code 1378";
    EXPECT_EQ(Utils::CStringW(L"Agent not logged-in"), response->reason);

    Msg::CFeatureInvocationRequest publish = OutcomeRequest(13, L"pub", {{L"cwc-code", L"42"}});
    publish.feature.pubType.Set(L"work-code");
    publish.feature.location.Set(6);
    ASSERT_TRUE(m_bus.SendRequest(&publish));
    response = AwaitResponse(13);
    ASSERT_NE(nullptr, response) << sipp.Log() << log.Text();
    EXPECT_EQ(6u, response->statusCode);
    EXPECT_EQ(Utils::CStringW(L"timed out"), response->reason);
    EXPECT_EQ(Utils::CStringW(L"work-code"), response->pubType);

    Msg::CFeatureActionRequest forwarding;
    forwarding.targetId = kStationServerId;
    forwarding.feature.fnu = L"enhanced-call-forwarding";
    forwarding.action = 2;
    ASSERT_TRUE(m_bus.SendRequest(&forwarding));
    std::shared_ptr<Msg::CFeatureActionRemoteErrorEvent> refused;
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] {
            const auto errors = bustest::Taken<Msg::CFeatureActionRemoteErrorEvent>(m_bus);
            refused = errors.empty() ? nullptr : errors.front();
            return refused != nullptr;
        },
        kStationLimit))
        << sipp.Log() << log.Text();
    EXPECT_EQ(403, refused->statusCode);
    const std::string reason = Utils::WideToUtf8(refused->reason).GetString();
    EXPECT_EQ(0u, reason.find("Forbidden (agent 1378)")) << reason;
    EXPECT_NE(std::string::npos, reason.find("qelto-zq-fnu=enhanced-call-forwarding")) << reason;

    EXPECT_EQ(0, sipp.Wait(kOutcomeSippLimitMs)) << sipp.Log();
}

} // namespace
