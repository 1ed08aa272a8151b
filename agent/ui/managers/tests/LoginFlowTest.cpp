// The full-window manager's sign-in flow over the real windows, control
// layer and bridge: how the sequence starts by sign-in type and automatic
// station sign-in, the dialog's results, the start-up message, the login
// mode and the login details of the main window.
#include "agent/bridge/application/tests/ConfigServerDoubles.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/tests/SignInSettings.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include <QAction>
#include <QLineEdit>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// One start of the sign-in: three settings written before Initialize, then what must follow, which
// is whether the dialog is visible and a text the log must contain. The row {3, true, false,
// false, ...} sets 743 to 3, turns 742 on and 724 off, and expects a dialog that exists but stays
// hidden.
struct StartRow {
    int signInType;
    bool autoStation;
    bool showUserInterface;
    bool dialogShown;
    const char* logLine;
};

// GoogleTest finds this by the argument's type and prints a failing row with it instead of its raw
// bytes. Booleans come out as digits, so {3, true, false} reads "743=3 742=1 724=0".
void PrintTo(const StartRow& row, std::ostream* out)
{
    *out << "743=" << row.signInType << " 742=" << row.autoStation << " 724=" << row.showUserInterface;
}

class LoginFlowTest : public UIManagerTesting::UIManagerTest {
protected:
    void SetUp() override
    {
        UIManagerTest::SetUp();
        // The configuration servers' clients: the control manager and
        // device services count as available.
        CWEQAdaptor::SetConfigServerClients(&clients);
        SignInSettings::Reset();
        // A control manager to sign in at, so that single sign-on starts
        // rather than failing into an error box (with 724 off its start
        // shows progress, not the dialog).
        EXPECT_EQ(WEQConfigurationModule::SetSettingString(754, QStringLiteral("https://cm.test/")), 0);
    }
    void TearDown() override
    {
        UIManagerTest::TearDown();
        // The adaptor was given the address of a member that dies with this fixture, so the
        // pointer must be taken back before the next test.
        CWEQAdaptor::SetConfigServerClients(nullptr);
    }
    LoginDialog* Dialog() const { return findLoginDialog(); }
    // Searches by type and ignores visibility, so a test can tell a hidden dialog from one that
    // was never made. Null means none exists; callers that use the result unchecked rely on
    // Initialize having made it.
    LoginDialog* findLoginDialog() const
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<LoginDialog*>(window))
                return dialog;
        }
        return nullptr;
    }
    // Puts the bridge into a signed-in or signed-out state directly, without the dialog. Station
    // and agent are separate: (true, 0) is a station without an agent, which the login details
    // show as the station alone.
    void SignIn(bool station, int agentState)
    {
        static_cast<IStateMachineBridge*>(bridge)->SetStationRegistered(station);
        bridge->UpdateAgentState(agentState, QString());
    }
    // The main window's login details ("Agent: a, Station: s"), shown by
    // the entry of its menu.
    QString LoginDetailsText() const
    {
        // The entry is known only by how its text begins. "Station: " is tried as well because the
        // agent part is left out when no agent is signed in; an empty result means that no entry
        // carries login details.
        for (QAction* action : Window()->findChildren<QAction*>()) {
            if (action->text().startsWith("Agent: ") || action->text().startsWith("Station: "))
                return action->text();
        }
        return QString();
    }

    AdaptorTesting::FakeClients clients;
};

class SignInStartTest : public LoginFlowTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(SignInStartTest, StartsBySignInTypeAndAutomaticStationSignIn)
{
    const StartRow& row = GetParam();
    Set(743, int32_t{row.signInType});
    Set(742, row.autoStation);
    Set(724, row.showUserInterface);
    // Taken after the settings are written and before the start, so that only what the start
    // itself logs can satisfy the row.
    const AdaptorTesting::LogSince log;
    Initialize();
    LoginDialog* dialog = Dialog();
    // The dialog must exist even in the rows that keep it hidden, and the checks below dereference
    // it.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->isVisible(), row.dialogShown);
    EXPECT_NE(log.Text().find(row.logLine), std::string::npos) << log.Text();
    if (row.dialogShown) {
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        // Leaves room for rounding and the frame: the horizontal and vertical offsets are added,
        // so 3 and 1 pixels pass while 3 and 2 fail.
        EXPECT_LE((dialog->frameGeometry().center() - centre).manhattanLength(), 4);
    }
}

// Type 3 is the one listed with 742 both off and on: off opens the dialog, on skips it and starts
// the login. Type 2 with 742 on still opens the dialog, so the automatic sign-in alone does not
// decide.
INSTANTIATE_TEST_SUITE_P(
    UIManager, SignInStartTest,
    ::testing::Values(StartRow{0, false, true, true, "Open Login Dialog"},
                      StartRow{1, false, false, false, "Start Single Sign-On."},
                      StartRow{2, true, true, true, "Open Login Dialog"},
                      StartRow{3, false, true, true, "Open Login Dialog"},
                      StartRow{3, true, false, false, "Skip Login Dialog. Start Login."},
                      StartRow{4, false, true, true, "Open Login Dialog"}));

TEST_F(LoginFlowTest, LocalConfigurationWithAutomaticSignInStartsTheStationWithoutTheDialog)
{
    Set(743, int32_t{3});
    Set(742, true);
    Set(724, false);
    Initialize();
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_TRUE(bridge->stationLoginInProgress());
}

