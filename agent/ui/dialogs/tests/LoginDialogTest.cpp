// The sign-in window on the real widgets, found by object name: the control
// states over the sign-in states, the locks, the keys and validators, the
// station and agent flows, the saved input and checked screenshots.
#include "agent/ui/dialogs/tests/LoginDialogTesting.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/AppLogFolder.h"
#include "testing/TestConfiguration.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>
#include <QWindow>

#include <map>

namespace {

using namespace LoginTest;

// Puts the window's common prefix before a suffix, so "_LoginBtn" names the object
// "LoginDialog_LoginBtn". Labels such as m_pStationLabel lack the prefix and are looked up by
// their full names.
QString Name(const char* suffix)
{
    return "LoginDialog" + QString::fromLatin1(suffix);
}

// Reads the setting back from the module, not from the dialog, so the checks see what was really
// stored.
QString Setting(int32_t id)
{
    QString value;
    WEQConfigurationModule::GetSettingString(id, value);
    return value;
}

// Opens dialogs without showing them. Tests that need focus, a real size or visibility call show()
// themselves; the others judge controls by isHidden(), which works without a visible parent.
class LoginDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    // The lock file is on disk and would otherwise outlast the test that wrote it.
    void TearDown() override
    {
        CloseErrorBoxes();
        QFile::remove(WEQConfigurationModule::DataFolder() + "/LockManager.xml");
    }
    // The lock manager is passed as a raw pointer, so it has to outlive the returned dialog; by
    // default there is none.
    std::unique_ptr<LoginDialog> Open(int signInType, CLockManager* locks = nullptr)
    {
        return std::make_unique<LoginDialog>(locks, signInType, nullptr, store.get());
    }
    QLineEdit* Edit(LoginDialog& dialog, const char* suffix) { return Find<QLineEdit>(dialog, Name(suffix)); }
    QPushButton* Button(LoginDialog& dialog, const char* suffix) { return Find<QPushButton>(dialog, Name(suffix)); }

    Store store;
};

// One row: the sign-in type, the states, the station ID typed, and the
// enabled (and for buttons shown) state of the named controls.
struct ControlCase {
    const char* what;
    int type;
    // Handed to SetStates in this order: station, agent, control manager, device services, then
    // the device-services step.
    int station, agent, prv, korp, step;
    const char* stationId;
    // Makes the configuration source claim setting 740, the station ID, which then may not be
    // edited.
    bool stationSetByKorp;
    // The keys are compared as pointers, not as text. That is enough here because the maps are
    // walked through and not searched; the order of the checks is therefore arbitrary.
    std::map<const char*, bool> enabled;
    std::map<const char*, bool> shown;
};

