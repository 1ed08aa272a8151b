// The real core started in H.323 mode (SignalingProtocolAllocation 1)
// without a signal manager of the test's: the endpoint starts the station's
// own, which takes a login request from the bus, registers with the test
// gatekeeper on the standard RAS port, sets the call-signalling channel up
// to the scripted call server behind the gatekeeper's call-signalling side
// on the standard port, answers the login with the downloaded release, phone
// and buttons and reports the channel; its presence manager answers a
// presence request; a call requested on the bus goes
// through the station's call control to the call server, a video action on
// it is refused (no video on the station); a logoff during it is refused
// with 42, a forced one unregisters.
#include "endpoint/Endpoint.h"
#include "endpoint/IClientPlatform.h"
#include "testing/InProcessCore.h"

#include "core/base/Random.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/signal/H323SignalMgr.h"
#include "manager/message/CoreMsgManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"
#include "testing/BuildSounds.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperRas.h"
#include "testing/h323call/SocketCallServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kLoginRasPort = 1719;
constexpr uint16_t kLoginCallSignallingPort = 1720;
constexpr const char* kLoginPassword = "C0reSecret";

TEST(H323LoginCore, TheEndpointStartsTheSignalManagerThatLogsInCallsAndLogsOffThroughTheBus)
{
    TempDir home;
    ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
    ASSERT_EQ(mkdir((home.Path() + "/logs").c_str(), 0700), 0);
    TestH323::CGatekeeperRas gatekeeper(kLoginPassword, kLoginRasPort);
    if (gatekeeper.Port() != kLoginRasPort && geteuid() != 0)
        GTEST_SKIP() << "needs the standard RAS port: root, in the program's own network namespace";
    ASSERT_EQ(gatekeeper.Port(), kLoginRasPort);
    h323call::CSocketCallServer callServer;
    ASSERT_TRUE(callServer.Listen(kLoginCallSignallingPort));
    TestBus::BusCapture bus;
    LogCapture log;

    TestAudio::UseBuildSounds();
    const auto audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    ASSERT_NE(audio, nullptr);
    IClientPlatform* core = IClientPlatform::GetInstance();
    ASSERT_TRUE(core->Initialize(InProcessCore::StartupInfo(audio.get(), 1, home.Path() + "/logs/")));
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    ASSERT_EQ(config.SetParameter(Config::Param::LLDPEnabled, L"0", Config::eCONFIG_XML, false, true), 0);
    ASSERT_EQ(config.SetParameter(Config::Param::SipControllerList, L"127.0.0.1", Config::eCONFIG_XML, false, true), 0);
    ASSERT_EQ(config.SetParameter(Config::Param::LoginMode, L"1", Config::eCONFIG_XML, false, true), 0);
    ASSERT_EQ(config.SetParameter(Config::Param::EnablePresence, L"1", Config::eCONFIG_XML, false, true), 0);
    ASSERT_TRUE(core->Start());
    ASSERT_TRUE(
        TestThreads::WaitUntil([] { return H323Control::CH323SignalMgr::GetInstance()->IsInitialized(); }, 60s));

    std::string error;
    auto steps =
        TestH323::LoadGatekeeperScript(TestTree::SourcePath("testing/h323/scenarios/registration-forced-logoff.steps"),
                                       {{"extension", "1000"}, {"gkid", "1,2"}}, error);
    ASSERT_FALSE(steps.empty()) << error;
    gatekeeper.Run(std::move(steps));
    Msg::CLoginRequest login;
    login.username = L"1000";
    // The bus carries the password scrambled, as the application sends it.
    login.password = Utils::CStringW(L"C0reSecret");
    Utils::ScrambleText(login.password);
    login.requestId = 3;
    GetMessageManager()->SendMessage(&login, 0);
    // Registered once the channel is up, then the channel's own report.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == 2; }, 60s));
    ASSERT_EQ(bus.Of<Msg::CLoginResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CLoginResponse>()[0]->statusCode, 0u);
    EXPECT_TRUE(bus.Of<Msg::CLoginStatusEvent>()[0]->registered);
    EXPECT_TRUE(bus.Of<Msg::CLoginStatusEvent>()[1]->registered);
    EXPECT_EQ(bus.Of<Msg::CLoginStatusEvent>()[1]->statusCode, 409);
    // The station as the call server's download described it (set type 219, the QD9611,
    // a call appearance and a bridged one).
    const auto registered = bus.Of<Msg::CLoginStatusEvent>()[0];
    ASSERT_TRUE(registered->serverVersion.IsSet());
    EXPECT_EQ(registered->serverVersion.Get(), Utils::CStringW(L"R016x.00.0.345.0"));
    ASSERT_TRUE(registered->phoneName.IsSet());
    EXPECT_EQ(registered->phoneName.Get(), Utils::CStringW(L"QD9611")) << registered->phoneName.Get().GetString();
    size_t appearances = 0;
    for (const auto& capabilities : bus.Of<Msg::CCapabilitiesUpdatedEvent>())
        appearances += capabilities->lineAppearance.GetCount();
    EXPECT_EQ(appearances, 2u);
    ASSERT_FALSE(bus.Of<Msg::CFeatureListEvent>().empty());
    EXPECT_EQ(bus.Of<Msg::CFeatureListEvent>()[0]->list.state, Utils::CStringW(L"full"));
    // No presence subscription runs on the station: nothing to report.
    Msg::CGetPresenceRequest presence;
    presence.requestId = 9;
    GetMessageManager()->SendMessage(&presence, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CGetPresenceResponse>().empty(); }, 30s));
    EXPECT_EQ(bus.Of<Msg::CGetPresenceResponse>()[0]->requestId, 9u);
    EXPECT_EQ(bus.Of<Msg::CGetPresenceResponse>()[0]->statusCode, 1u);
    ASSERT_FALSE(callServer.Gatekeeper().Received().empty());
    EXPECT_EQ(callServer.Gatekeeper().Received()[0].type, QX_Q931_SETUP);

    // The login completes at the channel's Call Proceeding; the station's
    // presses go out once the Connect after it is in (a press before it is
    // dropped), which the channel's receiver takes after reporting the login.
    ASSERT_TRUE(TestThreads::WaitUntil(
        [] {
            return H323Control::CH323SignalMgr::GetInstance()->CallSignallingState() ==
                   H323Control::ICallChannelState::kChannelConnected;
        },
        30s));

    // A call to 2001 on the downloaded call appearance (button 7).
    ASSERT_TRUE(callServer.Script().PlayFile(TestTree::SourcePath("testing/h323call/scripts/make-call.script")));
    Msg::CCreateSessionRequest call;
    call.remoteAddress = L"2001";
    call.requestId = 5;
    GetMessageManager()->SendMessage(&call, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CEstablishedEvent>().empty(); }, 30s))
        << callServer.Script().Failures().size();
    // The answer to the request may follow the call's establishment.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CCreateSessionResponse>().empty(); }));
    ASSERT_EQ(bus.Of<Msg::CCreateSessionResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CCreateSessionResponse>()[0]->statusCode, 0u);
    EXPECT_TRUE(callServer.Script().WaitIdle());
    EXPECT_TRUE(callServer.Script().Done());
    EXPECT_TRUE(callServer.Script().Failures().empty()) << callServer.Script().Failures().front();

    // Video on the active call: the station has none to start.
    Msg::CSessionMediaActionRequest video;
    video.connectionId = -1;
    video.action = 1;
    video.mediaType.Add(1);
    video.requestId = 7;
    GetMessageManager()->SendMessage(&video, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CSessionMediaActionResponse>().empty(); }, 30s));
    EXPECT_EQ(bus.Of<Msg::CSessionMediaActionResponse>()[0]->requestId, 7u);
    EXPECT_EQ(bus.Of<Msg::CSessionMediaActionResponse>()[0]->statusCode, 1u);

    // A logoff during the call is refused; the station stays registered.
    Msg::CLogoffRequest refused;
    refused.forceLogoff = false;
    refused.requestId = 6;
    GetMessageManager()->SendMessage(&refused, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CLogoffResponse>().empty(); }, 30s));
    EXPECT_EQ(bus.Of<Msg::CLogoffResponse>()[0]->statusCode, 42u);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == 3; }, 30s));
    EXPECT_TRUE(bus.Of<Msg::CLoginStatusEvent>()[2]->registered);
    bus.Clear();

    Msg::CLogoffRequest logoff;
    logoff.forceLogoff = true;
    logoff.requestId = 4;
    GetMessageManager()->SendMessage(&logoff, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CLoginStatusEvent>().empty(); }, 30s));
    ASSERT_EQ(bus.Of<Msg::CLogoffResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CLogoffResponse>()[0]->statusCode, 0u);
    EXPECT_FALSE(bus.Of<Msg::CLoginStatusEvent>()[0]->registered);
    ASSERT_TRUE(gatekeeper.WaitDone(10000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();

    EXPECT_TRUE(core->Stop());
    EXPECT_EQ(log.Text().find(kLoginPassword), std::string::npos);
    EXPECT_EQ(callServer.DissectionProblems(), "");
}

} // namespace
