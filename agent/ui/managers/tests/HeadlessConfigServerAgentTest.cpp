// The tray-only manager's device-services, control-manager and agent
// handling where it differs from the full-window manager's: its texts, its
// certificate question, its tray entries and its tray icon pairs.
#include "agent/bridge/application/tests/ConfigServerDoubles.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/tests/TrayOnlyTesting.h"
#include "agent/widgets/CustomMessageBox.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "testing/AppLogFolder.h"

#include <QApplication>
#include <algorithm>

namespace {

using ControlTest::Call;
using ControlTest::Calls;

constexpr int32_t kTrayTrustKorpCertificate = 816;
constexpr int32_t kTrayAutoSignIn = 836;

// Tray messages land in `trays` instead of being shown, so a test can compare the exact texts. The
// accessors open up inherited state that the tests need to read or set.
class RecordingHeadlessManager : public HeadlessManager {
public:
    void showTrayMessage(const QString& message) override { trays << message; }
    // Opens the dialog on first use through onOpenLoginDialog, which has to set m_pLoginDialog;
    // later calls return that same dialog.
    LoginDialog* Dialog()
    {
        if (!m_pLoginDialog)
            onOpenLoginDialog(false);
        return m_pLoginDialog;
    }
    QTimer* AgentLogoutTimer() const { return m_pAgentLogoutTimer; }
    void SetControlManagerSignOutPending(bool pending) { m_bControlManagerSignOutPending = pending; }
    bool ControlManagerSignOutPending() const { return m_bControlManagerSignOutPending; }
    QStringList trays;
};

class HeadlessFlowTest : public TrayOnlyTesting::TrayOnlyTest {
protected:
    void SetUp() override
    {
        TrayOnlyTest::SetUp();
        CWEQAdaptor::SetConfigServerClients(&clients);
    }
    // Undoes SetUp in reverse order. The adaptor is given a raw pointer to the fixture's
    // `clients`, so it is cleared while that member still exists.
    void TearDown() override
    {
        CWEQAdaptor::SetConfigServerClients(nullptr);
        TrayOnlyTest::TearDown();
    }
    // Swaps the fixture's manager for a recording one and starts it. Tests that depend on a
    // setting call Set before this, so that the value is already in place when the manager
    // initializes.
    RecordingHeadlessManager& MakeRecording()
    {
        auto made = std::make_unique<RecordingHeadlessManager>();
        // The raw pointer is taken before the move empties `made`. Ownership goes to `manager`, so
        // `recording` is valid only until `manager` is replaced or reset.
        recording = made.get();
        manager = std::move(made);
        // Drops every connection from the hub to `ui` made so far, so that none of them stays
        // active beside those of the new start-up.
        QObject::disconnect(hub, nullptr, &ui, nullptr);
        EXPECT_TRUE(hub->Initialize(manager.get()));
        manager->Initialize();
        return *recording;
    }
    // The open box of the kind, with its text.
    template <class Box>
    static Box* OpenBox()
    {
        // Searches all widgets, not only top-level ones, so a box that has a parent is found as
        // well. Hidden boxes are skipped, and null means that none of the kind is visible.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* box = qobject_cast<Box*>(widget); box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    AdaptorTesting::FakeClients clients;
    RecordingHeadlessManager* recording = nullptr;
};

TEST_F(HeadlessFlowTest, DeviceServicesFailuresUseTheTrayOnlyTexts)
{
    const std::pair<int, const char*> cases[] = {
        {2, "Data downloaded from KORP is invalid. Please contact system administrator."},
        {7, "Device Services sign in failed. Please verify your settings."},
        {9, "Device Services sign in failed. Request timed out. Pease try again later. \n In case error appears again, "
            "please check the network connection or contact system administrator."},
        {12, "Device Services sign in failed. The Host name is not received from DNS for selected service, unable to "
             "continue. \nPlease try another service or contact system administrator."},
    };
    Set(kTrayAutoSignIn, 0);
    auto& made = MakeRecording();
    for (const auto& [code, text] : cases) {
        // Cleared for each code, so the comparison with a one-element list also proves that the
        // failure raised exactly one message.
        made.trays.clear();
        hub->raiseKORPLoginCompleted(code);
        EXPECT_EQ(made.trays, QStringList{text}) << code;
    }
    made.trays.clear();
    // Dialog() makes sure a dialog exists before the interactive flag is set on it. With the flag
    // set, code 4 must report the invalid credentials and leave the dialog visible.
    made.Dialog()->setKORPInteractiveSignIn(true);
    hub->raiseKORPLoginCompleted(4);
    EXPECT_EQ(made.trays, QStringList{"Device Services sign in failed. Invalid credentials."});
    EXPECT_TRUE(made.Dialog()->isVisible());
}

TEST_F(HeadlessFlowTest, UntrustedCertificateAsksWithAlways)
{
    Set(kTrayTrustKorpCertificate, 0);
    auto& made = MakeRecording();
    made.Dialog();
    hub->raiseKORPLoginCompleted(6);
    auto* box = OpenBox<CCustomQuestionWithThreeAnswersMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "The SSL certificate is not trusted by your computer's operating system. Please contact "
                           "system administrator. If you proceed then the connection to KORP may be unsafe. \nDo "
                           "you want to proceed anyway?");
    EXPECT_TRUE(made.trays.isEmpty());
    box->close();