// Each row sets the sign-in states directly and looks at the controls that follow from them. A row
// names just the controls it is about, so one that is not listed is not checked.
TEST_F(LoginDialogTest, ControlStatesFollowTheSignInStates)
{
    // The last two rows differ in stationSetByKorp alone: with the ID supplied by device services
    // its field is locked while the password stays open, and with a typed ID the field is
    // editable. Types 0 and 4 likewise keep the station and agent fields closed until their server
    // section is signed in.
    const std::vector<ControlCase> cases = {
        {"type 3, offline, no ID",
         3,
         0,
         0,
         0,
         0,
         1,
         "",
         false,
         {{"_StationLoginLineEdit", true},
          {"_StationSignInBtn", false},
          {"_AgentLoginLineEdit", true},
          {"_LoginModeComboBox", true},
          {"_StationAutoLoginCheckBox", false},
          {"_AgentSignInBtn", false}},
         {{"_PRVLoginFrame", false}, {"_KORPLoginFrame", false}, {"_StationSignOutBtn", false}}},
        {"type 3, offline, ID typed",
         3,
         0,
         0,
         0,
         0,
         1,
         "1001",
         false,
         {{"_StationSignInBtn", true}, {"_StationAutoLoginCheckBox", true}, {"_LoginBtn", true}},
         {{"_StationSignInBtn", true}}},
        {"type 3, station signed in",
         3,
         1,
         0,
         0,
         0,
         1,
         "1001",
         false,
         {{"_StationLoginLineEdit", false}, {"_StationSignOutBtn", true}, {"_AgentLoginLineEdit", true}},
         {{"_StationSignInBtn", false}, {"_StationSignOutBtn", true}}},
        {"type 3, agent signed in",
         3,
         1,
         1,
         0,
         0,
         1,
         "1001",
         false,
         {{"_AgentLoginLineEdit", false}, {"_AgentSignOutBtn", true}},
         {{"_AgentSignInBtn", false}, {"_AgentSignOutBtn", true}}},
        {"type 0, control manager offline",
         0,
         0,
         0,
         0,
         0,
         1,
         "1001",
         false,
         {{"_StationLoginLineEdit", false},
          {"_StationPasswordLineEdit", false},
          {"_AgentLoginLineEdit", false},
          {"_AgentPasswordLineEdit", false},
          {"_LoginModeComboBox", false},
          {"_StationSignInBtn", false},
          {"_BREXNLoginLineEdit", true}},
         {{"_PRVLoginFrame", true}, {"_KORPLoginFrame", false}}},
        {"type 0, control manager signed in",
         0,
         0,
         0,
         1,
         0,
         1,
         "1001",
         false,
         {{"_StationLoginLineEdit", false},
          {"_AgentLoginLineEdit", false},
          {"_StationSignInBtn", true},
          {"_BREXNLoginLineEdit", false},
          {"_PRVSignOutBtn", true}},
         {{"_PRVSignOutBtn", true}, {"_PRVSignInBtn", false}}},
        {"type 4, device services offline",
         4,
         0,
         0,
         0,
         0,
         1,
         "1001",
         false,
         {{"_StationLoginLineEdit", false},
          {"_StationPasswordLineEdit", false},
          {"_LoginModeComboBox", false},
          {"_TelecommuteNumberEdit", false},
          {"_StationAutoLoginCheckBox", false},
          {"_StationSavePasswordCheckBox", false},
          {"_StationSignInBtn", false},
          {"_AgentLoginLineEdit", false},
          {"_AgentPasswordLineEdit", false},
          {"_AgentSavePasswordCheckBox", false},
          {"_AgentAutoLoginCheckBox", false},
          {"_AgentSignInBtn", false}},
         {{"_KORPLoginFrame", true}, {"_PRVLoginFrame", false}}},
        {"type 4, signed in, station ID from device services",
         4,
         0,
         0,
         0,
         1,
         4,
         "1001",
         true,
         {{"_StationLoginLineEdit", false},
          {"_StationPasswordLineEdit", true},
          {"_StationSignInBtn", true},
          {"_AgentLoginLineEdit", true}},
         {}},
        {"type 4, signed in, station ID typed", 4, 0, 0, 0, 1, 4, "1001", false, {{"_StationLoginLineEdit", true}}, {}},
    };
    for (const ControlCase& row : cases) {
        SCOPED_TRACE(row.what);
        auto dialog = Open(row.type);
        // Copied into a local so that the callback owns its value and does not refer to the row.
        const bool byKorp = row.stationSetByKorp;
        dialog->setConfigurationSources({[byKorp](int id) { return byKorp && id == 740; }, nullptr});
        Edit(*dialog, "_StationLoginLineEdit")->setText(row.stationId);
        LoginDialogTesting::SetStates(*dialog, row.station, row.agent, row.prv, row.korp, row.step);
        // The controls are derived from the states here, so the ID and all states have to be set
        // before this call.
        dialog->updateControlsState(true);
        for (const auto& [suffix, enabled] : row.enabled) {
            QWidget* widget = Find(*dialog, Name(suffix));
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->isEnabled(), enabled) << suffix;
        }
        for (const auto& [suffix, shown] : row.shown) {
            QWidget* widget = Find(*dialog, Name(suffix));
            ASSERT_NE(widget, nullptr);
            // The dialog is not shown, so isVisible() would be false for every control; isHidden()
            // reflects what the dialog itself decided.
            EXPECT_EQ(!widget->isHidden(), shown) << suffix;
        }
    }
}

// Type 2 puts a server section first, which moves the station and agent numbers up by one.
TEST_F(LoginDialogTest, SectionNumbersFollowTheSignInType)
{
    for (const auto& [type, station, agent] : std::vector<std::tuple<int, const char*, const char*>>{
             {3, "1. Station", "2. Agent"}, {2, "2. Station", "3. Agent"}}) {
        auto dialog = Open(type);
        EXPECT_EQ(Find<QLabel>(*dialog, "m_pStationLabel")->text(), station);
        EXPECT_EQ(Find<QLabel>(*dialog, "m_pAgentLoginLabel")->text(), agent);
    }
    auto dialog = Open(3);
    EXPECT_EQ(dialog->windowTitle(), "Qelto Agent Sign In");
    EXPECT_EQ(dialog->minimumWidth(), 655);
}

