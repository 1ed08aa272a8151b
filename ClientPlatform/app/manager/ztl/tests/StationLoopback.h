/*
 * Runs a signaling manager with real session and feature managers inside the test process and lets
 * it register with sipp over the loopback address. SetUp prepares configuration, logging, network,
 * bus listener and master, and StartStation then builds, registers and activates the manager and
 * hands it the feature buttons. What the manager broadcasts is recorded by a bus listener, which
 * AwaitResponse searches by request id. The configuration, logger, network manager and message bus
 * are shared by the whole process, so TearDown has to undo what SetUp did to them.
 */
#pragma once
// The feature manager's end-to-end tests: alice's real signaling manager
// with its signal interface, SIP adaptor and user agent, the real session
// manager and the real feature manager among fakes for the other
// sub-managers, toward sipp as registrar and call server. Log level 7
// writes the debug lines and the SIP trace into the test's log folder.
#include "manager/ztl/FeatureManager.h"

#include "core/base/TextConversion.h"
#include "core/log/FileLogger.h"
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "core/params/ParameterNumbers.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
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
#include <vector>

constexpr int kStationServerId = 0;
constexpr int32_t kStationUdp = 0;
// An upper bound for the registration and for awaiting a response; both end sooner once they have
// their result.
constexpr std::chrono::seconds kStationLimit = std::chrono::seconds(20);
constexpr char kStationSipPassword[] = "alice-pw-6";

