// The full-window manager's agent states end to end: the real manager and
// its main window over the program's own layers (the hub, the control layer,
// the bridge) and the real core, with sipp (agent_controller.xml) as the
// station's registrar and contact-centre server at 127.0.0.2 in the test's
// network namespace. The station registers, the agent signs in from the
// main window, the state upon sign-in asks for aux work with the default
// code, aux 5 is chosen from the window's menu, the window is saved as
// "agent-states.png" under Xvfb, and the agent signs out from the menu.
#include "agent/ui/managers/tests/TestProgram.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/mainwindow/MainMenuWidget.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/widgets/WidgetResources.h"
#include "core/base/TextConversion.h"
#include "core/data/ButtonRecords.h"
#include "core/params/ParameterNumbers.h"
#include "message/SettingsMessages.h"
#include "testing/AppLayers.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SignalingAvailable.h"
#include "testing/SippCallServer.h"
#include "testing/SippPeer.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr const char* kAgentPassword = "1928374650";
constexpr int32_t kAgentLoginId = 731;
constexpr int32_t kAgentStateUponSignIn = 821;
constexpr int32_t kStationUserName = 740;
constexpr int32_t kFnuButtonType = 3;
constexpr int32_t kPubButtonType = 5;
constexpr int kBoundMs = 30000;
constexpr int kAgentReady = 1;
constexpr int kSignOutCodes = 1;

// The manager, with its sign-in window at hand.
class AgentUIManager : public UIManager {
public:
    LoginDialog* loginDialog() const { return m_pLoginDialog; }
    using UIManager::updateReasonCodes;
};

CFeatureButton StationButton(int32_t type, const wchar_t* fnu, const wchar_t* pub, int location)
{
    CFeatureButton button;
    button.type = type;
    button.FNUType = fnu;
    button.PUBType = pub;
    button.location.Set(location);
    if (type == kPubButtonType)
        button.PubPayload = L"<PUBPayload><SIPEvent>qelto-zq-cc-info</SIPEvent><clientPublish>"
                            L"<agentEntity>$REQUIRED</agentEntity></clientPublish></PUBPayload>";
    return button;
}

QString StateText(CWEQMainWindow& window)
{
    auto* menu = window.findChild<CMainMenuWidget*>("m_pMainMenuWidget");
    return menu ? menu->statusText()->text() : QString();
}