// A lock has to outweigh every later recalculation of the controls. The agent's field is not in
// the list and serves as the counterpart that must stay enabled.
TEST_F(LoginDialogTest, ALockedControlStaysDisabledThroughEveryState)
{
    // The second entry names a control of the configuration window, yet the sign-in window's mode
    // list must be disabled by it too, since both set the same login mode.
    QFile file(WEQConfigurationModule::DataFolder() + "/LockManager.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UIFields>\n"
               "<disable name=\"LoginDialog_StationLoginLineEdit\"/>\n"
               "<disable name=\"ConfigurationDialog_SettingsTab_LoginMode_LoginMode\"/>\n</UIFields>\n");
    file.close();
    // Made after the file is closed, so the whole list is on disk, and declared before the dialog,
    // so it outlives the pointer the dialog holds.
    CLockManager locks;
    auto dialog = Open(3, &locks);
    QLineEdit* station = Edit(*dialog, "_StationLoginLineEdit");
    QLineEdit* agent = Edit(*dialog, "_AgentLoginLineEdit");
    QComboBox* mode = Find<QComboBox>(*dialog, Name("_LoginModeComboBox"));
    EXPECT_FALSE(station->isEnabled());
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_TRUE(agent->isEnabled());
    dialog->startStationLoginAttempt(0);
    bool startAgent = false;
    // A failed attempt (result 1) gives the fields back for another try, and that is the moment a
    // lock could get lost.
    dialog->completeStationLogin(1, false, startAgent);
    EXPECT_FALSE(station->isEnabled());
    EXPECT_FALSE(mode->isEnabled());
    dialog->setLoginWindowType(3);
    // An agent going offline is another cause for enabling the fields again.
    dialog->setAgentState(-1);
    EXPECT_FALSE(station->isEnabled());
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_TRUE(agent->isEnabled());
}

// Return in a password field must reach the button of its own section. Escape, which makes a
// QDialog reject itself and vanish, must leave this window open.
TEST_F(LoginDialogTest, EnterClicksTheSectionsSignInAndEscapeKeepsTheWindow)
{
    auto dialog = Open(3);
    QSignalSpy agentSignIn(dialog.get(), &LoginDialog::doSignInAgent);
    Edit(*dialog, "_StationLoginLineEdit")->setText("1001");
    Edit(*dialog, "_AgentLoginLineEdit")->setText("agent-1");
    // With the station signed in, the agent offline and an agent ID typed, the agent's sign-in
    // button becomes usable once the controls are updated.
    LoginDialogTesting::SetStates(*dialog, 1, 0, 0, 0, 1);
    LoginDialogTesting::SetAgentRegisterType(*dialog, 1);
    dialog->updateControlsState(false);
    dialog->show();
    // Focus and key events need a window that is really on the display.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QLineEdit* password = Edit(*dialog, "_AgentPasswordLineEdit");
    password->setFocus();
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(agentSignIn.count(), 1);

    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LoginDialogTest, AgentIdAndOtherPhoneNumberValidators)
{
    auto dialog = Open(3);
    QLineEdit* agent = Edit(*dialog, "_AgentLoginLineEdit");
    // Seventeen characters are typed and sixteen stay: the final 7 is dropped. Typing key by key
    // goes through the same input checks as a user's keyboard.
    QTest::keyClicks(agent, "12345678901234567");
    EXPECT_EQ(agent->text(), "1234567890123456");

    // The validator is asked directly. An unfinished input and an invalid one both count as not
    // acceptable, which is why the empty text is listed with "++1": one leading plus is allowed,
    // two are not.
    const QValidator* number = Edit(*dialog, "_TelecommuteNumberEdit")->validator();
    ASSERT_NE(number, nullptr);
    for (const auto& [text, acceptable] : std::vector<std::pair<QString, bool>>{
             {"+1(555)-12,3", true}, {"5551234#*", true}, {"++1", false}, {"", false}}) {
        // validate() takes its text by reference and may alter it, so it gets a copy.
        QString input = text;
        int position = 0;
        EXPECT_EQ(number->validate(input, position) == QValidator::Acceptable, acceptable) << text.toStdString();
    }
}

