// The real core started in H.323 mode (SignalingProtocolAllocation 1)
// without a signal manager of the test's: the endpoint starts the station's
// own, which takes a login request from the bus, registers with the test
// gatekeeper on the standard RAS port, sets the call-signalling channel up
// to the gatekeeper's call-signalling side on the standard port, answers
// the login and reports the channel, and unregisters on the logoff request.
#include "endpoint/Endpoint.h"
#include "endpoint/IClientPlatform.h"
#include "testing/InProcessCore.h"

#include "core/base/Random.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/signal/H323SignalMgr.h"
#include "manager/message/CoreMsgManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCSound.h"
#include "message/LoginMessages.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperCallSignalling.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kLoginRasPort = 1719;
constexpr uint16_t kLoginCallSignallingPort = 1720;
constexpr const char* kLoginPassword = "C0reSecret";

TEST(H323LoginCore, TheEndpointStartsTheSignalManagerThatLogsInAndOffThroughTheBus)
{
    TempDir home;
    ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
    ASSERT_EQ(mkdir((home.Path() + "/logs").c_str(), 0700), 0);
    TestH323::CGatekeeperRas gatekeeper(kLoginPassword, kLoginRasPort);
    if (gatekeeper.Port() != kLoginRasPort && geteuid() != 0)
        GTEST_SKIP() << "needs the standard RAS port: root, in the program's own network namespace";
    ASSERT_EQ(gatekeeper.Port(), kLoginRasPort);
    TestPeers::CGatekeeperCallSignalling callSignalling;
    ASSERT_TRUE(callSignalling.Listen(kLoginCallSignallingPort));
    callSignalling.AnswerSetup();
    TestBus::BusCapture bus;
    LogCapture log;

    WEQMedia::CWRTCSound::SetInstallationRoot(TestTree::BuildPath(QELTO_SOUNDS_ROOT));
    const auto audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    ASSERT_NE(audio, nullptr);
    IClientPlatform* core = IClientPlatform::GetInstance();
    ASSERT_TRUE(core->Initialize(InProcessCore::StartupInfo(audio.get(), 1, home.Path() + "/logs/")));
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    ASSERT_EQ(config.SetParameter(Config::Param::LLDPEnabled, L"0", Config::eCONFIG_XML, false, true), 0);
    ASSERT_EQ(config.SetParameter(Config::Param::SipControllerList, L"127.0.0.1", Config::eCONFIG_XML, false, true), 0);
    ASSERT_EQ(config.SetParameter(Config::Param::LoginMode, L"1", Config::eCONFIG_XML, false, true), 0);
    ASSERT_TRUE(core->Start());
    ASSERT_TRUE(
        TestThreads::WaitUntil([] { return H323Control::CH323SignalMgr::GetInstance()->IsInitialized(); }, 60s));

    std::string error;
    auto steps =
        TestH323::LoadGatekeeperScript(TestTree::SourcePath("testing/h323/scenarios/password-registration.steps"),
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
    ASSERT_FALSE(callSignalling.Received().empty());
    EXPECT_EQ(callSignalling.Received()[0].type, QX_Q931_SETUP);

    Msg::CLogoffRequest logoff;
    logoff.forceLogoff = false;
    logoff.requestId = 4;
    GetMessageManager()->SendMessage(&logoff, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == 3; }, 30s));
    ASSERT_EQ(bus.Of<Msg::CLogoffResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CLogoffResponse>()[0]->statusCode, 0u);
    EXPECT_FALSE(bus.Of<Msg::CLoginStatusEvent>()[2]->registered);
    ASSERT_TRUE(gatekeeper.WaitDone(10000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();

    EXPECT_TRUE(core->Stop());
    EXPECT_EQ(log.Text().find(kLoginPassword), std::string::npos);
}

} // namespace