// A test calls StartStation after sipp is ready to answer, because registration happens inside
// that call. TearDown stops the station, so a test needs StopStation only to end it early.
class StationLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        // Read after the loopback configuration is in place and before the test's own changes, so
        // TearDown returns to the loopback values.
        m_savedLevel = config.GetIntValue(Config::Param::LocalLogLevel, 0);
        m_savedLogFolder = config.GetLogDirectory();
        // An empty path would turn the log file's name into "/station.log", outside any test
        // folder.
        ASSERT_FALSE(m_logFolder.Path().empty());
        config.SetLogDirectory(Utils::MultiByteToWideString(m_logFolder.Path().c_str()));
        // Level 7: the debug lines and the raw SIP trace file.
        ASSERT_EQ(0, config.SetIntParameter(Config::Param::LocalLogLevel, 7));
        m_logFile.SetFile(Utils::MultiByteToWideString((m_logFolder.Path() + "/station.log").c_str()).GetString(), 0,
                          1);
        // Started before the logger gets it, so the first line logged finds an open file.
        ASSERT_TRUE(m_logFile.Start());
        Utils::CLogger::GetInstance()->AddLogAdaptor(&m_logFile, true);
        ASSERT_TRUE(InitializeWinsock());
        ASSERT_TRUE(Network::CNetworkManager::GetInstance()->Initialize());
        Msg::InstallSocketConnectionPoster();
        // Session ids start over, so they do not depend on the tests run earlier in the same
        // process.
        Control::CBaseSession::ResetSessionIdCounter();
        // The categories are chosen before the listener joins the bus, so it records the wanted
        // messages from the start.
        m_bus.SetCategories(
            bustest::Categories({Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_FEATURE, Msg::MSG_CATEGORY_USER_SETTINGS,
                                 Msg::MSG_CATEGORY_CALL, Msg::MSG_CATEGORY_AGENT, Msg::MSG_CATEGORY_SIGNALING_EVENT}));
        GetMessageManager()->AddMessageListener(&m_bus);
        ASSERT_TRUE(m_master.Start());
    }
    void TearDown() override
    {
        // The station goes first, while the master that runs it, the bus and the network are still
        // there for its shutdown; the master follows, and then the shared parts are released.
        StopStation();
        m_master.Stop();
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Network::CNetworkManager::GetInstance()->Stop();
        // Taken out of the logger before it is stopped, so no line is written to a stopped file.
        Utils::CLogger::GetInstance()->RemoveLogAdaptor(&m_logFile);
        m_logFile.Stop();
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        config.SetIntParameter(Config::Param::LocalLogLevel, m_savedLevel);
        config.SetLogDirectory(m_savedLogFolder);
    }

    // alice's signaling manager toward sipp with the real session and
    // feature managers, registered and activated as the master does after
    // the login, with the feature buttons. With a master of its own it is
    // activated as the master's active server, with its subscriptions;
    // otherwise as a secondary one.
    bool StartStation(int sippPort, const std::vector<CFeatureButton>& buttons, std::string& error,
                      Control::IMasterSignalingManager* master = nullptr)
    {
        // Begins with a fake for every sub-manager and then replaces sessions and features with
        // real ones. Without a master from the caller the fixture's fake one is used.
        Control::CSignalingManager::CSubManagers parts =
            AllFakeSubManagers(std::make_shared<CCallJournal>(), master ? master : &m_fakeMaster);
        parts.sessions =
            std::make_unique<Control::CSessionManager>(kStationServerId, m_pending, LoopbackSessionPorts(&m_media));
        auto features = std::make_unique<Control::CFeatureManager>(kStationServerId, &m_registry);
        // The plain pointer is taken before ownership moves into the signaling manager, as the
        // unique_ptr is empty afterwards. It is valid only while m_manager keeps the object alive.
        m_features = features.get();
        parts.features = std::move(features);
        m_manager = std::make_shared<Control::CSignalingManager>(kStationServerId, std::move(parts));
        Control::CSignalingManager::CInitArgs args =
            AliceLoopbackInitArgs(m_master.Listener(), kStationSipPassword, kStationUdp, sippPort);
        args.sessions = &m_sessionList;
        // On failure m_manager stays set and error tells why; StopStation, called at the latest by
        // TearDown, cleans up the half-started station.
        if (!m_master.InitializeAndRegister(m_manager, args, kStationLimit, error))
            return false;
        auto capabilities = std::make_shared<Msg::CCapabilitiesUpdatedEvent>();
        capabilities->targetId = kStationServerId;
        for (const CFeatureButton& button : buttons)
            capabilities->ztlFeatureButtons.Add(button);
        // The lambda captures local variables by reference, so it relies on Run finishing it
        // before it returns.
        m_master.Run([&](Control::CSignalingManager& manager) {
            // The first argument is true just when the caller brought its own master, which makes
            // this the active server with its subscriptions; otherwise the station is a secondary
            // one.
            manager.Activate(master != nullptr, false);
            // Set before the capabilities arrive, so the feature manager already knows its user
            // when it gets the buttons.
            m_features->SetUserName(L"sip:alice@127.0.0.1");
            manager.OnMessageReceived(capabilities);
            return 0;
        });
        return true;
    }
    void StopStation()
    {
        // Makes a second call harmless: a test may stop the station itself and TearDown calls this
        // again.
        if (!m_manager)
            return;
        // The master lets go of the manager before the fixture drops its own reference. The
        // feature manager goes with its owner, so the plain pointer is cleared too.
        m_master.EndManager();
        m_manager.reset();
        m_features = nullptr;
    }
    // The answer to the request of the id, or null after the time limit.
    std::shared_ptr<Msg::CFeatureInvocationResponse> AwaitResponse(unsigned requestId,
                                                                   std::chrono::seconds limit = kStationLimit) const
    {
        std::shared_ptr<Msg::CFeatureInvocationResponse> found;
        TestThreads::WaitUntil(
            [&] {
                // Each poll searches all recorded messages from the beginning, so an answer that
                // came before this call is found as well. If several carry the id, the last one is
                // returned.
                for (const Msg::MessagePtr& message : m_bus.Messages())
                    if (auto response = std::dynamic_pointer_cast<Msg::CFeatureInvocationResponse>(message))
                        if (response->requestId == requestId)
                            found = response;
                return found != nullptr;
            },
            limit);
        return found;
    }
    // The station's own address toward sipp.
    static std::string StationAddress()
    {
        return "127.0.0.1:" + std::to_string(Config::CConfigurationManager::GetInstance()->GetIntValue(
                                  Config::Param::DefaultSipPort, 0));
    }
    // The files of the log folder and their text.
    static std::string FolderText(const std::string& folder, std::string& names)
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            // Names are appended to what the caller passes in, each followed by a space and
            // without its subfolder. The directory iterator promises no order, so a test should
            // search the names and the text, not compare them whole.
            names += entry.path().filename().string() + " ";
            text += TestFiles::ReadFileText(entry.path().string());
        }
        return text;
    }

    // Declared before the log file, so the file object is destroyed before the folder that holds
    // its file.
    TempDir m_logFolder;
    Utils::CFileLogger m_logFile;
    CMasterListenerStandIn m_master{Msg::MSG_CATEGORY_LOGIN,           Msg::MSG_CATEGORY_NETWORK,
                                    Msg::MSG_CATEGORY_SIGNALING_EVENT, Msg::MSG_CATEGORY_CALL,
                                    Msg::MSG_CATEGORY_USER_SETTINGS,   Msg::MSG_CATEGORY_FEATURE};
    // This and the media, list and registry members below are handed to the station by pointer or
    // reference. They stand before m_manager so that they outlive it even if StopStation was not
    // reached.
    CFakeMaster m_fakeMaster;
    CLoopbackMediaManager m_media;
    Control::CSessionList m_sessionList;
    Control::CPendingRequestList m_pending;
    Control::CFeatureRegistry m_registry;
    Control::CFeatureManager* m_features = nullptr; // owned by m_manager
    std::shared_ptr<Control::CSignalingManager> m_manager;
    bustest::CRecordingListener m_bus;

private:
    int32_t m_savedLevel = 0;
    Utils::CStringW m_savedLogFolder;
};
