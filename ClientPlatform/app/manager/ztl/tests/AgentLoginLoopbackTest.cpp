// An agent's station end to end on loopback: alice's real signaling manager
// with its signal interface, SIP adaptor and user agent, the real session
// manager and the real feature manager among fakes for the other
// sub-managers. In the login test sipp (tests/sipp/agent_login.xml) is the
// registrar and the call server and checks that the request URI carries the
// password; the test then searches every log file, bus message and event
// the station produced for the password: none holds it. In the
// contact-centre test sipp (tests/sipp/cc_agent.xml) takes the station's
// feature-status and contact-centre information subscriptions and drives
// the agent through login, aux work, a queue threshold, a broken body and
// the end of the feature-status subscription; the bus shows each step.
#include "manager/ztl/FeatureManager.h"
#include "manager/ztl/tests/FeatureTestKit.h"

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
#include "message/SignalManagerEvents.h"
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
constexpr int32_t kPubButtonType = 5;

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
                                                 Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_CALL,
                                                 Msg::MSG_CATEGORY_AGENT, Msg::MSG_CATEGORY_SIGNALING_EVENT}));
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

    // sipp with the scenario, ending after that many calls; its requests go
    // to the station's SIP port.
    static bool StartSipp(TestPeers::CSippPeer& sipp, const char* scenario, const char* calls, std::string& error)
    {
        const std::string station = "127.0.0.1:" + std::to_string(Config::CConfigurationManager::GetInstance()->GetIntValue(
                                                       Config::Param::DefaultSipPort, 0));
        return sipp.StartScenario(TestFiles::ReadFileText(std::string(QELTO_ZTL_SIPP) + "/" + scenario), "", error,
                                  {"-m", calls, "-nr", "-rsa", station});
    }
    // alice's signaling manager toward sipp with the real session and
    // feature managers, registered and activated as the master does after
    // the login, with an agent-login button.
    bool StartStation(int sippPort, std::string& error, std::vector<CFeatureButton> buttons = {})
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
        for (const CFeatureButton& button : buttons)
            capabilities->ztlFeatureButtons.Add(button);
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
    // The messages of the type on the bus so far.
    template <class Message>
    std::vector<std::shared_ptr<Message>> OnBus() const
    {
        std::vector<std::shared_ptr<Message>> found;
        for (const Msg::MessagePtr& message : m_bus.Messages())
            if (auto typed = std::dynamic_pointer_cast<Message>(message))
                found.push_back(typed);
        return found;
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
    if (!StartSipp(sipp, "agent_login.xml", "2", error))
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

TEST_F(AgentLoginLoopback, ContactCentreServerDrivesTheAgentThroughItsSubscriptions)
{
    LogCapture log;
    TestPeers::CSippPeer sipp;
    std::string error;
    if (!StartSipp(sipp, "cc_agent.xml", "4", error))
        QELTO_PEER_MISSING() << error;
    CParameterScope parameters;
    ASSERT_EQ(0, parameters.Set(Config::Param::SipUserAccount, L"sip:alice@127.0.0.1"));
    ASSERT_EQ(0, parameters.Set(Config::Param::DiscoverQeltoEnvironment, 1));
    CFeatureButton queue;
    queue.type = kPubButtonType;
    queue.PUBType = L"q-calls";
    queue.location.Set(6);
    ASSERT_TRUE(StartStation(sipp.Port(), error, {queue})) << error << "\n" << sipp.Log();
    // The master starts the subscriptions of its active signaling manager.
    ASSERT_TRUE(m_master.Run([](CSignalingManager& manager) { return manager.InitiateSubscriptions(); }));
    // The endpoint configuration is complete: the kept CC-info NOTIFYs run.
    auto complete = std::make_shared<Msg::CGetAllEndpointConfigurationStatusEvent>();
    complete->isComplete = true;
    m_master.Run([&](CSignalingManager& manager) {
        manager.OnMessageReceived(complete);
        return 0;
    });

    // Login (auto-in), aux work, the queue threshold; the broken body adds nothing.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return OnBus<Msg::CAgentStateEvent>().size() >= 3; }, kLoginLimit))
        << sipp.Log() << log.Text();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !OnBus<Msg::CAgentCCStatsEvent>().empty(); }, kLoginLimit))
        << sipp.Log();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return log.Contains("Unable to parse the CCInfoEvent"); }, kLoginLimit))
        << sipp.Log() << log.Text();
    const auto states = OnBus<Msg::CAgentStateEvent>();
    // The association's own report, then the two bodies of the server; the
    // broken body after the statistics added none.
    ASSERT_EQ(3u, states.size());
    EXPECT_EQ(1, states[0]->agentLoginState);
    EXPECT_EQ(Utils::CStringW(L"4711"), states[0]->agentID);
    EXPECT_EQ(1, states[1]->agentWorkMode.Get());
    EXPECT_EQ(3, states[1]->currentStateInfo.Get().agentState);
    EXPECT_EQ(2, states[2]->currentStateInfo.Get().agentState);
    EXPECT_EQ(Utils::CStringW(L"3"), states[2]->currentStateInfo.Get().reasonCode);
    const auto stats = OnBus<Msg::CAgentCCStatsEvent>();
    ASSERT_EQ(1u, stats.size());
    ASSERT_EQ(1u, stats[0]->AgentQStatsInfo.Get().buttonInfo.GetCount());
    EXPECT_TRUE(stats[0]->AgentQStatsInfo.Get().buttonInfo.GetAt(0)->thresholdQC);
    const auto discovered = OnBus<Msg::CFeatureSetDiscovered>();
    ASSERT_FALSE(discovered.empty());
    EXPECT_TRUE(discovered[0]->qeltoEnvironment);
    const auto lists = OnBus<Msg::CFeatureListEvent>();
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(Utils::CStringW(L"full"), lists.back()->list.state);

    // A refresh of the feature status is answered and then ended with a
    // retry-after: the station tries again after it.
    const size_t statesBefore = OnBus<Msg::CAgentStateEvent>().size();
    m_master.Run([&](CSignalingManager&) {
        m_features->StartSubscription();
        return 0;
    });
    EXPECT_EQ(0, sipp.Wait(kLoginSippLimitMs)) << sipp.Log();
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] {
            return m_master.Run([&](CSignalingManager&) {
                return m_features->GetOutboundSubscriptionCount() == 1 &&
                       m_features->GetResubscriptionTimer().IsActive();
            });
        },
        kLoginLimit))
        << sipp.Log() << log.Text();
    const auto retry = m_master.Run([&](CSignalingManager&) {
        return std::make_pair(m_features->GetResubscriptionTimer().GetTimeout(),
                              m_features->GetOutboundSubscriptionInfo(0)->eventPackage);
    });
    EXPECT_EQ(30000u, retry.first);
    EXPECT_EQ(Utils::CStringW(L"qelto-zq-cc-info"), retry.second);
    EXPECT_EQ(statesBefore, OnBus<Msg::CAgentStateEvent>().size());
}

} // namespace
