// The full-window manager's device-services and control-manager sign-in,
// driven by the hub's signals carrying the clients' result codes.
#include "agent/ui/managers/tests/RecordingManagerTesting.h"

#include "agent/ui/callviews/ContactListDlg.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QSignalSpy>

namespace {

using ControlTest::Call;
using ControlTest::Calls;
using UIManagerTesting::MessageRequest;
using UIManagerTesting::RecordingManagerTest;

constexpr int32_t kAutoSignIn = 836;
constexpr int32_t kTrustKorpCertificate = 816;
constexpr int32_t kTrustBrexnCertificate = 803;
constexpr int32_t kSignInType = 743;

bool Flag(int32_t id)
{
    bool value = false;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

bool Contains(const Calls& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

using ConfigServerTest = RecordingManagerTest;

TEST_F(ConfigServerTest, DeviceServicesFailuresShowTheirTextAndGoBackToTheirStep)
{
    struct Case {
        int code;
        const char* address; // step 1's text: an e-mail or a server address
        bool autoSignIn;
        const char* text;
        int step; // 0: the dialog stays on step 3
    };
    const Case cases[] = {
        {2, "agent@example.test", false,
         "Data downloaded from KORP are invalid. Please contact system administrator.", 0},
        {3, "agent@example.test", false,
         "The selected KORP URL is unreachable. Please select another option or contact system administrator.", 0},
        {7, "agent@example.test", false,
         "Device Services sign in failed. The SSL certificate is not trusted by your computer's operating system. "
         "Please contact system administrator.",
         1},
        {10, "https://korp.test/", false, "Device Services Sign in failed. Access token is invalid.", 1},
        {10, "agent@example.test", false, "Device Services Sign in failed. Access token is invalid.", 2},
        {12, "agent@example.test", false,
         "Device Services Sign in failed. The Host name is not received from DNS for selected service, unable to "
         "continue. \nPlease try another service or contact system administrator.",
         2},
        {13, "https://korp.test/", false,
         "Device Services Sign in failed. Service is unavailable. \nPlease try another service or contact system "
         "administrator.",
         1},
        {13, "agent@example.test", false,
         "Device Services Sign in failed. Service is unavailable. \nPlease try another service or contact system "
         "administrator.",
         2},
        {13, "agent@example.test", true,
         "Device Services Sign in failed. Service is unavailable. \nPlease try another service or contact system "
         "administrator.",
         1},
        {9, "agent@example.test", true,
         "Device Services Sign in failed. Request timed out. Please try again later. \n In case error appears again, "
         "please check the network connection or contact system administrator.",
         1},
        {42, "agent@example.test", false, "Device Services sign in failed. Please verify your settings.", 1},
    };
    auto& made = MakeRecording();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ", " << c.address << ", auto " << c.autoSignIn);
        Set(kAutoSignIn, c.autoSignIn);
        made.Dialog()->setKORPLoginStep(3);
        TypeKorpAddress(c.address);
        made.Clear();
        hub->raiseKORPLoginCompleted(c.code);
        EXPECT_EQ(made.trays, QStringList{c.text});
        EXPECT_EQ(made.Dialog()->korpLoginStep(), c.step ? c.step : 3);
    }
}

TEST_F(ConfigServerTest, InvalidCredentialsAreShownOnlyAfterTheSignInButton)
{
    auto& made = MakeRecording();
    made.Dialog()->setKORPInteractiveSignIn(false);
    hub->raiseKORPLoginCompleted(4);
    EXPECT_TRUE(made.trays.isEmpty());

    made.Dialog()->setKORPInteractiveSignIn(true);
    hub->raiseKORPLoginCompleted(4);
    EXPECT_EQ(made.trays, QStringList{"Device Services Sign in failed. Invalid credentials."});
    EXPECT_FALSE(made.Dialog()->isKORPInteractiveSignIn());
}

TEST_F(ConfigServerTest, SingleSignOnUnavailableOnlyLogs)
{
    auto& made = MakeRecording();
    made.Dialog()->setKORPLoginStep(5);
    const size_t from = AppLogFolder::Text().size();
    hub->raiseKORPLoginCompleted(5);
    EXPECT_TRUE(made.trays.isEmpty());
    EXPECT_TRUE(made.requests.empty());
    EXPECT_EQ(made.Dialog()->korpLoginStep(), 5);
    EXPECT_NE(AppLogFolder::Text().find("SAML Authentication Unavailable. Switching to the Basic Sign In.", from),
              std::string::npos);
}

TEST_F(ConfigServerTest, UntrustedCertificateEndsTheSignInUnlessTheAdministratorAllowsIt)
{
    Set(kTrustKorpCertificate, false);
    auto& made = MakeRecording();
    made.Dialog()->setKORPLoginStep(3);
    hub->raiseKORPLoginCompleted(6);
    EXPECT_EQ(made.trays, QStringList{"Device Services sign in failed. The SSL certificate is not trusted by your "
                                      "computer's operating system. Please contact system administrator."});
    EXPECT_EQ(made.Dialog()->korpLoginStep(), 1);
    EXPECT_FALSE(Contains(clients.korp.calls, "ContinueKORPLogin"));

    Set(kTrustKorpCertificate, true);
    made.Clear();
    hub->raiseKORPLoginCompleted(6);
    EXPECT_TRUE(made.trays.isEmpty());
    EXPECT_EQ(clients.korp.calls, (Calls{Call("SetIgnoreSslErrors", {"1"}), "ContinueKORPLogin"}));
}

TEST_F(ConfigServerTest, AlwaysTrustsTheShownCertificateAndLeavesTheCheckOn)
{
    Set(kTrustKorpCertificate, false);
    auto& made = MakeRecording();
    made.onDisableSSLConnectKORPUserChoice(2);
    EXPECT_EQ(clients.korp.calls,
              (Calls{"TrustPresentedCertificate", Call("SetIgnoreSslErrors", {"1"}), "ContinueKORPLogin"}));
    EXPECT_FALSE(Flag(kTrustKorpCertificate));

    clients.korp.calls.clear();
    made.onDisableSSLConnectKORPUserChoice(1);
    EXPECT_EQ(clients.korp.calls, (Calls{Call("SetIgnoreSslErrors", {"1"}), "ContinueKORPLogin"}));

    clients.korp.calls.clear();
    made.onDisableSSLConnectKORPUserChoice(0);
    EXPECT_TRUE(clients.korp.calls.empty());
    EXPECT_EQ(made.Dialog()->korpLoginStep(), 1);
}

TEST_F(ConfigServerTest, DnsSdResults)
{
    auto& made = MakeRecording();
    hub->raiseKORPDNSDSQueryCompleted(1, {"emea._korp._tcp.example.test"});
    EXPECT_TRUE(made.trays.isEmpty());
    EXPECT_EQ(made.Dialog()->korpLoginStep(), 2);
    const std::pair<int, const char*> failures[] = {
        {2, "KORP servers lookup using DNS failed. Empty user input. \nTry to enter URL or e-mail again."},
        {8, "KORP servers lookup using DNS failed due to critical DNS lib error. \nTry to use direct URL of KORP "
            "server or restart the application."},
        {3, "No KORP servers found for the entered e-mail address.\nPlease check if the e-mail is correct or contact "
            "system administrator."},
    };
    for (const auto& [result, text] : failures) {
        made.Clear();
        hub->raiseKORPDNSDSQueryCompleted(result, {});
        EXPECT_EQ(made.trays, QStringList{text}) << result;
        EXPECT_EQ(made.Dialog()->korpLoginStep(), 1) << result;
    }
}

TEST_F(ConfigServerTest, ExpiringTokenAsksWithTheSecondsLeftAndASuccessfulRefreshClosesTheQuestion)
{
    auto& made = MakeRecording();
    hub->raiseTokenRefreshFailed(3, "expiring", 120);
    ASSERT_EQ(made.requests.size(), 1u);
    const MessageRequest& question = made.requests.front();
    EXPECT_EQ(question.caption, "Your Device Services session has expired, the application will sign out in 120 "
                                "seconds or you can re-sign in now. Do you want to re-sign in now?");
    EXPECT_EQ(question.type, 9);
    EXPECT_EQ(question.accept, "1onKORPForceLogout()");
    EXPECT_EQ(question.reject, "");
    EXPECT_EQ(question.yesDelay, 120);
    EXPECT_TRUE(question.useType);

    // The open question of that kind goes; another kind of box stays.
    auto* expired = new CCustomQuestionMessageBox(9, Window(), 120);
    auto* other = new CCustomQuestionMessageBox(2, Window());
    expired->show();
    other->show();
    QSignalSpy rejected(expired, &QDialog::rejected);
    hub->raiseTokenRefreshSucceed();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_TRUE(other->isVisible());
    delete other;
}

TEST_F(ConfigServerTest, LostTokenSignsOutOfDeviceServicesAndOtherErrorsOnlyLog)
{
    auto& made = MakeRecording();
    layer->m_stationState = 0;
    for (int error : {1, 2}) {
        made.Clear();
        clients.korp.calls.clear();
        made.Dialog()->setKORPLoginStep(4);
        hub->raiseTokenRefreshFailed(error, "revoked", 0);
        EXPECT_EQ(made.trays, QStringList{"Device Services Token refresh failed.\nYour client is no longer connected to "
                                          "Device Services, please re-sign in"})
            << error;
        EXPECT_EQ(clients.korp.calls, Calls{"CompleteKORPLogout"}) << error;
        EXPECT_EQ(made.Dialog()->korpLoginStep(), 1) << error;
    }
    made.Clear();
    clients.korp.calls.clear();
    const size_t from = AppLogFolder::Text().size();
    hub->raiseTokenRefreshFailed(7, "odd", 0);
    EXPECT_TRUE(made.trays.isEmpty());
    EXPECT_TRUE(made.requests.empty());
    EXPECT_TRUE(clients.korp.calls.empty());
    EXPECT_NE(AppLogFolder::Text().find("Unknown error: 7", from), std::string::npos);
}

TEST_F(ConfigServerTest, ForcedSignOutWithAStationSignedInTellsTheUser)
{
    auto& made = MakeRecording();
    layer->m_stationState = 1;
    hub->raiseDoKORPLogout();
    EXPECT_EQ(made.trays, QStringList{"The station and agent were logged out because of Device Services session "
                                      "ended. Please re-sign in to Device Services"});
    EXPECT_TRUE(made.Dialog()->isKORPLogoutPending());
    EXPECT_FALSE(Contains(clients.korp.calls, "CompleteKORPLogout"));
}

TEST_F(ConfigServerTest, ControlManagerInvalidDataAsksForTheLocalConfigurationForATypedSignIn)
{
    auto& made = MakeRecording(2);
    Set(kSignInType, 2);
    for (int code : {2, 101}) {
        made.Clear();
        hub->raiseBREXNLoginCompleted(code);
        ASSERT_EQ(made.requests.size(), 1u) << code;
        EXPECT_EQ(made.requests[0].caption, "Data downloaded from Qelto Control Manager is invalid. Please contact "
                                            "system administrator.\nDo you want to use local configuration?");
        EXPECT_EQ(made.requests[0].accept, "1onDisableBrexnLoginFinished(int)");
        EXPECT_TRUE(made.trays.isEmpty());
    }
    // Yes: the local configuration, announced to the configuration's
    // observers.
    QSignalSpy announced(hub, &WEQAUserInterfaceController::UpdateUIonConfigChange);
    made.onDisableBrexnLoginFinished(1);
    EXPECT_EQ(AdaptorTesting::Setting(kSignInType), 3);
    EXPECT_EQ(announced.count(), 1);

    Set(kSignInType, 0);
    made.Clear();
    hub->raiseBREXNLoginCompleted(2);
    EXPECT_TRUE(made.requests.empty());
    EXPECT_EQ(made.trays,
              QStringList{"Data downloaded from Qelto Control Manager is invalid. Please contact system administrator."});
}

TEST_F(ConfigServerTest, ControlManagerFailuresByCodeAndSignInType)
{
    struct Case {
        int code;
        int signInType;
        QStringList trays;
        const char* box; // the error box's text, or null
    };
    const QString verify = "Control Manager Sign in failed. Please verify your settings or contact system administrator.";
    const char* const failedBox = "Control Manager sign in failed.  Please verify your settings.";
    const Case cases[] = {
        {202, 2, {}, failedBox},
        {202, 0, {verify}, nullptr},
        {203, 2, {"Control Manager Sign in failed. Invalid credentials."}, failedBox},
        {203, 0, {"Control Manager Sign in failed. Invalid credentials."}, nullptr},
        {204, 2, {"Control Manager Sign in attempt using Single Sign On failed"}, nullptr},
        {206, 0, {"Control Manager Sign in attempt using Single Sign On failed"}, nullptr},
        {7, 0, {verify}, nullptr},
    };
    auto& made = MakeRecording(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ", type " << c.signInType);
        Set(kSignInType, c.signInType);
        made.Clear();
        hub->raiseBREXNLoginCompleted(c.code);
        EXPECT_EQ(made.trays, c.trays);
        ASSERT_EQ(made.requests.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(made.requests[0].kind, "error");
            EXPECT_EQ(made.requests[0].caption, c.box);
        }
    }
}