TEST_F(LoginDialogTest, SignInAllRefusesMissingInputAndServerList)
{
    struct Case {
        const char* stationId;
        const char* servers;
        const char* message;
    };
    const char* const server =
        "Please ensure that Server IP address is properly configured in the application settings.";
    // The first row has a server but no station ID. The others have an ID but no usable server: an
    // empty list, and ":5060;transport=udp", which has a port and no host and must be refused like
    // an empty one.
    for (const Case& row : {Case{"", "127.0.0.2:5060;transport=udp", "Invalid extension"}, Case{"1001", "", server},
                            Case{"1001", ":5060;transport=udp", server}}) {
        SCOPED_TRACE(row.message);
        WEQConfigurationModule::SetSettingString(kSipControllerList, row.servers);
        auto dialog = Open(3);
        dialog->setLoginWindowType(2);
        Edit(*dialog, "_StationLoginLineEdit")->setText(row.stationId);
        QSignalSpy finished(dialog.get(), &LoginDialog::loginFinished);
        QSignalSpy completed(dialog.get(), &LoginDialog::loginCompleted);
        dialog->onBtnAllSignInClicked();
        EXPECT_EQ(OpenErrorText(), row.message);
        // Neither signal may be sent, or the owner would take the refused input for a finished
        // dialog.
        EXPECT_EQ(finished.count(), 0);
        EXPECT_EQ(completed.count(), 0);
        // Nothing was stored.
        EXPECT_EQ(Setting(kStationId), "");
        // Closed within the loop so that the next row reads its own message.
        CloseErrorBoxes();
    }
}

// With a disclaimer text set, the sign-in pauses until the message is answered, and its result is
// passed on as the argument of loginFinished. Without a text the signal follows the click directly
// with 1.
TEST_F(LoginDialogTest, TheDisclaimersResultBecomesLoginFinished)
{
    WEQConfigurationModule::SetSettingString(kDisclaimer, "Calls are recorded.");
    for (const int result : {1, 0}) {
        auto dialog = Open(3);
        dialog->setLoginWindowType(2);
        Edit(*dialog, "_StationLoginLineEdit")->setText("1001");
        QSignalSpy finished(dialog.get(), &LoginDialog::loginFinished);
        dialog->onBtnAllSignInClicked();
        EXPECT_EQ(finished.count(), 0);
        // The message is open without blocking: the sign-in call has already returned, and the
        // dialog is found as a child of the window.
        auto* disclaimer = dialog->findChild<DisclaimerDialog*>();
        ASSERT_NE(disclaimer, nullptr);
        // Ends the message with a chosen result; 0 is a rejection, which its own buttons do not
        // produce.
        disclaimer->done(result);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), result);
    }
    WEQConfigurationModule::SetSettingString(kDisclaimer, "");
    auto dialog = Open(3);
    Edit(*dialog, "_StationLoginLineEdit")->setText("1001");
    QSignalSpy finished(dialog.get(), &LoginDialog::loginFinished);
    Button(*dialog, "_StationSignInBtn")->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    // The station's own button narrows the window type to 3, whatever it was before.
    EXPECT_EQ(dialog->windowType(), 3);
}

// While an attempt runs, the sign-out button has nothing to sign out of, so it must ask for the
// cancellation and not for a station sign-out.
TEST_F(LoginDialogTest, SignOutDuringAnAttemptCancelsAndTheSignOutReloadsPasswords)
{
    store.get()->writePassword(SecurityStorageModule::Station, "stored-secret");
    auto dialog = Open(3);
    QSignalSpy cancel(dialog.get(), &LoginDialog::cancelStationLoginClicked);
    QSignalSpy signOut(dialog.get(), &LoginDialog::doSignOutStation);
    // The argument counts from zero and the text from one, so 2 reads "attempt 3".
    dialog->startStationLoginAttempt(2);
    EXPECT_EQ(StatusText(*dialog, "m_pStationLoginStatusLabel"), "Signing in station (attempt 3) - signing in");
    // Differs from the stored password, so the reload after the sign-out becomes visible.
    Edit(*dialog, "_StationPasswordLineEdit")->setText("typed");
    Button(*dialog, "_StationSignOutBtn")->click();
    EXPECT_EQ(StatusText(*dialog, "m_pStationLoginStatusLabel"), "Closing pending sessions - signing out");
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(signOut.count(), 0);
    dialog->completeStationLogout(true);
    EXPECT_EQ(StatusText(*dialog, "m_pStationLoginStatusLabel"), "Offline");
    EXPECT_EQ(Edit(*dialog, "_StationPasswordLineEdit")->text(), "stored-secret");
}