TEST_F(LoginFlowTest, OnlyAnAcceptedDialogStartsASignIn)
{
    Set(743, int32_t{3});
    UIManager& made = Initialize();
    Dialog()->setLoginWindowType(3);
    // The results are QDialog's codes, 0 for rejected and 1 for accepted. The rejection has to
    // come first: after an accepted dialog a sign-in is in progress, and the check for none could
    // not hold.
    made.onLoginDialogFinished(0);
    EXPECT_FALSE(bridge->stationLoginInProgress());
    const AdaptorTesting::LogSince log;
    made.onLoginDialogFinished(1);
    EXPECT_NE(log.Text().find("Start login to extension"), std::string::npos);
    EXPECT_TRUE(bridge->stationLoginInProgress());
}

TEST_F(LoginFlowTest, ControlManagerSignInPassesTheTypedCredentialsAndLogsNoPassword)
{
    Set(743, int32_t{0});
    SetText(754, "https://control.test/");
    UIManager& made = Initialize();
    Dialog()->setLoginWindowType(0);
    QLineEdit* name = nullptr;
    QLineEdit* password = nullptr;
    // The fields are found by the end of their object names, whatever prefix the dialog puts
    // before it.
    for (QLineEdit* edit : Dialog()->findChildren<QLineEdit*>()) {
        if (edit->objectName().endsWith("_BREXNLoginLineEdit"))
            name = edit;
        if (edit->objectName().endsWith("_BREXNPasswordLineEdit"))
            password = edit;
    }
    ASSERT_NE(name, nullptr);
    ASSERT_NE(password, nullptr);
    // The blanks around the name show that it is trimmed: the recorded call must hold "ann", not "
    // ann ".
    name->setText(" ann ");
    password->setText("pw-4711-secret");
    const AdaptorTesting::LogSince log;
    made.onLoginDialogFinished(1);
    const ControlTest::Calls& calls = clients.brexnCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetLoginParameters(ann,pw-4711-secret)"), calls.end())
        << ::testing::PrintToString(calls);
    EXPECT_NE(log.Text().find("Start login to BREXN"), std::string::npos);
    // The password is distinctive enough that finding it in the log could not be chance.
    EXPECT_EQ(log.Text().find("pw-4711-secret"), std::string::npos);
}

TEST_F(LoginFlowTest, StartupMessageCompletesTheSignInHoweverItCloses)
{
    Set(743, int32_t{3});
    Set(742, true);
    Set(724, false);
    SetText(756, "Calls are recorded.");
    Initialize();
    auto* message = Window()->findChild<DisclaimerDialog*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    // The open message holds the sign-in back; only its end, here by rejection, lets the station
    // login start.
    EXPECT_FALSE(bridge->stationLoginInProgress());
    message->reject();
    EXPECT_TRUE(bridge->stationLoginInProgress());
}

TEST_F(LoginFlowTest, OtherPhoneWithoutANumberReopensTheDialogAfterAServerSignIn)
{
    Set(743, int32_t{0});
    Set(742, true);
    Set(169, int32_t{3});
    Set(46, int32_t{2});
    UIManager& made = Initialize();
    // Hidden by hand, so that its being visible afterwards can only come from the continuation
    // called next.
    Dialog()->hide();
    // Called by its name through the meta-object, so the spelling must match the slot's exactly; a
    // name that is not found merely returns false. On the same thread the call runs at once, and
    // the checks can follow directly.
    QMetaObject::invokeMethod(&made, "onConfSrvLoginContiniue");
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_FALSE(bridge->stationLoginInProgress());

    // With a number stored the same continuation goes on to the station login instead of returning
    // to the dialog.
    SetText(170, "5551234");
    QMetaObject::invokeMethod(&made, "onConfSrvLoginContiniue");
    EXPECT_TRUE(bridge->stationLoginInProgress());

    // Choosing mode 3 takes setting 46 from the 2 written above back to 0.
    made.onLoginModeChanged(3);
    EXPECT_EQ(AdaptorTesting::Setting(46), 0);
}

TEST_F(LoginFlowTest, LoginDetailsShowTheCleanedAgentIdAndKeepTheStoredOne)
{
    UIManager& made = Initialize();
    SetText(740, "2001");
    SetText(731, "ann.lee");
    SignIn(true, 1);
    made.updateWindowTitleWithLoginDetails();
    EXPECT_EQ(LoginDetailsText().toStdString(), "Agent: annlee, Station: 2001");
    QString stored;
    // Read back from the store because only the shown text may lose the dot: "ann.lee" appears as
    // "annlee" but stays as it was typed.
    WEQConfigurationModule::GetSettingString(731, stored);
    EXPECT_EQ(stored.toStdString(), "ann.lee");

    SignIn(true, 0);
    made.updateWindowTitleWithLoginDetails();
    EXPECT_EQ(LoginDetailsText().toStdString(), "Station: 2001");

    // A shared-control session: a desk phone whose session is up.
    Set(169, int32_t{2});
    Window()->setSCSessionState(1);
    made.updateWindowTitleWithLoginDetails();
    EXPECT_EQ(LoginDetailsText().toStdString(), "Station: SC: 2001");

    // The session state is still 1 here, yet without a registered station no details remain.
    SignIn(false, 0);
    made.updateWindowTitleWithLoginDetails();
    EXPECT_EQ(LoginDetailsText().toStdString(), "");
}

} // namespace