TEST_F(ConfigServerTest, UntrustedControlManagerCertificateContinuesSilentlyWithTheAdministratorsSetting)
{
    auto& made = MakeRecording(2);
    Set(kSignInType, 2);
    Set(kTrustBrexnCertificate, true);
    hub->raiseBREXNLoginCompleted(201);
    EXPECT_TRUE(made.trays.isEmpty());
    EXPECT_TRUE(made.requests.empty());
    EXPECT_EQ(clients.brexnCalls, (Calls{"MakeIgnoredSSLError", "DownloadConfiguration"}));

    // "Always" trusts the shown certificate; the setting stays as it was.
    Set(kTrustBrexnCertificate, false);
    clients.brexnCalls.clear();
    made.onDisableSSLConnectBrexnUserChoice(2);
    EXPECT_EQ(clients.brexnCalls, (Calls{"TrustPresentedCertificate", "MakeIgnoredSSLError", "DownloadConfiguration"}));
    EXPECT_FALSE(Flag(kTrustBrexnCertificate));
    // "No" is the refused certificate's general failure.
    made.onDisableSSLConnectBrexnUserChoice(0);
    ASSERT_EQ(made.requests.size(), 1u);
    EXPECT_EQ(made.requests[0].caption, "Control Manager sign in failed.  Please verify your settings.");
}