TEST_F(LoginDialogTest, AgentStatesAndTheH323Continuation)
{
    auto dialog = Open(3);
    // States 1 and 4 both read "Signed in", and -1 reads "Offline".
    dialog->setAgentState(1);
    EXPECT_EQ(StatusText(*dialog, "m_pAgentLoginStatusLabel"), "Signed in");
    dialog->setAgentState(4);
    EXPECT_EQ(StatusText(*dialog, "m_pAgentLoginStatusLabel"), "Signed in");
    dialog->setAgentState(-1);
    EXPECT_EQ(StatusText(*dialog, "m_pAgentLoginStatusLabel"), "Offline");

    // Held to the end of the test, so both passes run under H.323 signalling.
    const TestConfig::ScopedParameter h323Signaling(kSignaling, 1);
    for (const bool autoAgent : {false, true}) {
        SCOPED_TRACE(autoAgent ? "automatic agent sign-in" : "Sign In All");
        auto h323 = Open(3);
        Edit(*h323, "_StationLoginLineEdit")->setText("1001");
        Edit(*h323, "_AgentLoginLineEdit")->setText("agent-1");
        Find<QCheckBox>(*h323, Name("_AgentAutoLoginCheckBox"))->setChecked(autoAgent);
        LoginDialogTesting::SetAgentRegisterType(*h323, 1);
        h323->setLoginWindowType(2);
        h323->onBtnAllSignInClicked();
        // Sign In All has to be under way when the station's result arrives, as the continuation
        // to the agent depends on it.
        ASSERT_TRUE(LoginDialogTesting::SignInAllInProgress(*h323));
        h323->startStationLoginAttempt(0);
        // An output parameter. It starts as false, so a true afterwards was set by the dialog.
        bool startAgent = false;
        h323->completeStationLogin(0, false, startAgent);
        EXPECT_EQ(StatusText(*h323, "m_pStationLoginStatusLabel"), "Signed in");
        // With the automatic box off, the dialog tells its owner to start the agent now and the
        // agent's status stays "Offline". With it on, startAgent remains false and the agent waits
        // for the features first.
        EXPECT_EQ(startAgent, !autoAgent);
        EXPECT_EQ(StatusText(*h323, "m_pAgentLoginStatusLabel"),
                  autoAgent ? "Waiting for features - offline" : "Offline");
    }
}

// The dialog goes once the sign-in is done: after the agent's, or after the
// station's when no agent is to follow (no agent ID, no automatic agent
// sign-in), under SIP and H.323 alike; a recovery leaves it where it is.
TEST_F(LoginDialogTest, ASignedInStationWithNoAgentToFollowHidesTheDialog)
{
    // Signalling 2 is SIP and 1 is H.323. Of the four rows without an agent ID, two hide the
    // dialog; the automatic agent sign-in and the recovery each keep it open on their own.
    const struct {
        int signaling;
        const char* agentId;
        bool autoAgent;
        bool recovery;
        bool hidden;
    } cases[] = {{2, "", false, false, true},         {1, "", false, false, true}, {2, "agent-1", false, false, false},
                 {1, "agent-1", false, false, false}, {2, "", true, false, false}, {2, "", false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signaling " << c.signaling << ", agent '" << c.agentId << "'"
                                        << (c.autoAgent ? " automatic" : "") << (c.recovery ? " recovery" : ""));
        const TestConfig::ScopedParameter signaling(kSignaling, c.signaling);
        auto dialog = Open(3);
        Edit(*dialog, "_StationLoginLineEdit")->setText("1001");
        Edit(*dialog, "_AgentLoginLineEdit")->setText(c.agentId);
        Find<QCheckBox>(*dialog, Name("_AgentAutoLoginCheckBox"))->setChecked(c.autoAgent);
        // A window that was not shown reports isHidden() as true, so without this call the rows
        // expecting a hidden dialog would prove nothing.
        dialog->show();
        dialog->startStationLoginAttempt(0);
        bool startAgent = false;
        dialog->completeStationLogin(0, c.recovery, startAgent);
        EXPECT_EQ(StatusText(*dialog, "m_pStationLoginStatusLabel"), "Signed in");
        EXPECT_EQ(dialog->isHidden(), c.hidden);
    }
}