TEST(AgentStatesCore, SignInStateUponSignInAuxAndSignOutFromTheMainWindow)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TestPeers::CSippPeer sipp;
    std::string error;
    if (!sipp.StartScenario(TestFiles::ReadFileText(TestTree::SourcePath(
                                "agent/control/tests/agent/integration/sipp/agent_controller.xml")),
                            "", error, TestPeers::SippCallServerOptions(sipp)))
        QELTO_PEER_MISSING() << error;
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());

    LogCapture coreLog;
    TestBus::BusCapture bus;
    QeltoWidgets::InitResources();
    AppTestKit::AppStation station("station-secret", kAgentPassword);
    // The program's own store (the system's) is not started here: its
    // readers take the settings instead of waiting for a load.
    SecurityStorageModule::instance()->setUseSettingsStore(true);
    AgentUIManager manager;
    AppTestKit::AppLayers layers;
    std::vector<int> stationStates;
    std::vector<int> agentStates;
    QObject receiver;
    ASSERT_TRUE(layers.Start(
        [&](WEQAUserInterfaceController* hub) {
            QObject::connect(hub, &WEQAUserInterfaceController::setStationState, &receiver,
                             [&](UIStationState state) { stationStates.push_back(int(state)); });
            QObject::connect(hub, &WEQAUserInterfaceController::setAgentState, &receiver,
                             [&](AgentState state) { agentStates.push_back(int(state)); });
        },
        &manager))
        << coreLog.Text();
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    const std::string server = "127.0.0.2:" + std::to_string(sipp.Port()) + ";transport=udp";
    ASSERT_EQ(config->SetParameter(Config::Param::SipControllerList, Utils::MultiByteToWideString(server.c_str()),
                                   Config::eCONFIG_XML, false, true),
              0);
    ASSERT_EQ(config->SetIntParameter(Config::Param::LocalLogLevel, 7), 0);
    config->SetParameter(Config::Param::SipUserAccount, L"sip:alice@127.0.0.2", false, true);
    ASSERT_EQ(config->SetParameter(kStationUserName, L"sip:alice@127.0.0.2", Config::eCONFIG_XML, false, true), 0);
    config->SetParameter(Config::Param::DiscoverQeltoEnvironment, L"1", false, true);
    manager.setCredentialStore(station.Store());
    // The manager signs the station in as it starts.
    manager.Initialize();
    // The station's sign-in from the sign-in window.
    layers.bridge->StartExtensionLogin();
    CWEQMainWindow& window = *manager.mainWindow();
    const auto logs = [&] { return AppLogFolder::Text() + coreLog.Text() + sipp.Log(); };
    const auto until = [](const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kBoundMs); };

    ASSERT_TRUE(until([&] { return AppLogFolder::Text().find("Extension Log-in success") != std::string::npos; }))
        << logs() << sipp.Messages();

    // The agent buttons, as the profile adaptor reports them.
    Msg::CCapabilitiesUpdatedEvent capabilities;
    capabilities.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    capabilities.ztlFeatureButtons.Add(StationButton(kFnuButtonType, L"agent-login", L"", 4));
    capabilities.ztlFeatureButtons.Add(StationButton(kPubButtonType, L"", L"aux-work", 5));
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    ASSERT_TRUE(until([&] {
        CClientPlatformAdaptor::GetInstance()->SendEvent(&capabilities);
        layers.control->updateFeatureList();
        return QTest::qWaitFor([&] { return features->LoginFeatureIndex != -1; }, 1000);
    })) << logs();

    // Aux 5 is a code of the agent's own list.
    layers.bridge->AddReasonCode(MappedRecord{{"type", 0}, {"value", "5"}, {"description", "Lunch"}, {"readOnly", 0}});
    manager.updateReasonCodes();

    // The sign-in window's agent sign-in request. The agent's settings are
    // written once the station signed in: the core's start-up sign-in kept
    // the configured account ("sip:alice@127.0.0.2") as the previous user,
    // the station signs in as "alice", and a sign-in as another user puts
    // the user preferences, these two among them, back to their defaults.
    ASSERT_EQ(WEQConfigurationModule::SetSettingString(kAgentLoginId, "4711"), 0);
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kAgentStateUponSignIn, 1), 0);
    const size_t before = AppLogFolder::Text().size();
    ASSERT_NE(manager.loginDialog(), nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(manager.loginDialog(), "doSignInAgent"));
    Msg::CGetAllEndpointConfigurationStatusEvent complete;
    complete.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    complete.isComplete = true;
    ASSERT_TRUE(until([&] {
        CClientPlatformAdaptor::GetInstance()->SendEvent(&complete);
        return AppLogFolder::Text().find("Agent Log-in success", before) != std::string::npos;
    })) << logs();

    // The sign-in request reached the server with the agent's id (sipp checks
    // the password in it).
    EXPECT_NE(sipp.Messages().find(";qelto-zq-fnu=agent-login;qelto-zq-agent-id=4711;"), std::string::npos)
        << logs();

    // Setting 821 = 1 asks for aux work with the default code.
    const QString defaultCode = layers.bridge->GetDefaultReasonCode(0);
    EXPECT_TRUE(until([&] {
        return sipp.Messages().find("<reasonCode>" + defaultCode.toStdString() + "</reasonCode>") !=
               std::string::npos;
    })) << sipp.Messages();
    // The server reports the agent ready (auto-in) from its subscription.
    EXPECT_TRUE(until([&] {
        return std::find(agentStates.begin(), agentStates.end(), kAgentReady) != agentStates.end();
    })) << logs();

    // Aux 5 from the window's menu.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* stateMenu = window.findChild<QMenu*>("m_pAgentStateButtonMenu");
    ASSERT_NE(stateMenu, nullptr);
    emit stateMenu->aboutToShow();
    auto* lunch = window.findChild<QAction*>("MainWindow_MenuAUX_ActReasonCode_5");
    ASSERT_NE(lunch, nullptr);
    lunch->trigger();
    EXPECT_TRUE(until([&] { return sipp.Messages().find("<reasonCode>5</reasonCode>") != std::string::npos; }))
        << logs();
    EXPECT_TRUE(until([&] { return StateText(window) == "Auxiliary: 5 - Lunch"; }))
        << StateText(window).toStdString() << logs();

    const QImage shot = QeltoTest::TakeScreenshot(window, "agent-states");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(300, 100), true), QString());
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, "Auxiliary: 5 - Lunch"), nullptr);

    // Sign-out from the window's menu: with no call and no service
    // observing, the confirmation asks nothing and sends it with the default
    // sign-out code; the server's word that the agent is signed out (sipp
    // sends it on the feature-status subscription) brings the window back
    // to Offline and completes the sign-out.
    const size_t beforeSignOut = AppLogFolder::Text().size();
    emit stateMenu->aboutToShow();
    auto* signOut = window.findChild<QAction*>("MainWindow_ActAgntLogout");
    ASSERT_NE(signOut, nullptr);
    ASSERT_TRUE(signOut->isVisible() && signOut->isEnabled());
    signOut->trigger();
    const QString signOutCode = layers.bridge->GetDefaultReasonCode(kSignOutCodes);
    EXPECT_TRUE(until([&] {
        return sipp.Messages().find(";qelto-zq-fnu=agent-logout;qelto-zq-agent-id=4711;qelto-zq-reason-code=" +
                                    signOutCode.toStdString() + " ") != std::string::npos;
    })) << sipp.Messages();
    EXPECT_TRUE(until([&] { return StateText(window) == "Agent Offline"; }))
        << StateText(window).toStdString() << sipp.Messages() << logs();
    EXPECT_TRUE(until([&] {
        return AppLogFolder::Text().find("Agent Logout success", beforeSignOut) != std::string::npos;
    })) << logs();

    EXPECT_EQ(coreLog.Text().find(kAgentPassword), std::string::npos);
    EXPECT_EQ(AppLogFolder::Text().find(kAgentPassword), std::string::npos);
}

} // namespace