    // The choice goes straight to the slot, with the box already closed. Choice 2 accepts the
    // certificate and continues the sign-in, yet setting 816 still reads false afterwards, so the
    // acceptance is not stored.
    made.onDisableSSLConnectKORPUserChoice(2);
    // The continued sign-in then moves the dialog on, which the client hears of.
    ASSERT_GE(clients.korp.calls.size(), 3u);
    // Only the first three calls are compared, in order: trust, ignore SSL errors, continue. The
    // size assertion before it keeps `begin() + 3` within the list.
    EXPECT_EQ(Calls(clients.korp.calls.begin(), clients.korp.calls.begin() + 3),
              (Calls{"TrustPresentedCertificate", Call("SetIgnoreSslErrors", {"1"}), "ContinueKORPLogin"}));
    bool trusted = false;
    WEQConfigurationModule::GetSetting(kTrayTrustKorpCertificate, trusted);
    EXPECT_FALSE(trusted);
}

TEST_F(HeadlessFlowTest, ProfileListShowsTheServerSignOutEntryForTheControlManager)
{
    Set(743, 2);
    auto& made = MakeRecording();
    made.Dialog();
    // The entry exists from the start but is hidden. The arrival of the profile list shows it, and
    // the start of a profile's configuration download hides it again.
    ASSERT_NE(Entry("ActPRVLogout"), nullptr);
    EXPECT_FALSE(Entry("ActPRVLogout")->isVisible());
    hub->raisePRVProfilesDownloadFinished({"day", "night"});
    EXPECT_TRUE(Entry("ActPRVLogout")->isVisible());
    hub->raisePRVProfileConfigurationDownloadStarted();
    EXPECT_FALSE(Entry("ActPRVLogout")->isVisible());
}

// A control-manager sign-out waiting for the station's ends, once the
// station is signed out, with the local sign-out its question promises:
// nothing uploaded, the program left running.
TEST_F(HeadlessFlowTest, ControlManagerSignOutAfterTheStationSignsOutLocally)
{
    auto& made = MakeRecording();
    // The flag is set directly, so no question has to be answered first; onStationLogoutCompleted
    // then finds a sign-out waiting and must clear it.
    made.SetControlManagerSignOutPending(true);
    made.onStationLogoutCompleted(true);
    EXPECT_FALSE(made.ControlManagerSignOutPending()) << "the local sign-out completed";
    EXPECT_EQ(std::count(clients.brexnCalls.begin(), clients.brexnCalls.end(), "UploadConfiguration"), 0);
    EXPECT_EQ(CWEQAdaptor::Instance()->closeState(), 0);
}

TEST_F(HeadlessFlowTest, AgentStateSetsTheTrayIconPair)
{
    // Several states share an icon: 3, 4 and 5 all give tray-aux, while 7 and 8 look the same as
    // 2. State 4, for example, must end in `other/tray-aux.svg`.
    const std::pair<int, const char*> cases[] = {
        {1, "tray-ready"}, {2, "tray-busy"}, {3, "tray-aux"}, {4, "tray-aux"}, {5, "tray-aux"},
        {7, "tray-busy"},  {8, "tray-busy"}, {0, "tray-offline"},
    };
    auto& made = MakeRecording();
    for (const auto& [state, icon] : cases) {
        // The log keeps growing across the loop, so its size is noted first and the search starts
        // there. Without the offset, the line from an earlier state would satisfy the check.
        const size_t from = AppLogFolder::Text().size();
        hub->MainWindow_setAgentState(AgentState(state));
        EXPECT_EQ(made.trayIconPath(),
                  QStringLiteral(":/Icons/Resources/skins/default/icons/other/%1.svg").arg(icon))
            << state;
        EXPECT_NE(AppLogFolder::Text().find("Change Agent State to ", from), std::string::npos);
    }
}

TEST_F(HeadlessFlowTest, UnansweredAgentSignOutEndsAsFailed)
{
    auto& made = MakeRecording();
    SignIn(true, 1);
    made.onDoAgentLogout("-1");
    ASSERT_NE(made.AgentLogoutTimer(), nullptr);
    EXPECT_EQ(made.AgentLogoutTimer()->interval(), 20000);
    const size_t from = AppLogFolder::Text().size();
    // Fires the timer's signal by name instead of waiting 20 seconds. The connected handling runs
    // within this call, so the lines below can check its results at once.
    QMetaObject::invokeMethod(made.AgentLogoutTimer(), "timeout");
    EXPECT_EQ(made.AgentLogoutTimer(), nullptr);
    EXPECT_NE(AppLogFolder::Text().find("Agent sign out timed out", from), std::string::npos);
    // Guards the next line, since last() must not be called on an empty list.
    ASSERT_FALSE(made.trays.isEmpty());
    EXPECT_EQ(made.trays.last(), "Agent sign out failed.");
}

} // namespace