TEST_F(LoginDialogTest, DeskPhoneUnderSipUsesTheFirstTwoServersOverTls)
{
    WEQConfigurationModule::SetSettingString(kSipControllerList, "10.0.0.1:5060;transport=udp,"
                                                                 "10.0.0.2:5060;transport=tcp,"
                                                                 "10.0.0.3:5060;transport=udp");
    WEQConfigurationModule::SetSettingString(kSipDomain, "example.org");
    // Starts from a transport other than the expected 2, so the change has to come from the choice
    // of mode.
    WEQConfigurationModule::SetSetting(kSipTransport, static_cast<int32_t>(0));
    const TestConfig::ScopedParameter sipSignaling(kSignaling, 2);
    auto dialog = Open(3);
    dialog->setLoginWindowType(2);
    QSignalSpy modes(dialog.get(), &LoginDialog::loginModeChanged);
    // The spy is attached just before this choice, so the count of one covers nothing but it. The
    // entry at index 1 stands for login mode 2, which is both stored and signalled.
    Find<QComboBox>(*dialog, Name("_LoginModeComboBox"))->setCurrentIndex(1);
    EXPECT_EQ(Setting(kSipControllerList), "10.0.0.1:5061;transport=TLS,10.0.0.2:5061;transport=TLS");
    // The domain must come through the rewriting of the servers untouched.
    EXPECT_EQ(Setting(kSipDomain), "example.org");
    EXPECT_EQ(Setting(kSipTransport), "2");
    EXPECT_EQ(Setting(kLoginMode), "2");
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).toInt(), 2);
}

// Spaces may be a real part of the station password, so it is kept exactly. The IDs and the agent
// password lose their outer spaces, while inner ones stay.
TEST_F(LoginDialogTest, SavedInputIsTrimmedExceptTheStationPassword)
{
    auto dialog = Open(3);
    Edit(*dialog, "_StationLoginLineEdit")->setText(" 1001 ");
    // Both passwords contain "kestrel" and neither ID does, so one search through the stored
    // settings below would find either password in clear.
    Edit(*dialog, "_StationPasswordLineEdit")->setText(" station kestrel ");
    Edit(*dialog, "_AgentLoginLineEdit")->setText(" agent-1 ");
    Edit(*dialog, "_AgentPasswordLineEdit")->setText(" agent kestrel ");
    dialog->setLoginWindowType(2);
    dialog->saveInput();
    EXPECT_EQ(Setting(kStationId), "1001");
    EXPECT_EQ(Setting(kAgentId), "agent-1");
    EXPECT_EQ(store.Password(SecurityStorageModule::Station), " station kestrel ");
    EXPECT_EQ(store.Password(SecurityStorageModule::Agent), "agent kestrel");
    // No password reached a stored setting in clear.
    for (const int32_t id : {741, 732})
        EXPECT_FALSE(Setting(id).contains("kestrel"));
}

TEST_F(LoginDialogTest, TheBoxesReadAndWriteTheirSettings)
{
    // The two save boxes start with opposite values, so boxes wired to each other's setting would
    // be noticed.
    WEQConfigurationModule::SetSettingString(kSaveStationPassword, "0");
    WEQConfigurationModule::SetSettingString(kSaveAgentPassword, "1");
    WEQConfigurationModule::SetSettingString(kAutoAgent, "1");
    // An empty string counts as no value and makes the box take its default of on.
    WEQConfigurationModule::SetSettingString(817, "");
    auto dialog = Open(3);
    auto* saveStation = Find<QCheckBox>(*dialog, Name("_StationSavePasswordCheckBox"));
    EXPECT_FALSE(saveStation->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*dialog, Name("_AgentSavePasswordCheckBox"))->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*dialog, Name("_AgentAutoLoginCheckBox"))->isChecked());
    // The device-services box had no value of its own: on, and written back.
    EXPECT_EQ(Setting(817), "1");
    // A click reaches the setting at once; saveInput() is not needed for the boxes.
    saveStation->click();
    EXPECT_EQ(Setting(kSaveStationPassword), "1");
    Find<QCheckBox>(*dialog, Name("_AgentAutoLoginCheckBox"))->click();
    EXPECT_EQ(Setting(kAutoAgent), "0");
    EXPECT_EQ(StatusText(*dialog, "m_pAgentLoginStatusLabel"), "Offline");
}

// The locked-down interface (696) takes the agent's sign-in away: its
// automatic sign-in box is hidden and never enabled.
TEST_F(LoginDialogTest, TheLockedDownInterfaceDisablesTheAgentAutomaticSignIn)
{
    for (const bool lockedDown : {false, true}) {
        SCOPED_TRACE(lockedDown);
        // The parameter has to be set before the dialog is opened. The pass with 0 shows that the
        // box is enabled and present otherwise.
        TestConfig::ScopedParameter locked(696, Utils::CStringW(lockedDown ? L"1" : L"0"));
        auto dialog = Open(3);
        dialog->setLoginWindowType(2);
        auto* box = Find<QCheckBox>(*dialog, Name("_AgentAutoLoginCheckBox"));
        EXPECT_EQ(box->isEnabled(), !lockedDown);
        EXPECT_EQ(box->isHidden(), lockedDown);
    }
}

