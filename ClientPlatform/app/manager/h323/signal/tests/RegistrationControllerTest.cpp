// The registration controller over the real RAS client against the test
// gatekeeper: the reports of a refused registration by reason, the retry
// on the ReRegistration timer (101 ms in place, 30 s after a move to
// another server), the refusal of an empty extension, and the two ends of
// an unregistration, and its refusal for a call; with server-opened
// signalling, the registration before the server connects and a failed
// channel that the server opens again.
#include "manager/h323/signal/H323Controller.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/ras/tests/RASTestStation.h"
#include "testing/BusCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kControllerPassword = "Pa55word";

// The configured servers: the test gatekeeper, listed `count` times.
class CControllerServers : public H323::IGKAgentHost {
public:
    std::vector<Utils::CStringW> ConfiguredGatekeepers() const override
    {
        return std::vector<Utils::CStringW>(count, L"127.0.0.1");
    }
    uint16_t ConfiguredPort() const override { return port; }
    Utils::CStringW ConfiguredLocalAddress() const override { return Utils::CStringW(); }
    uint32_t CurrentLocalAddress() const override { return 0; }

    uint16_t port = 0;
    size_t count = 1;
};

class CControllerReports : public H323Control::IH323ControllerObserver {
public:
    void NotifyStatus(int code, int parameter) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_reports.push_back(std::to_string(code) + ":" + std::to_string(parameter));
    }
    void NotifySCEndpointLogoff() override {}
    void DropPendingLogin() override {}

    std::vector<std::string> Reports() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_reports;
    }
    bool Saw(const std::string& report) const
    {
        for (const std::string& r : Reports())
            if (r == report)
                return true;
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_reports;
};

class RegistrationControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        ASSERT_NE(gatekeeper.Port(), 0);
        servers.port = gatekeeper.Port();
        host.ListGatekeeper(gatekeeper.Port());
        ASSERT_TRUE(controller.Initialize());
        controller.SetObserver(&reports);
    }
    void Run(const std::string& scenario, std::map<std::string, std::string> variables = {})
    {
        variables.emplace("extension", "1000");
        variables.emplace("gkid", "1,2");
        std::string error;
        auto steps = TestH323::LoadGatekeeperScript(
            TestTree::SourcePath("testing/h323/scenarios/" + scenario + ".steps"), variables, error);
        ASSERT_FALSE(steps.empty()) << error;
        gatekeeper.Run(std::move(steps));
    }
    int Login(bool autoRetry, const wchar_t* extension = L"1000")
    {
        com::qelto::sip::ZHSyncLockGuard lock(host.SignalLock());
        return controller.StartUserRegistration(extension, L"Pa55word", autoRetry, false);
    }
    template <class F>
    auto Locked(F f)
    {
        com::qelto::sip::ZHSyncLockGuard lock(host.SignalLock());
        return f();
    }

    Config::CConfigurationManager m_config;
    H323::CH323Config config{m_config};
    TestBus::BusCapture bus;
    TestH323::CGatekeeperRas gatekeeper{kControllerPassword};
    RASTest::CTestRASHost host;
    CControllerServers servers;
    CControllerReports reports;
    H323Control::CH323Controller controller{host, servers, config};
};

