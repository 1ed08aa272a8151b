#pragma once
// The registration controller over the real RAS client against the test
// gatekeeper, for one test case: the configured servers (the gatekeeper,
// listed `count` times), the status reports it sends, and the calls made
// under the station's lock.
#include "manager/h323/signal/H323Controller.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/ras/tests/RASTestStation.h"
#include "testing/BusCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ControllerTest {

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

class CControllerFixture : public ::testing::Test {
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
        return controller.StartUserRegistration(extension, RASTest::ScrambledPassword(L"Pa55word"), autoRetry, false);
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

} // namespace ControllerTest
