// The station's side of the user's own presence and of the screen pops in
// the full-window manager and its main window, over the real bridge and
// control layer: the station state the presence manager is given, the
// own presence the window shows for a signed-out agent, and the screen pops
// closed when the station signs out (in both managers).
#include "agent/bridge/application/tests/RecordingAppManagers.h"
#include "agent/control/tests/RecordingControllers.h"
#include "agent/ui/managers/mainwindow/MainMenuWidget.h"
#include "agent/ui/managers/tests/StationCallsTesting.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

using StationCallsTesting::StationCallsTest;

constexpr int32_t kPresenceMode = 24;
constexpr int32_t kScreenPopsSwitch = 697;
constexpr int kSip = 2;
constexpr int kStationAndAgent = 2;

const std::string kTray = ":/Icons/Resources/skins/default/icons/other/tray-";

class StationPresenceTest : public StationCallsTest {
protected:
    void BeforeBridge() override
    {
        signaling = std::make_unique<TestConfig::ScopedParameter>(AdaptorTesting::kSignaling, kSip);
        presenceMode = std::make_unique<TestConfig::ScopedParameter>(kPresenceMode, kStationAndAgent);
        CWEQAdaptor::SetAppManagerFactory(&factory);
    }
    void TearDown() override
    {
        StationCallsTest::TearDown();
        CWEQAdaptor::SetAppManagerFactory(nullptr);
        presenceMode.reset();
        signaling.reset();
    }
    // The station updates the presence manager was given.
    std::string StationLines() const
    {
        return factory.lines.filter(QRegularExpression("^station ")).join(", ").toStdString();
    }

    AdaptorTesting::RecordingAppManagerFactory factory;
    std::unique_ptr<TestConfig::ScopedParameter> signaling;
    std::unique_ptr<TestConfig::ScopedParameter> presenceMode;
};

TEST_F(StationPresenceTest, TheStationStateReachesThePresenceManagerAndASignedOutAgentShowsTheOwnPresence)
{
    auto& made = MakeRecording();
    CWEQMainWindow& window = *made.mainWindow();
    auto* header = window.findChild<CMainMenuWidget*>("m_pMainMenuWidget");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(factory.presence, nullptr);
    factory.lines.clear();
    bridge->onPresenceConnectionStatusChanged(true);
    factory.presence->self.availability = 0;
    factory.presence->self.note = "Station: Available, Agent: Offline";

    // Agent signed out: the station decides the presence.
    made.onSetStationState(kUIStationIdle);
    EXPECT_EQ(StationLines(), "station 2 1");
    EXPECT_EQ(header->toolTip().toStdString(),
              "Station State: Online (Station: Available, Agent: Offline), Agent State: Offline");
    EXPECT_EQ(header->statusIcon()->property("name").toString().toStdString(), "AgentOnlineIcon");
    EXPECT_EQ(window.trayNormalIcon().toStdString(), kTray + "ready.svg");

    // The presence server's word for a call is shown as it comes.
    factory.presence->self.availability = 4;
    factory.presence->self.note = "Station: On a call, Agent: Offline";
    made.onUpdateSelfPresenceInfo(factory.presence->self);
    EXPECT_EQ(header->toolTip().toStdString(),
              "Station State: On a phone call (Station: On a call, Agent: Offline), Agent State: Offline");
    EXPECT_EQ(header->statusIcon()->property("name").toString().toStdString(), "AgentOnPhoneIcon");
    EXPECT_EQ(window.trayNormalIcon().toStdString(), kTray + "busy.svg");

    // Agent signed in: the station's state is only kept.
    factory.lines.clear();
    window.setAgentStateChange(kAgentStateReady);
    made.onSetStationState(kUIStationActive);
    EXPECT_EQ(StationLines(), "station 1 0");
}

TEST_F(StationPresenceTest, WithoutPresenceConnectedTheStationShowsAnUnknownOwnPresence)
{
    auto& made = MakeRecording();
    made.onSetStationState(kUIStationIdle);
    auto* header = made.mainWindow()->findChild<CMainMenuWidget*>("m_pMainMenuWidget");
    EXPECT_EQ(header->toolTip().toStdString(), "Station State: Unknown, Agent State: Offline");
    EXPECT_EQ(header->statusIcon()->property("name").toString().toStdString(), "AgentUnknownIcon");
}

class StationSignOutScreenPopsTest : public StationCallsTest {
protected:
    void BeforeBridge() override { screenPops = std::make_unique<TestConfig::ScopedParameter>(kScreenPopsSwitch, 1); }
    void TearDown() override
    {
        StationCallsTest::TearDown();
        screenPops.reset();
    }
    std::unique_ptr<TestConfig::ScopedParameter> screenPops;
};

TEST_F(StationSignOutScreenPopsTest, BothManagersCloseTheScreenPopsWhenTheStationSignsOut)
{
    ASSERT_NE(components.screenPops, nullptr);
    auto& made = MakeRecording();
    made.onStationLogoutCompleted(true);
    EXPECT_EQ(components.screenPops->converterClears, 1);
    made.onStationLogoutCompleted(false);
    EXPECT_EQ(components.screenPops->converterClears, 2);

    auto& tray = MakeHeadless();
    tray.onStationLogoutCompleted(true);
    EXPECT_EQ(components.screenPops->converterClears, 3);
}

} // namespace
