// The signal manager with its registration controller over the real RAS
// client, against two test gatekeepers on loopback at 127.0.0.1 and
// 127.0.0.2 on the standard RAS port (in the program's own network
// namespace): a login through the bus finds the first server silent, moves
// to the second on the ReRegistration timer and registers there; the logoff
// unregisters. Every report reaches the bus.
#include "manager/h323/signal/H323Controller.h"
#include "manager/h323/signal/H323SignalMgr.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/LoginMessages.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kFailoverRasPort = 1719;
constexpr const char* kFailoverPassword = "Pa55word";

// The station's route towards any server on loopback.
class CLoopbackSignalMgr : public H323Control::CH323SignalMgr {
public:
    using CH323SignalMgr::CH323SignalMgr;
    Utils::CStringW LocalAddressTowards(const Utils::CStringW&, int) override { return L"127.0.0.1"; }
};

std::vector<TestH323::SGatekeeperStep> FailoverScenario(const std::string& name)
{
    std::string error;
    auto steps = TestH323::LoadGatekeeperScript(TestTree::SourcePath("testing/h323/scenarios/" + name + ".steps"),
                                                {{"extension", "1000"}, {"gkid", "1,2"}}, error);
    EXPECT_FALSE(steps.empty()) << error;
    return steps;
}

TEST(SignalMgrFailover, ALoginMovesFromASilentServerToTheNextAndTheLogoffUnregistersThere)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the standard RAS port on two loopback addresses: root, in the program's own namespace";
    TestH323::CGatekeeperRas first(kFailoverPassword, kFailoverRasPort, "127.0.0.1");
    TestH323::CGatekeeperRas second(kFailoverPassword, kFailoverRasPort, "127.0.0.2");
    ASSERT_EQ(first.Port(), kFailoverRasPort);
    ASSERT_EQ(second.Port(), kFailoverRasPort);

    Config::CConfigurationManager config;
    ASSERT_TRUE(TestConfig::LoadParameterTable(config));
    ASSERT_EQ(config.SetParameter(Config::Param::SipControllerList, L"127.0.0.1,127.0.0.2", false, true), 0);
    ASSERT_EQ(config.SetParameter(Config::Param::LoginMode, L"1", false, true), 0);
    TestBus::BusCapture bus;
    LogCapture log;
    CLoopbackSignalMgr manager(config);
    ASSERT_EQ(manager.Initialize(), 0);
    std::vector<Utils::CStringW> servers;
    {
        com::qelto::sip::ZHSyncLockGuard lock(manager.SignalLock());
        manager.H323Config().PrepareLogin({}); // as each login does: the search order
        servers = manager.H323Config().gatekeepers;
    }
    ASSERT_EQ(servers.size(), 2u);
    TestH323::CGatekeeperRas& silent = servers[0] == L"127.0.0.1" ? first : second;
    TestH323::CGatekeeperRas& answering = servers[0] == L"127.0.0.1" ? second : first;
    silent.Run(FailoverScenario("discovery-unanswered"));
    answering.Run(FailoverScenario("password-registration"), 60000);

    Msg::CLoginRequest login;
    login.username = L"1000";
    login.password = Utils::CStringW(L"Pa55word");
    login.requestId = 7;
    GetMessageManager()->SendMessage(&login, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CLoginStatusEvent>().empty(); }, 60s));
    ASSERT_EQ(bus.Of<Msg::CLoginResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CLoginResponse>()[0]->statusCode, 0u);
    EXPECT_EQ(bus.Of<Msg::CLoginResponse>()[0]->requestId, 7u);
    EXPECT_TRUE(manager.IsLoggedIn());
    ASSERT_TRUE(silent.WaitDone(1000));
    EXPECT_TRUE(silent.Failures().empty()) << silent.Failures().front();
    EXPECT_EQ(manager.H323Config().serverInUse, servers[1]);
    EXPECT_NE(log.Text().find("H323: NextRegistration("), std::string::npos);
    EXPECT_NE(log.Text().find("ReRegistration Timer calling re-registration."), std::string::npos);

    // Two attempts, each with its address and request reports, then the login.
    EXPECT_EQ(bus.Of<Msg::CLoginStartedEvent>().size(), 2u);
    std::vector<int> progress;
    for (const auto& event : bus.Of<Msg::CLinkRecoveryProgressEvent>())
        progress.push_back(event->statusCode);
    EXPECT_EQ(progress, (std::vector<int>{26, 29, 26, 29}));
    ASSERT_EQ(bus.Of<Msg::CLoginStatusEvent>().size(), 1u);
    EXPECT_TRUE(bus.Of<Msg::CLoginStatusEvent>()[0]->registered);
    EXPECT_EQ(bus.Of<Msg::CLoginStatusEvent>()[0]->statusCode, 0);

    Msg::CLogoffRequest logoff;
    logoff.forceLogoff = false;
    logoff.requestId = 8;
    GetMessageManager()->SendMessage(&logoff, 0);
    // The answer, then the login status.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == 2; }, 30s));
    ASSERT_EQ(bus.Of<Msg::CLogoffResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CLogoffResponse>()[0]->statusCode, 0u);
    EXPECT_EQ(bus.Of<Msg::CLogoffStartedEvent>().size(), 1u);
    ASSERT_EQ(bus.Of<Msg::CLoginStatusEvent>().size(), 2u);
    EXPECT_FALSE(bus.Of<Msg::CLoginStatusEvent>()[1]->registered);
    EXPECT_FALSE(manager.IsLoggedIn());
    ASSERT_TRUE(answering.WaitDone(10000));
    EXPECT_TRUE(answering.Failures().empty()) << answering.Failures().front();
    EXPECT_EQ(log.Text().find(kFailoverPassword), std::string::npos);
}

} // namespace