// Under type 1 the stored IDs and passwords are put into the fields when the controls are updated.
// Setting 724 turns this off for the agent; the station is filled in either way.
TEST_F(LoginDialogTest, SingleSignOnFillsTheIdsAndPasswordsWithoutLoggingThem)
{
    const char* const secret = "sso-agent-secret";
    store.get()->writePassword(SecurityStorageModule::Agent, secret);
    store.get()->writePassword(SecurityStorageModule::Station, "sso-station-secret");
    WEQConfigurationModule::SetSettingString(kAgentId, "agent-9");
    WEQConfigurationModule::SetSettingString(kStationId, "3003");
    // Remembers the log's length, so the search below covers just what this test caused.
    const size_t logStart = AppLogFolder::Text().size();
    for (const auto& [fillOff, expectedAgent] :
         std::vector<std::pair<const char*, QString>>{{"1", "agent-9"}, {"0", "agent-9"}}) {
        WEQConfigurationModule::SetSettingString(724, fillOff);
        auto dialog = Open(1);
        // Typed text lets the two cases be told apart: it survives with 724 at "1" and is replaced
        // by the stored values at "0".
        Edit(*dialog, "_AgentLoginLineEdit")->setText("typed");
        Edit(*dialog, "_AgentPasswordLineEdit")->setText("typed");
        dialog->updateControlsState(false);
        const bool fills = std::string(fillOff) == "0";
        EXPECT_EQ(Edit(*dialog, "_AgentLoginLineEdit")->text(), fills ? expectedAgent : "typed");
        EXPECT_EQ(Edit(*dialog, "_AgentPasswordLineEdit")->text(), fills ? QString(secret) : "typed");
        EXPECT_EQ(Edit(*dialog, "_StationLoginLineEdit")->text(), "3003");
        EXPECT_EQ(Edit(*dialog, "_StationPasswordLineEdit")->text(), "sso-station-secret");
    }
    // Empties the setting again after the loop, so the "0" of the last pass does not stay behind.
    WEQConfigurationModule::SetSettingString(724, "");
    const std::string log = AppLogFolder::Text().substr(logStart);
    // The ID must be found in the log. This shows that the filling was logged and that the right
    // part is being searched; otherwise the two checks for the passwords would also pass on an
    // empty log.
    EXPECT_NE(log.find("agent-9"), std::string::npos);
    EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_EQ(log.find("sso-station-secret"), std::string::npos);
}

TEST_F(LoginDialogTest, AStoredPasswordHashShowsSixBullets)
{
    WEQConfigurationModule::SetSettingString(kStationId, "1001");
    // The number of bullets is fixed: a hash of sixteen characters still shows six, so the field
    // tells that a password exists and nothing about it. Without a hash the placeholder is empty.
    for (const auto& [hash, placeholder] :
         std::vector<std::pair<QString, QString>>{{"0123456789abcdef", QString(6, QChar(0x2022))}, {"", ""}}) {
        WEQConfigurationModule::SetSettingString(kSipPasswordHa1, hash);
        auto dialog = Open(3);
        EXPECT_EQ(Edit(*dialog, "_StationPasswordLineEdit")->placeholderText(), placeholder);
    }
}

TEST_F(LoginDialogTest, ClearedCredentialsEmptyThePasswordsAndReloadTheIds)
{
    auto dialog = Open(3);
    // Changed after the dialog has read its settings, so the new IDs can get into the fields just
    // by the reload.
    WEQConfigurationModule::SetSettingString(kStationId, "2002");
    WEQConfigurationModule::SetSettingString(kAgentId, "agent-2");
    for (const char* suffix :
         {"_StationPasswordLineEdit", "_AgentPasswordLineEdit", "_KORPPasswordLineEdit", "_BREXNPasswordLineEdit"})
        Edit(*dialog, suffix)->setText("secret");
    // Passwords are emptied in all four sections, whereas the IDs are read again from the settings
    // and not simply cleared.
    dialog->onCredentialsCleared();
    for (const char* suffix :
         {"_StationPasswordLineEdit", "_AgentPasswordLineEdit", "_KORPPasswordLineEdit", "_BREXNPasswordLineEdit"})
        EXPECT_EQ(Edit(*dialog, suffix)->text(), "") << suffix;
    EXPECT_EQ(Edit(*dialog, "_StationLoginLineEdit")->text(), "2002");
    EXPECT_EQ(Edit(*dialog, "_AgentLoginLineEdit")->text(), "agent-2");
}

