#pragma once
// The registration controller's test fixture: the controller over the real
// RAS client against the test gatekeeper, with the real call-signalling
// channel (the kit's stand-in H.245 side) towards the gatekeeper's
// call-signalling side (or, with server-opened signalling, on the server's
// connection), the controller's reports as "code:parameter", and the calls
// made under the station's lock.
#include "manager/h323/signal/H323Controller.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/ras/tests/RASTestStation.h"
#include "testing/BusCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/ChannelHost.h"
#include "testing/h323/GatekeeperCallSignalling.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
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

// The RAS client's host with the call-signalling channel of the test: its
// port in the registration, the server's address from the RCF.
class CChannelRASHost : public RASTest::CTestRASHost {
public:
    uint16_t CallSignallingPort() override { return channel.getCallSigPort(); }
    void SetServerAddress(const char* address, uint16_t port) override
    {
        CTestRASHost::SetServerAddress(address, port);
        channel.setServerAddress(Utils::NarrowToWide(address), port);
    }
    // The server's connection, taken by the channel as the registration
    // sets it up.
    void SetSignalingSocket(std::shared_ptr<Utils::CTCPSocket> socket) override
    {
        CTestRASHost::SetSignalingSocket(socket);
        channel.setSignalingSocket(std::move(socket));
    }
    void CloseSignalingChannel(int category, int code) override
    {
        if (closesChannel)
            channel.closeSignalingChannel(category, code);
    }

    H323::CH225Q931CallControl channel;
    std::atomic<bool> closesChannel{true};
};

// The channel's host in the controller's mode, as the station's is: with
// server-opened signalling the channel takes the server's connection.
class CControllerChannelHost : public CChannelHost {
public:
    bool IsTTSMode() override { return state && state->IsTTSMode(); }
    H323Control::ICallChannelState* state = nullptr;
};

class CControllerReports : public H323Control::IH323ControllerObserver {
public:
    void NotifyStatus(int code, int parameter) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_reports.push_back(std::to_string(code) + ":" + std::to_string(parameter));
        m_times.push_back(std::chrono::steady_clock::now());
    }
    // The time of the first report after `from` that reads `report`.
    std::chrono::steady_clock::time_point TimeOf(const std::string& report, size_t from = 0) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (size_t i = from; i < m_reports.size(); ++i)
            if (m_reports[i] == report)
                return m_times[i];
        return {};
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
    std::vector<std::chrono::steady_clock::time_point> m_times;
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
        ASSERT_TRUE(callSignalling.Listen());
        callSignalling.AnswerSetup();
        channelHost.sharedLock = &host.SignalLock().Mutex();
        channelHost.state = controller.ChannelState();
        ASSERT_TRUE(host.channel.initialize(&channelHost, &channelHost, &channelHost, &controller));
        controller.SetSignallingChannel(&host.channel);
    }
    // Without the station's lock, as the signal manager ends it: the RAS
    // client's receiver may be waiting for that lock while the client's end
    // waits for the receiver.
    void TearDown() override { controller.Terminate(); }
    // The scenario's steps; the registration names the call-signalling
    // side at `callSignallingPort` (0: the fixture's).
    void Run(const std::string& scenario, std::map<std::string, std::string> variables = {},
             uint16_t callSignallingPort = 0, size_t leaveOutLast = 0)
    {
        variables.emplace("extension", "1000");
        variables.emplace("gkid", "1,2");
        std::string error;
        auto steps = TestH323::LoadGatekeeperScript(
            TestTree::SourcePath("testing/h323/scenarios/" + scenario + ".steps"), variables, error);
        ASSERT_GT(steps.size(), leaveOutLast) << error;
        steps.resize(steps.size() - leaveOutLast);
        const uint16_t port = callSignallingPort != 0 ? callSignallingPort : callSignalling.Port();
        for (TestH323::SGatekeeperStep& step : steps)
            if (step.message == "registrationConfirm" && !step.Has("csPort"))
                step.fields["csPort"] = std::to_string(port);
        gatekeeper.Run(std::move(steps));
    }
    // The port of one more call-signalling side answering the Setup: the
    // fixture's takes a single connection, one registration's channel.
    uint16_t NextCallSignallingSide()
    {
        moreCallSignalling.push_back(std::make_unique<TestPeers::CGatekeeperCallSignalling>());
        TestPeers::CGatekeeperCallSignalling& side = *moreCallSignalling.back();
        EXPECT_TRUE(side.Listen());
        side.AnswerSetup();
        return side.Port();
    }
    // Waits for a report after the first `from` ones.
    bool ReportAfter(size_t from, const std::string& report)
    {
        return TestThreads::WaitUntil([&] {
            const auto all = reports.Reports();
            return std::find(all.begin() + long(from), all.end(), report) != all.end();
        });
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
    CChannelRASHost host;
    CControllerServers servers;
    CControllerReports reports;
    TestPeers::CGatekeeperCallSignalling callSignalling;
    CControllerChannelHost channelHost;
    H323Control::CH323Controller controller{host, servers, config};
    std::vector<std::unique_ptr<TestPeers::CGatekeeperCallSignalling>> moreCallSignalling;
};

} // namespace ControllerTest
