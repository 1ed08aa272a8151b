// The agent login request of the feature manager through the real core
// adaptor and core: with a login access code the request the core takes
// from its bus dials the code followed by the agent id and the password,
// the core answers it, and the password reaches none of the client's logs
// (the core's log at debug level, the application's log, the data folder).
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/AgentFeatureManager.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"
#include "testing/AppHome.h"
#include "testing/AppLogFolder.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace {

// Registered during static initialization, so the log folder is set up before the first test runs.
// GoogleTest owns the object and deletes it.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// Digits only, so the password appears unchanged inside the dialled number and one search finds it
// in either form.
constexpr const char* kAgentPassword = "1928374650";

class StationObserver : public CClientPlatformObserverAdaptor {
public:
    // Any answer counts, whatever its result: the test needs the station login to be finished, not
    // accepted. The flag is atomic because the test thread polls it while the adaptor may deliver
    // the answer on another.
    void OnLoginResponse(Msg::CLoginResponse* /*message*/) override { answered = true; }
    std::atomic<bool> answered{false};
};

// Every file's text under the folder.
std::string FolderText(const std::string& folder)
{
    std::string text;
    // A missing folder makes the iterator throw, so a wrong path fails the test instead of passing
    // as a folder without the password.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            text += TestFiles::ReadFileText(entry.path().string());
    }
    return text;
}

std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

TEST(AgentLoginCore, TheLoginDialsTheAccessCodeAndNoLogHoldsThePassword)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));

    // Capturing begins before the adaptor starts, so the core's startup lines are held too.
    LogCapture coreLog;
    RegisterUiMetaTypes();
    StationObserver observer;
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    adaptor->AddObserver(&observer);
    bool started = false;
    adaptor->Start(started);
    ASSERT_TRUE(started) << coreLog.Text();
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    ASSERT_EQ(config->SetIntParameter(Config::Param::LocalLogLevel, 7), 0);
    // The new level takes effect some time after the call returns. Going on earlier could let the
    // login run at a lower level and weaken the password search below.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return coreLog.Contains("Local Logging level is set to 'debug'"); }));
    config->SetParameter(Config::Param::SipControllerList, L"127.0.0.1:5060;transport=udp", false, true);
    Msg::CLoginRequest login;
    login.username = L"alice";
    login.password = L"station-secret";
    adaptor->SendRequest(&login, false);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return observer.answered.load(); })) << coreLog.Text();

    CAgentFeatureManager* manager = CAgentFeatureManager::Instance();
    Utils::CArray<CFacParameter> codes;
    CFacParameter code;
    code.name = L"login";
    code.value = L"112";
    codes.Add(code);
    manager->setFACList(codes);
    const auto request = manager->getAgentLoginRequest(L"4711", Utils::MultiByteToWideString(kAgentPassword));
    // Fatal, because the request is sent and its number compared further down.
    ASSERT_NE(request, nullptr);
    // Created after the station login and before the agent login is sent, so the single session
    // request expected below is the agent's.
    TestBus::BusCapture bus;
    adaptor->SendAgentLoginRequest(request.get());
    const auto sent = bus.Of<Msg::CCreateSessionRequest>();
    ASSERT_EQ(sent.size(), 1u);
    // Code 112, agent id 4711 and the password join without separators: 11247111928374650.
    EXPECT_EQ(Narrow(sent[0]->remoteAddress), std::string("1124711") + kAgentPassword);
    // The captured responses are fetched anew at each poll, and the request id ties the answer to
    // this call rather than to another session.
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        for (const auto& response : bus.Of<Msg::CCreateSessionResponse>()) {
            if (response->requestId == sent[0]->requestId)
                return true;
        }
        return false;
    })) << coreLog.Text();

    // Shutting down first lets the logs receive their last lines before they are searched. It also
    // ends the adaptor's work while the observer, a local it was given by address, still exists.
    CClientPlatformAdaptor::Shutdown();
    CAgentFeatureManager::Destroy();
    WEQAUserInterfaceController::Destroy();
    EXPECT_EQ(coreLog.Text().find(kAgentPassword), std::string::npos) << coreLog.Text();
    EXPECT_EQ(AppLogFolder::Text().find(kAgentPassword), std::string::npos);
    // The folder is read while home is still in scope.
    EXPECT_EQ(FolderText(home.Path()).find(kAgentPassword), std::string::npos);
}

} // namespace