// A server notice shown or taken away while the window is open sizes the
// window to it at once (its layout had kept the sections' former height).
TEST_F(LoginDialogTest, AServerNoticeSizesTheOpenWindowToIt)
{
    auto dialog = Open(3);
    dialog->show();
    // The height is taken as the reference once the window is on the display and its layout has
    // settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 5000));
    const int plain = dialog->height();
    // Close to the screen's limit the window may have no room to grow, and the comparison would
    // say nothing. With 1000 pixels available the test is skipped from 900 on.
    if (plain >= dialog->screen()->availableSize().height() * 9 / 10)
        GTEST_SKIP() << "the window is as tall as the screen lets it be";
    dialog->setServerNotice(QStringLiteral("The server changed."));
    const int noticed = dialog->height();
    EXPECT_GT(noticed, plain);
    dialog->setServerNotice(QString());
    // Taking the notice away must give back exactly the first height, and showing it again the
    // same larger one, so repeated notices cannot make the window creep.
    EXPECT_EQ(dialog->height(), plain);
    dialog->setServerNotice(QStringLiteral("The server changed."));
    EXPECT_EQ(dialog->height(), noticed);
}

// The window takes its size before it is mapped: resized once on the
// display, it would be seen at one size and then at the other, and the
// display's late report of the first size would shrink it back for a
// while.
TEST_F(LoginDialogTest, TheWindowIsMappedAtTheSizeItKeeps)
{
    for (const int type : {2, 3, 4}) {
        SCOPED_TRACE(type);
        auto dialog = Open(type);
        dialog->show();
        // Read before the event loop runs again, so it is the size the window was mapped with.
        const QSize mapped = dialog->size();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 5000));
        // Delivers layout requests still in the queue, which is where a late second resize would
        // come from.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(dialog->height(), mapped.height());
        // The display reports its geometry asynchronously, so the check waits for the report to
        // agree instead of reading it once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->windowHandle()->geometry().size() == mapped; }, 5000))
            << dialog->windowHandle()->geometry().height() << " high on the display";
    }
}

// Covers each sign-in layout as a picture: a fixed title, a width in line with the minimum of 655,
// and section numbers that start at 1 for type 3 alone, where no server section comes first.
TEST_F(LoginDialogTest, ScreenshotsOfTheSignInTypes)
{
    for (const int type : {2, 3, 4}) {
        SCOPED_TRACE(type);
        auto dialog = Open(type);
        const QImage shot = QeltoTest::TakeScreenshot(*dialog, QString("login-dialog-type-%1").arg(type));
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(655, 200), true), "");
        EXPECT_EQ(QeltoTest::LayoutFaults(*dialog, shot), "");
        EXPECT_EQ(dialog->windowTitle(), "Qelto Agent Sign In");
        EXPECT_NE(QeltoTest::FindWidgetWithText(*dialog, "Sign In All"), nullptr);
        EXPECT_NE(QeltoTest::FindWidgetWithText(*dialog, type == 3 ? "1. Station" : "2. Station"), nullptr);
        // Hidden before the next type opens, so two sign-in windows are not on the display
        // together.
        dialog->hide();
    }
}

TEST_F(LoginDialogTest, ScreenshotsOfTheColouredStatusTexts)
{
    // A failed station sign-in (red), and a device-services sign-out that
    // waits for the signed-in station (blue).
    auto failed = Open(3);
    bool startAgent = false;
    // Reporting a failure is enough to colour the status; no attempt has to be started first. The
    // startAgent variable is there because the call needs an output parameter, and its value is
    // not used here.
    failed->completeStationLogin(1, false, startAgent);
    QImage shot = QeltoTest::TakeScreenshot(*failed, "login-dialog-failed");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*failed, "Previous sign in attempt failed - offline"), nullptr);
    EXPECT_EQ(QeltoTest::LayoutFaults(*failed, shot), "");
    failed->hide();

    auto waiting = Open(4);
    // The station has to be signed in before the forced sign-out, since the waiting text belongs
    // to that combination.
    waiting->completeStationLogin(0, false, startAgent);
    waiting->startKORPForcedLogout();
    shot = QeltoTest::TakeScreenshot(*waiting, "login-dialog-waiting");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*waiting, "Waiting for station sign out - signing out"), nullptr);
    EXPECT_EQ(QeltoTest::LayoutFaults(*waiting, shot), "");
}

} // namespace

