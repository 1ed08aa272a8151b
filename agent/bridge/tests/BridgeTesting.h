#pragma once
// The fixture of the core adaptor's tests: an adaptor over a core of the
// test's own, started and shut down around each test, with a recording
// observer, the adaptor's log and a fence that shows when the listener has
// dispatched what was posted before it.
#include "RecordingObserver.h"

#include "agent/bridge/AdaptorHooks.h"
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/main/logger/WEQLogger.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ApplicationMessages.h"
#include "message/FeatureAgentMessages.h"
#include "testing/CoreDouble.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestFiles.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace BridgeTest {

using CoreDouble::CoreState;
using CoreDouble::Post;
using CoreDouble::PostStartupStatus;
using CoreDouble::TestCore;

// The hooks of the parts above the adaptor, recording their calls.
class RecordingHooks : public IServiceObservingHook, public IAgentFeatureHook {
public:
    int GetState() override { return serviceObservingState; }
    void dropSOSessionIfExists(int connectionId) override
    {
        Record("dropSOSessionIfExists " + std::to_string(connectionId));
    }
    void updateFACDownloadState() override { Record("updateFACDownloadState"); }
    void SMRedirectRequestReceived(Msg::CSMRedirectRequest* /*request*/) override
    {
        Record("SMRedirectRequestReceived");
    }
    void SetEndpointInfoDownload() override { Record("SetEndpointInfoDownload"); }
    void QPRDownloadFinished() override { Record("QPRDownloadFinished"); }

    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.clear();
    }

    std::atomic<int> serviceObservingState{0};

private:
    void Record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(call);
    }

    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
};

class AdaptorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The application's log goes into a folder of the program's own,
        // written at once so that a test reads what was logged.
        static TempDir home;
        static ScopedEnv homeEnv("QELTO_AGENT_HOME", home.Path().c_str());
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
        const auto log = trc::CWEQLogger::Instance();
        log->SetAsynchronous(false);
        log->SetConsoleEcho(false);
        log->SetLogLevel(7);
        s_logFile = home.Path() + "/logs/InitLogs.txt";
    }

    void TearDown() override { CClientPlatformAdaptor::Shutdown(); }

    // Makes the adaptor over the test's core.
    CClientPlatformAdaptor* Make(CClientPlatformAdaptor::Options options = {})
    {
        options.core = std::make_unique<TestCore>(core);
        adaptor = CClientPlatformAdaptor::CreateInstance(std::move(options));
        return adaptor;
    }

    // Makes the adaptor, registers the observer and starts it with a core
    // that reports "started".
    CClientPlatformAdaptor* Started(CClientPlatformAdaptor::Options options = {})
    {
        core->onStart = [] { PostStartupStatus(L"started"); };
        Make(std::move(options));
        Observe();
        adaptor->SetHooks(CAdaptorHooks{&hooks, &hooks, nullptr});
        bool started = false;
        adaptor->Start(started);
        EXPECT_TRUE(started);
        Fence();
        observer.Clear();
        return adaptor;
    }

    // Registers the test's recording observer.
    void Observe()
    {
        adaptor->AddObserver(&observer);
        m_observing = true;
    }
    void Unobserve()
    {
        adaptor->RemoveObserver(&observer);
        m_observing = false;
    }

    // Returns once the listener has dispatched every message posted before,
    // and the recording observer (when registered) and the given others have
    // seen the fence: the listener logs a message before it hands it to the
    // observers.
    void Fence(std::vector<RecordingObserver*> others = {})
    {
        const std::string marker = "fence " + std::to_string(++m_fences);
        if (m_observing)
            others.push_back(&observer);
        std::vector<int> seen;
        for (RecordingObserver* each : others)
            seen.push_back(each->CustomEvents());
        Msg::CCustomEvent event;
        event.eventName = Utils::MultiByteToWideString(marker.c_str());
        Post(event);
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            for (size_t i = 0; i < others.size(); ++i)
                if (others[i]->CustomEvents() <= seen[i])
                    return false;
            return LogText().find(marker) != std::string::npos;
        }));
    }

    // The observer's calls for the messages, each followed by a fence (whose
    // OnCustomEvent is left out).
    std::vector<std::string> Dispatched(const std::vector<const Msg::CBaseMessage*>& messages)
    {
        observer.Clear();
        for (const Msg::CBaseMessage* message : messages)
            Post(*message);
        Fence();
        std::vector<std::string> calls = observer.Calls();
        if (!calls.empty() && calls.back() == "OnCustomEvent")
            calls.pop_back();
        return calls;
    }
    std::vector<std::string> Dispatched(const Msg::CBaseMessage& message) { return Dispatched({&message}); }

    static std::string LogText() { return TestFiles::ReadFileText(s_logFile); }

    std::shared_ptr<CoreState> core = std::make_shared<CoreState>();
    CClientPlatformAdaptor* adaptor = nullptr;
    RecordingObserver observer;
    RecordingHooks hooks;

private:
    static inline std::string s_logFile;
    int m_fences = 0;
    bool m_observing = false;
};

} // namespace BridgeTest