TEST_F(ConfigServerTest, TwoProfilesStartTheSelectionTimerWhoseExpiryAbortsTheSignIn)
{
    auto& made = MakeRecording(2);
    hub->raisePRVProfilesDownloadFinished({"only"});
    EXPECT_EQ(made.ProfileTimer(), nullptr);

    hub->raisePRVProfilesDownloadFinished({"day", "night"});
    ASSERT_NE(made.ProfileTimer(), nullptr);
    EXPECT_TRUE(made.ProfileTimer()->isActive());
    EXPECT_EQ(made.ProfileTimer()->interval(), 120000);
    hub->raisePRVProfileConfigurationDownloadStarted();
    EXPECT_EQ(made.ProfileTimer(), nullptr);

    layer->m_stationState = 0;
    hub->raisePRVProfilesDownloadFinished({"day", "night"});
    ASSERT_NE(made.ProfileTimer(), nullptr);
    QMetaObject::invokeMethod(made.ProfileTimer(), "timeout");
    EXPECT_EQ(made.ProfileTimer(), nullptr);
    EXPECT_EQ(made.trays, QStringList{"Profile was not selected. Control Manager sign in aborted."});
    // Signed out of the control manager here and now (the sign-out's end
    // clears the pending mark), nothing uploaded, the program left running.
    EXPECT_FALSE(made.ControlManagerSignOutPending());
    EXPECT_FALSE(Contains(clients.brexnCalls, "UploadConfiguration"));
    EXPECT_EQ(CWEQAdaptor::Instance()->closeState(), 0);
}

