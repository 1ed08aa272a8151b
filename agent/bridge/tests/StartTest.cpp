#include "BridgeTesting.h"

#include "agent/bridge/StartupWait.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/Paths.h"
#include "message/NetworkMessages.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace BridgeTest {
namespace {

using Clock = std::chrono::steady_clock;

// Starts the adaptor; the elapsed time and the caller's bool.
struct StartOutcome {
    bool started = false;
    Clock::duration elapsed{};
};

class StartTest : public AdaptorTest {
protected:
    StartOutcome StartAdaptor(uint32_t waitMs)
    {
        CClientPlatformAdaptor::Options options;
        options.startedWaitMs = waitMs;
        Make(std::move(options));
        Observe();
        StartOutcome outcome;
        outcome.started = !outcome.started;
        const auto begin = Clock::now();
        adaptor->Start(outcome.started);
        outcome.elapsed = Clock::now() - begin;
        return outcome;
    }
};

TEST_F(StartTest, AFailingCoreEndsTheStartAtOnceWithFalse)
{
    for (const bool initFails : {true, false}) {
        SCOPED_TRACE(initFails ? "Init fails" : "Start fails");
        core->initResult = !initFails;
        core->startResult = initFails;
        const StartOutcome outcome = StartAdaptor(60000);
        EXPECT_FALSE(outcome.started);
        EXPECT_LT(outcome.elapsed, std::chrono::seconds(30));
        EXPECT_EQ(core->starts, initFails ? 0 : 1);
        CClientPlatformAdaptor::Shutdown();
        core->starts = 0;
    }
}

TEST_F(StartTest, StartedReleasesTheWaitAndSwitchesDebuggingOn)
{
    TestConfig::ScopedParameter debug(455, 0);
    core->onStart = [] { PostStartupStatus(L"started"); };
    const StartOutcome outcome = StartAdaptor(60000);
    EXPECT_TRUE(outcome.started);
    EXPECT_LT(outcome.elapsed, std::chrono::seconds(30));
    Fence();
    EXPECT_EQ(observer.Calls(), std::vector<std::string>({"OnStartupStatusEvent", "OnCustomEvent"}));
    bool enabled = false;
    EXPECT_EQ(WEQConfigurationModule::GetSetting(455, enabled), 0);
    EXPECT_TRUE(enabled);
}

TEST_F(StartTest, OtherStatusesNeitherReleaseTheWaitNorReachObservers)
{
    // The wait runs out: the start goes on, true, without the observers
    // having heard of it.
    for (const wchar_t* status : {L"Started", L"NetworkInit", L"no_call_server", L""}) {
        SCOPED_TRACE(Bridge::Narrow(status));
        core->onStart = [status] { PostStartupStatus(status); };
        const StartOutcome outcome = StartAdaptor(300);
        EXPECT_TRUE(outcome.started);
        EXPECT_GE(outcome.elapsed, std::chrono::milliseconds(300));
        Fence();
        EXPECT_EQ(observer.Calls(), std::vector<std::string>({"OnCustomEvent"}));
        CClientPlatformAdaptor::Shutdown();
        observer.Clear();
    }
}

// Holds the start until the core's "started", recording the steps it is told.
class HeldStartupWait : public IStartupWait {
public:
    void wait(uint32_t boundMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_bound = boundMs;
        m_changed.wait(lock, [this] { return m_started; });
    }
    void progress(const QString& text, const QString& data) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_steps.push_back((data.isEmpty() ? text : text + "|" + data).toStdString());
    }
    void started() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_started = true;
        m_changed.notify_all();
    }
    std::vector<std::string> steps()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_steps;
    }
    uint32_t bound()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_bound;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    uint32_t m_bound = 0;
    std::vector<std::string> m_steps;
};

TEST_F(StartTest, AStartupWaitTakesTheWaitAndHearsEveryStepUpToStarted)
{
    HeldStartupWait held;
    CClientPlatformAdaptor::SetStartupWait(&held);
    core->onStart = [] {
        PostStartupStatus(L"NetworkInit");
        PostStartupStatus(L"SecurityInit");
        const std::pair<const wchar_t*, const wchar_t*> statuses[] = {
            {L"display_wait_mycert", L""}, {L"lan_ethernet_link", L"up"}, {L"display_wait_mycert", L"1 secs"}};
        for (const auto& [type, data] : statuses) {
            Msg::CNetworkStatusEvent event;
            event.type = type;
            event.data = data;
            CoreDouble::Post(event);
        }
        PostStartupStatus(L"started");
    };
    const StartOutcome outcome = StartAdaptor(60000);
    CClientPlatformAdaptor::SetStartupWait(nullptr);
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(held.bound(), 60000u);
    // The network's own statuses are not steps of the start-up.
    EXPECT_EQ(held.steps(), std::vector<std::string>({"NetworkInit", "SecurityInit", "display_wait_mycert",
                                                      "display_wait_mycert|1 secs", "started"}));
    Fence();
    EXPECT_EQ(observer.Calls(),
              std::vector<std::string>({"OnNetworkStatusEvent", "OnNetworkStatusEvent", "OnNetworkStatusEvent",
                                        "OnStartupStatusEvent", "OnCustomEvent"}));
}

TEST_F(StartTest, TheStartupRecordCarriesTheApplicationsValues)
{
    TestConfig::ScopedParameter signaling(1, 1);
    for (const bool withOption : {false, true}) {
        CClientPlatformAdaptor::Options options;
        options.startedWaitMs = 100;
        if (withOption)
            options.logPathOption = L"/var/tmp/agent-logs";
        Make(std::move(options));
        bool started = false;
        adaptor->Start(started);
        const CStartupInfo& info = core->info;
        EXPECT_EQ(info.parameterSpecFile(), Utils::CStringW(L"config-spec.xml"));
        EXPECT_EQ(info.signaling, 1);
        EXPECT_EQ(info.logDirectoryFromSettings, !withOption);
        EXPECT_EQ(info.logDirectory(),
                  withOption ? Utils::CStringW(L"/var/tmp/agent-logs") : Utils::GetDataRoot() + L"/logs");
        EXPECT_EQ(info.applicationDataPath(), Utils::CStringW());
        EXPECT_EQ(info.customerDataPath(), Utils::CStringW(L"Qelto\\Qelto Agent"));
        EXPECT_EQ(info.vendorName(), Utils::CStringW(L"Qelto"));
        EXPECT_EQ(info.productVersion(), Utils::CStringW(L"2.0.6.26.3004"));
        EXPECT_EQ(info.registryKey(), Utils::CStringW(L"SOFTWARE\\QELTO\\Qelto WEQ Agent"));
        EXPECT_NE(info.audioAdaptor, nullptr);
        EXPECT_EQ(
            std::vector<bool>({info.enableSharedControl, info.enableContacts, info.enableHistory, info.enableCalendar,
                               info.enableOneTouchDial, info.enableFavorites, info.enablePersonalizeLabels}),
            std::vector<bool>({true, true, false, false, false, false, false}));
        CClientPlatformAdaptor::Shutdown();
    }
}

} // namespace
} // namespace BridgeTest
