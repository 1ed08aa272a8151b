// An agent login end to end on loopback: alice's real signaling manager
// with its signal interface, SIP adaptor and user agent, the real session
// manager and the real feature manager among fakes for the other
// sub-managers; sipp (tests/sipp/agent_login.xml) is the registrar and the
// call server and checks that the request URI carries the password. The
// test then searches every log file, bus message and event the station
// produced for the password: none holds it.
#include "manager/ztl/FeatureManager.h"

#include "core/base/TextConversion.h"
#include "core/log/FileLogger.h"
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "core/params/ParameterNumbers.h"
#include "core/testing/LogCapture.h"
#include "core/testing/RequirePeer.h"
#include "core/testing/SippPeer.h"
#include "core/testing/TempDir.h"
#include "core/testing/TestFiles.h"
#include "core/testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/network/NetworkManager.h"
#include "manager/session/SessionList.h"
#include "manager/session/SessionManager.h"
#include "manager/session/tests/FakeSessionNeighbours.h"
#include "manager/session/tests/LoopbackMediaManager.h"
#include "manager/signal/FeatureRegistry.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/SipTraceFile.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/signal/tests/MasterListenerStandIn.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SocketConnectionPoster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using Control::CSignalingManager;

constexpr int kLoginServerId = 0;
constexpr int32_t kLoginUdp = 0;
constexpr std::chrono::seconds kLoginLimit = 20s;
constexpr int kLoginSippLimitMs = 30000;
const char kStationPassword[] = "alice-pw-6";
const char kLoginAgentPassword[] = "918273";
constexpr int32_t kLoginButtonType = 3;

// The lines around the first place the text holds the needle.
std::string Around(const std::string& text, const char* needle)
{
    const size_t at = text.find(needle);
    return at == std::string::npos ? std::string() : text.substr(at > 400 ? at - 400 : 0, 600);
}

class AgentLoginLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        m_savedLevel = config.GetIntValue(Config::Param::LocalLogLevel, 0);
        m_savedLogFolder = config.GetLogDirectory();
        ASSERT_FALSE(m_logFolder.Path().empty());
        config.SetLogDirectory(Utils::MultiByteToWideString(m_logFolder.Path().c_str()));
        // Level 7: the debug lines and the raw SIP trace file.
        ASSERT_EQ(0, config.SetIntParameter(Config::Param::LocalLogLevel, 7));
        m_logFile.SetFile(Utils::MultiByteToWideString((m_logFolder.Path() + "/station.log").c_str()).GetString(), 0,
                          1);
        ASSERT_TRUE(m_logFile.Start());
        Utils::CLogger::GetInstance()->AddLogAdaptor(&m_logFile, true);
        ASSERT_TRUE(InitializeWinsock());
        ASSERT_TRUE(Network::CNetworkManager::GetInstance()->Initialize());
        Msg::InstallSocketConnectionPoster();
        Control::CBaseSession::ResetSessionIdCounter();
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_FEATURE,
                                                 Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_CALL}));
        GetMessageManager()->AddMessageListener(&m_bus);
        ASSERT_TRUE(m_master.Start());
    }
    void TearDown() override
    {
        StopStation();
        m_master.Stop();
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Network::CNetworkManager::GetInstance()->Stop();
        Utils::CLogger::GetInstance()->RemoveLogAdaptor(&m_logFile);
        m_logFile.Stop();
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        config.SetIntParameter(Config::Param::LocalLogLevel, m_savedLevel);
        config.SetLogDirectory(m_savedLogFolder);
    }

    // alice's signaling manager toward sipp with the real session and
    // feature managers, registered and activated as the master does after
    // the login, with an agent-login button.
    bool StartStation(int sippPort, std::string& error)
    {
        CSignalingManager::CSubManagers parts = AllFakeSubManagers(std::make_shared<CCallJournal>(), &m_fakeMaster);
        parts.sessions =
            std::make_unique<Control::CSessionManager>(kLoginServerId, m_pending, LoopbackSessionPorts(&m_media));
        auto features = std::make_unique<Control::CFeatureManager>(kLoginServerId, &m_registry);
        m_features = features.get();
        parts.features = std::move(features);
        m_manager = std::make_shared<CSignalingManager>(kLoginServerId, std::move(parts));
        CSignalingManager::CInitArgs args =
            AliceLoopbackInitArgs(m_master.Listener(), kStationPassword, kLoginUdp, sippPort);
        args.sessions = &m_sessionList;
        if (!m_master.InitializeAndRegister(m_manager, args, kLoginLimit, error))
            return false;
        auto capabilities = std::make_shared<Msg::CCapabilitiesUpdatedEvent>();
        capabilities->targetId = kLoginServerId;
        CFeatureButton login;
        login.type = kLoginButtonType;
        login.FNUType = L"agent-login";
        login.location.Set(4);
        capabilities->ztlFeatureButtons.Add(login);
        m_master.Run([&](CSignalingManager& manager) {
            manager.Activate(false, false);
            m_features->SetUserName(L"sip:alice@127.0.0.1");
            manager.OnMessageReceived(capabilities);
            return 0;
        });
        return true;
    }
    void StopStation()
    {
        if (!m_manager)
            return;
        m_master.EndManager();
        m_manager.reset();
        m_features = nullptr;
    }
    std::shared_ptr<Msg::CFeatureInvocationResponse> AwaitResponse() const
    {
        std::shared_ptr<Msg::CFeatureInvocationResponse> found;
        TestThreads::WaitUntil(
            [&] {
                for (const Msg::MessagePtr& message : m_bus.Messages())
                    if (auto response = std::dynamic_pointer_cast<Msg::CFeatureInvocationResponse>(message))
                        found = response;
                return found != nullptr;
            },
            kLoginLimit);
        return found;
    }
    // The files of the log folder and their text.
    static std::string FolderText(const std::string& folder, std::string& names)
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            names += entry.path().filename().string() + " ";
            text += TestFiles::ReadFileText(entry.path().string());
        }
        return text;
    }

    TempDir m_logFolder;
    Utils::CFileLogger m_logFile;
    CMasterListenerStandIn m_master{Msg::MSG_CATEGORY_LOGIN,           Msg::MSG_CATEGORY_NETWORK,
                                    Msg::MSG_CATEGORY_SIGNALING_EVENT, Msg::MSG_CATEGORY_CALL,
                                    Msg::MSG_CATEGORY_USER_SETTINGS,   Msg::MSG_CATEGORY_FEATURE};
    CFakeMaster m_fakeMaster;
    CLoopbackMediaManager m_media;
    Control::CSessionList m_sessionList;
    Control::CPendingRequestList m_pending;
    Control::CFeatureRegistry m_registry;
    Control::CFeatureManager* m_features = nullptr; // owned by m_manager
    std::shared_ptr<CSignalingManager> m_manager;
    bustest::CRecordingListener m_bus;