TEST_F(ConfigServerTest, ServerSignOutConfirmations)
{
    auto& made = MakeRecording(2);
    Set(kSignInType, 3);
    const size_t from = AppLogFolder::Text().size();
    made.onOpenConfirmPrvKorpLogoutDialog();
    EXPECT_TRUE(made.requests.empty());
    EXPECT_NE(AppLogFolder::Text().find("Neither PRV nor KORP", from), std::string::npos);

    Set(kSignInType, 4);
    made.onOpenConfirmPrvKorpLogoutDialog();
    ASSERT_EQ(made.requests.size(), 1u);
    EXPECT_EQ(made.requests[0].caption, "Do you want to sign out from Device Services?");
    EXPECT_EQ(made.requests[0].accept, "1onKORPForceLogout()");
    EXPECT_EQ(made.requests[0].type, 2);

    components.extension->AddSession(1);
    made.Clear();
    made.onOpenConfirmPrvLogoutDialog();
    ASSERT_EQ(made.requests.size(), 1u);
    EXPECT_EQ(made.requests[0].kind, "error");
    EXPECT_EQ(made.requests[0].caption, "Control Manager sign out failed. Make sure you do not have any active calls "
                                        "before exiting");
}

TEST_F(ConfigServerTest, NoSecretReachesTheLog)
{
    auto& made = MakeRecording();
    const size_t from = AppLogFolder::Text().size();
    const QString code = "AUTHCODE-7f3a9c";
    made.onKORPOAuthCallbackReceived("http://127.0.0.1:4711/callback?code=" + code + "&state=s");
    hub->raiseTokenRefreshFailed(3, "expiring", 60);
    made.onKORPSignInFailure();
    const std::string log = AppLogFolder::Text().substr(from);
    EXPECT_EQ(log.find(code.toStdString()), std::string::npos);
    EXPECT_EQ(log.find("callback?code"), std::string::npos);
    EXPECT_EQ(clients.korp.calls.front(), "onOAuthCallbackReceived");
    EXPECT_EQ(made.Dialog()->korpLoginStep(), 4);
}

// The restart flag cannot be taken back within the process: the test runs
// in a process of its own.
TEST_F(ConfigServerTest, SignInWithAChangedRestartSettingAsksToRestart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto& made = MakeRecording(2);
            WEQConfigurationModule::SetRestartRequired();
            hub->raiseBREXNLoginCompleted(0);
            const bool asked = made.requests.size() == 1 && made.requests[0].type == 4 &&
                               made.requests[0].accept == "1onQuit()" &&
                               made.requests[0].reject == "1onConfSrvLoginContiniue()" &&
                               made.requests[0].caption ==
                                   "To apply parameters the application should be restarted. \n Do you want to "
                                   "close the application?";
            std::_Exit(asked ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A successful control-manager sign-in keeps directory rows from change.
TEST_F(ConfigServerTest, AControlManagerSignInKeepsDirectoryRowsFromChange)
{
    MakeRecording(2);
    auto* contacts = Find<ContactListDlg>("ContactListDialog");
    ASSERT_NE(contacts, nullptr);
    ASSERT_TRUE(contacts->remoteContactsEditable());
    hub->raiseBREXNLoginCompleted(0);
    EXPECT_FALSE(contacts->remoteContactsEditable());
}

} // namespace