TEST_F(RegistrationControllerTest, AnEmptyExtensionIsRefusedWithoutAReport)
{
    EXPECT_EQ(Login(true, L""), 1);
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(RegistrationControllerTest, ARefusedRegistrationReportsItsResultAndRetriesOnlyWhereDue)
{
    struct SRefusal {
        std::string reason;
        std::string deny;
        bool autoRetry;
        size_t servers;
        std::string failure; // the report 4, or empty when none is due
        int retryMs;         // the ReRegistration timer, 0 when no retry
    };
    const SRefusal cases[] = {
        {"7", "deny=2", true, 1, "4:400", 0},              // already logged in: final
        {"7", "", true, 1, "4:65", 0},                     // undefined reason: shown, no retry
        {"7", "deny=4 phone=10,1,2,3", true, 1, "4:1", 0}, // a reason without a result of its own
        {"1", "", true, 1, "", 101},                       // retried in place at once
        {"2", "", true, 2, "4:1", 30000},                  // moved to the next server, retried after 30 s
        {"1", "", false, 1, "4:1", 0},                     // no auto retry: given up
    };
    for (const SRefusal& c : cases) {
        SCOPED_TRACE("reason " + c.reason + " " + c.deny + (c.autoRetry ? " retry" : ""));
        servers.count = c.servers;
        const size_t before = reports.Reports().size();
        Run("registration-reject", {{"reason", c.reason}, {"deny", c.deny}});
        ASSERT_EQ(Login(c.autoRetry), 0);
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            const auto all = reports.Reports();
            for (size_t i = before; i < all.size(); ++i)
                if (all[i] == (c.failure.empty() ? "10:0" : c.failure))
                    return true;
            return false;
        })) << ::testing::PrintToString(reports.Reports());
        const auto all = reports.Reports();
        const std::vector<std::string> mine(all.begin() + long(before), all.end());
        EXPECT_EQ(std::count(mine.begin(), mine.end(), "10:0"), c.retryMs ? 1 : 0) << ::testing::PrintToString(mine);
        if (c.retryMs)
            EXPECT_EQ(Locked([&] { return controller.ReRegistrationMs(); }), c.retryMs);
        Locked([&] { return controller.CancelRegistration(false); });
    }
}

TEST_F(RegistrationControllerTest, TheEndOfAnUnregistrationIsReported)
{
    Run("password-registration");
    ASSERT_EQ(Login(false), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("3:0"); }));
    EXPECT_EQ(Locked([&] { return controller.SendUnregistration(false); }), 2);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("6:0"); }));
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 1);
    ASSERT_TRUE(gatekeeper.WaitDone(30000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
}

TEST_F(RegistrationControllerTest, AnUnregistrationRefusedForACallKeepsTheRegistration)
{
    Run("unregistration-reject", {{"reason", "2"}});
    ASSERT_EQ(Login(false), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Locked([&] { return controller.RegistrationStatus() == 3; }); }));
    EXPECT_EQ(Locked([&] { return controller.SendUnregistration(false); }), 2);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("8:42"); }));
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 3);
}

TEST_F(RegistrationControllerTest, AChannelTheServerClosedWaitsForTheServersNextConnection)
{
    Run("server-reconnects", {{"ttl", "600"}});
    ASSERT_EQ(Login(false), 0);
    // Registered once the download ends; then the server connects.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("3:0"); }));
    EXPECT_TRUE(Locked([&] { return controller.TTSMode(); }));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return host.socketsTaken == 1; }));
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ras->getState() == H323::eRASCS_REGISTERED; }));

    Locked([&] { controller.CSChannelFailedTTS(2, 75); });
    EXPECT_TRUE(reports.Saw("21:0")) << "the server closed the socket";
    EXPECT_TRUE(Locked([&] { return controller.TTSRecoveryPending(); }));
    EXPECT_EQ(Locked([&] { return controller.Phase(); }), 2);
    // The keep-alive RRQ of the short period goes out; the server connects
    // again.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return host.socketsTaken == 2; }));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ras->getState() == H323::eRASCS_REGISTERED; }));

    // In TTS mode the setup reports only 24 (no report 3, no pause).
    const size_t before = reports.Reports().size();
    Locked([&] { controller.CSChannelSetupComplete(); });
    const std::vector<std::string> all = reports.Reports();
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), std::vector<std::string>{"24:0"});
    EXPECT_FALSE(Locked([&] { return controller.TTSRecoveryPending(); }));
    EXPECT_EQ(Locked([&] { return controller.Phase(); }), 7);
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 3);

    EXPECT_EQ(Locked([&] { return controller.SendUnregistration(false); }), 2);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("6:0"); }));
    ASSERT_TRUE(gatekeeper.WaitDone(30000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
}

} // namespace