private:
    int32_t m_savedLevel = 0;
    Utils::CStringW m_savedLogFolder;
};

TEST_F(AgentLoginLoopback, ThePasswordReachesTheCallServerAndNothingElse)
{
    LogCapture log;
    TestPeers::CSippPeer sipp;
    std::string error;
    const std::string station =
        "127.0.0.1:" +
        std::to_string(Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::DefaultSipPort, 0));
    if (!sipp.StartScenario(TestFiles::ReadFileText(std::string(QELTO_ZTL_SIPP) + "/agent_login.xml"), "", error,
                            {"-m", "2", "-nr", "-rsa", station}))
        QELTO_PEER_MISSING() << error;
    ASSERT_TRUE(StartStation(sipp.Port(), error)) << error << "\n" << sipp.Log();

    Msg::CFeatureInvocationRequest request;
    request.targetId = kLoginServerId;
    request.requestId = 5;
    request.feature.fnu = L"agent-login";
    for (const auto& attribute :
         {std::make_pair(L"qelto-zq-agent-id", L"4711"), std::make_pair(L"qelto-zq-agent-password", L"918273")}) {
        CFeatureAttribute added;
        added.name = attribute.first;
        added.value.Value() = attribute.second;
        request.feature.attributeList.Add(added);
    }
    ASSERT_TRUE(m_bus.SendRequest(&request));
    const auto response = AwaitResponse();
    ASSERT_NE(nullptr, response) << sipp.Log() << log.Text();
    EXPECT_EQ(0u, response->statusCode);
    EXPECT_EQ(Utils::CStringW(L"agent-login"), response->fnu);
    EXPECT_EQ(0, sipp.Wait(kLoginSippLimitMs)) << sipp.Log();
    StopStation();
    CSipTraceFile::Stop();
    m_logFile.Stop();

    std::string names;
    const std::string files = FolderText(m_logFolder.Path(), names);
    EXPECT_NE(std::string::npos, names.find("SIPMessages.txt")) << names;
    EXPECT_NE(std::string::npos, files.find("qelto-zq-fnu=agent-login")) << "the invitation was logged";
    EXPECT_EQ(std::string::npos, files.find(kLoginAgentPassword)) << names << Around(files, kLoginAgentPassword);
    EXPECT_EQ(std::string::npos, log.Text().find(kLoginAgentPassword)) << Around(log.Text(), kLoginAgentPassword);
    // Every message on the bus but the request the test sent.
    size_t seen = 0;
    for (const Msg::MessagePtr& message : m_bus.Messages()) {
        if (message->typeId == Msg::eMSG_FEATURE_INVOCATION_REQUEST)
            continue;
        ++seen;
        const std::string xml = Utils::WideToUtf8(message->Serialize()).GetString();
        EXPECT_EQ(std::string::npos, xml.find(kLoginAgentPassword)) << xml;
    }
    EXPECT_GT(seen, 2u);
}

} // namespace
