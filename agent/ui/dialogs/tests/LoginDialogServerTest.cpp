// The sign-in window's server sections on the real widgets, driven by the
// owner's operations as the UI managers call them: the device-services
// steps (discovery, typed URLs, basic and single sign-on, failures, the
// installation's configuration address) and the control-manager sign-in,
// profiles, failures and automatic sign-in.
#include "agent/ui/dialogs/tests/LoginDialogTesting.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/dialogs/SingleSignOnWindow.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace LoginTest;

// In these tests kPreferredSso is written as an int32_t and the other five settings as strings.
constexpr int32_t kPRVUser = 783;
constexpr int32_t kAutoPRVSignIn = 809;
constexpr int32_t kKORPUser = 814;
constexpr int32_t kKORPEmailOrUrl = 818;
constexpr int32_t kPreferredSso = 820;
constexpr int32_t kKORPUrl = 835;

// Starts from an empty string, which is what a comparison sees if the call leaves the output
// parameter untouched.
QString Stored(int32_t id)
{
    QString value;
    WEQConfigurationModule::GetSettingString(id, value);
    return value;
}

// Replaces the whole settings file that stands for the machine's registry branch, then has the
// module read it again. Closing the file first puts the buffered text on disk before that read. An
// empty path leaves the entry in place with an empty value, which is how the tests take the
// address away. The ASSERT ends just this helper, not the calling test.
void SetRegistryAutoconfigPath(const QString& path)
{
    QFile file(WEQConfigurationModule::DataFolder() + "/HKEY_LOCAL_MACHINE.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("[SOFTWARE\\Qelto\\Qelto Agent]\n\"AutoconfigPath\"=\"%1\"\n").arg(path).toUtf8());
    file.close();
    WEQConfigurationModule::UpdateValuesFromRegistry();
}

// Stands in for the browser window and records what the dialog asks of it. Loading a page marks it
// shown and clearing marks it closed, so isShown() answers consistently while the dialog moves
// between its steps; goBack() is merely counted.
class FakeSingleSignOnWindow : public SingleSignOnWindow {
public:
    bool isShown() const override { return shown; }
    void clearAndClose() override
    {
        ++cleared;
        shown = false;
    }
    void loadAuthPage(const QString& url) override
    {
        loaded = url;
        shown = true;
    }
    void goBack() override { ++wentBack; }

    bool shown = false;
    int cleared = 0;
    int wentBack = 0;
    QString loaded;
};

// The dialogs get raw pointers to the store and the fake window. They are locals of the tests, so
// they are destroyed before these two members of the fixture.
class LoginDialogServerTest : public ::testing::Test {
protected:
    // Some tests call this again for each row of their table, so it has to bring every setting
    // they change back to its starting value and not rely on a new fixture.
    void SetUp() override
    {
        ResetSettings();
        using namespace WEQConfigurationModule;
        for (int32_t id : {kPRVUser, kKORPUser, kKORPEmailOrUrl, kKORPUrl})
            SetSettingString(id, "");
        SetSetting(kPreferredSso, static_cast<int32_t>(0));
        SetSettingString(kAutoPRVSignIn, "0");
    }
    // The configuration address lives in a file that outlasts the fixture, so it has to be emptied
    // here or the next dialog would open under it.
    void TearDown() override
    {
        CloseErrorBoxes();
        SetRegistryAutoconfigPath("");
    }
    // The single-sign-on window is attached before the dialog is shown. Spies are attached to the
    // returned dialog, so they do not see signals sent while it is built and shown. Since the
    // window is shown, isVisible() is meaningful in these tests.
    std::unique_ptr<LoginDialog> Open(int signInType)
    {
        auto dialog = std::make_unique<LoginDialog>(nullptr, signInType, nullptr, store.get());
        dialog->setSingleSignOnWindow(&sso);
        dialog->show();
        return dialog;
    }
    template <class T = QWidget>
    T* Widget(LoginDialog& dialog, const QString& name)
    {
        return Find<T>(dialog, name);
    }
    QLineEdit* Email(LoginDialog& dialog) { return Widget<QLineEdit>(dialog, "LoginDialog_KORPEmailLineEdit"); }
    QString KorpStatus(LoginDialog& dialog) { return StatusText(dialog, "m_pKORPLoginStatusLabel"); }
    QString PrvStatus(LoginDialog& dialog) { return StatusText(dialog, "m_pBREXNLoginStatusLabel"); }

    Store store;
    FakeSingleSignOnWindow sso;
};

// The text typed decides the path: an email address asks the owner to discover locations and stays
// at step 1, while anything taken as an address is stored and goes to step 3 (credentials) or step
// 5 (single sign-on).
TEST_F(LoginDialogServerTest, AnEmailStartsDiscoveryAndATypedAddressSkipsIt)
{
    struct Case {
        const char* typed;
        // Value of kPreferredSso: with 0 the address alone decides, while 1 and 2 both lead to
        // step 5.
        int preferred;
        bool discovery;
        int step;
        const char* storedUrl;
    };
    const Case cases[] = {
        {"  agent@example.com ", 0, true, 1, ""},
        {"https://korp.example.com/config", 0, false, 3, "https://korp.example.com/config"},
        {"korp.example.com", 0, false, 3, "korp.example.com"},
        {"https://korp.example.com/config?preferredAuth=bearer", 0, false, 5,
         "https://korp.example.com/config?preferredAuth=bearer"},
        {"https://korp.example.com/config", 1, false, 5, "https://korp.example.com/config?preferredAuth=bearer"},
        {"https://korp.example.com/config", 2, false, 5, "https://korp.example.com/config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " preferred " + std::to_string(c.preferred));
        // Each row needs the settings cleared again: the first expects an empty stored address,
        // and a leftover one would blur what the others stored themselves.
        SetUp();
        WEQConfigurationModule::SetSetting(kPreferredSso, static_cast<int32_t>(c.preferred));
        auto dialog = Open(4);
        QSignalSpy discovery(dialog.get(), &LoginDialog::KORPDNSSDQueryStarted);
        QSignalSpy finished(dialog.get(), &LoginDialog::loginFinished);
        Email(*dialog)->setText(c.typed);
        Widget<QPushButton>(*dialog, "m_pBtnKORP_Next")->click();
        EXPECT_EQ(discovery.count(), c.discovery ? 1 : 0);
        if (c.discovery && discovery.count() == 1) {
            // The signal carries the text with its surrounding spaces, whereas the setting checked
            // below holds the trimmed form.
            EXPECT_EQ(discovery.at(0).at(0).toString(), QString(c.typed));
        }
        EXPECT_EQ(dialog->korpLoginStep(), c.step);
        EXPECT_EQ(Stored(kKORPEmailOrUrl), QString(c.typed).trimmed());
        EXPECT_EQ(Stored(kKORPUrl), c.storedUrl);
        // Single sign-on goes on to the sign-in at once; basic waits for the
        // credentials.
        EXPECT_EQ(finished.count(), c.step == 5 ? 1 : 0);
        if (c.step == 5) {
            // At step 5 a second line about the authentication follows the host, so just the
            // beginning is compared.
            EXPECT_TRUE(Widget<QLabel>(*dialog, "KORPLocationLabel")->text().startsWith("Location: korp.example.com"));
        }
    }
}

// Walks the whole basic path in the order the owner drives it: discovery, choice of a location,
// its address, credentials, result, sign-out. Each stage relies on the step the previous one left,
// so the calls cannot be reordered.
TEST_F(LoginDialogServerTest, DiscoveredLocationsLeadToTheBasicSignIn)
{
    auto dialog = Open(4);
    QObject::connect(dialog.get(), &LoginDialog::getKORPDNSSDUrlFromService, dialog.get(),
                     [&dialog](const QString& location) {
                         dialog->setKORPConfigurationUrl("https://" + location.toLower() + ".example.com/korp");
                     });
    QSignalSpy steps(dialog.get(), &LoginDialog::KORPLoginStepChanged);
    Email(*dialog)->setText("agent@example.com");
    Widget<QPushButton>(*dialog, "m_pBtnKORP_Next")->click();
    dialog->startKORPDNSSDQuery();
    EXPECT_EQ(KorpStatus(*dialog), "Acquiring services...");
    // Names are cut at the first dot, put in capitals and sorted: "lon.x.y", "Ams.z", "nyc" become
    // AMS, LON, NYC. The list is handed over before the query is completed, and completion is what
    // moves the dialog to step 2.
    dialog->completeKORPDNSSDServiceList({"lon.x.y", "Ams.z", "nyc"});
    dialog->completeKORPDNSSDQuery(1);
    EXPECT_EQ(dialog->korpLoginStep(), 2);
    EXPECT_EQ(KorpStatus(*dialog), "Step 2 - select location - signing in");
    auto* locations = Widget<QComboBox>(*dialog, "LoginDialog_KORPLocationCombobox");
    ASSERT_EQ(locations->count(), 3);
    EXPECT_EQ(locations->itemText(0), "AMS");
    EXPECT_EQ(locations->itemText(1), "LON");
    EXPECT_EQ(locations->itemText(2), "NYC");
    // The description repeats the entries for screen readers, in the same order as the list.
    EXPECT_EQ(locations->accessibleDescription(), "AMS; LON; NYC");
    EXPECT_TRUE(locations->isVisible());

    // Index 1 counts in the sorted list, so it is LON although that location arrived first.
    locations->setCurrentIndex(1);
    Widget<QPushButton>(*dialog, "m_pBtnKORP_Next")->click();
    EXPECT_EQ(dialog->korpLoginStep(), 3);
    EXPECT_EQ(Stored(kKORPUrl), "https://lon.example.com/korp");
    EXPECT_EQ(Widget<QLabel>(*dialog, "KORPLocationLabel")->text(), "Location: lon.example.com");
    // A lower bound is enough: steps 2 and 3 each have to be announced, and further announcements
    // do no harm.
    EXPECT_GE(steps.count(), 2);

    // The owner signs in and reports success: the station becomes editable.
    Widget<QLineEdit>(*dialog, "LoginDialog_KORPNameLineEdit")->setText(" korp-user ");
    QSignalSpy finished(dialog.get(), &LoginDialog::loginFinished);
    // The button does not sign in by itself. It stores the trimmed name, marks the attempt as
    // interactive and emits loginFinished; the owner then reports start and end through the two
    // calls below.
    Widget<QPushButton>(*dialog, "m_pBtnKORP_SignIn")->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(dialog->isKORPInteractiveSignIn());
    EXPECT_EQ(Stored(kKORPUser), "korp-user");
    dialog->startKORPLogin(QString());
    EXPECT_EQ(KorpStatus(*dialog), "Authorization - signing in");
    EXPECT_FALSE(Widget(*dialog, "m_pBtnKORP_Previous")->isEnabled());
    // Result 0 is success. It moves to step 4, takes the single-sign-on window back once even on
    // the basic path, and opens the station's section.
    dialog->completeKORPLogin(0);
    EXPECT_EQ(dialog->korpLoginStep(), 4);
    EXPECT_EQ(KorpStatus(*dialog), "Signed in");
    EXPECT_EQ(sso.wentBack, 1);
    EXPECT_TRUE(Widget(*dialog, "m_pBtnKORP_SignOut")->isEnabled());
    EXPECT_TRUE(Widget(*dialog, "LoginDialog_StationLoginLineEdit")->isEnabled());

    // Signing out returns to step 1 but keeps the typed email, so the user can start again without
    // entering it.
    dialog->completeKORPLogout();
    EXPECT_EQ(dialog->korpLoginStep(), 1);
    EXPECT_EQ(KorpStatus(*dialog), "Step 1 - offline");
    EXPECT_EQ(Email(*dialog)->text(), "agent@example.com");
}

// Three outcomes are told apart: input refused before any attempt, an attempt that fails quietly
// because single sign-on is unavailable (result 5), and an ordinary failure (result 2).
TEST_F(LoginDialogServerTest, FailuresExceptUnavailableSingleSignOnAreReported)
{
    auto dialog = Open(4);
    Email(*dialog)->setText("https://korp.example.com/config");
    Widget<QPushButton>(*dialog, "m_pBtnKORP_Next")->click();
    ASSERT_EQ(dialog->korpLoginStep(), 3);

    // No user name under the basic sign-in: refused with the reason.
    QSignalSpy finished(dialog.get(), &LoginDialog::loginFinished);
    // The refusal has to come before loginFinished, or the owner would begin a sign-in without a
    // user name.
    Widget<QPushButton>(*dialog, "m_pBtnKORP_SignIn")->click();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(OpenErrorText(), "Invalid Device Services username");
    CloseErrorBoxes();

    Widget<QLineEdit>(*dialog, "LoginDialog_KORPNameLineEdit")->setText("korp-user");
    QSignalSpy failed(dialog.get(), &LoginDialog::KORPSignInFailed);
    // After 5 the status stays as startKORPLogin set it and no failure is signalled, since the
    // owner goes on to another way of signing in. After 2 the failure is signalled and shown. Both
    // leave the sign-in button enabled, and the second pass needs that for its click.
    for (const int result : {5, 2}) {
        SCOPED_TRACE(result);
        // One spy serves both passes, so its records are dropped to let each count stand for a
        // single attempt.
        failed.clear();
        Widget<QPushButton>(*dialog, "m_pBtnKORP_SignIn")->click();
        dialog->startKORPLogin(QString());
        dialog->completeKORPLogin(result);
        EXPECT_EQ(failed.count(), result == 5 ? 0 : 1);
        EXPECT_EQ(KorpStatus(*dialog),
                  result == 5 ? "Authorization - signing in" : "Previous sign in attempt failed - offline");
        EXPECT_TRUE(Widget(*dialog, "m_pBtnKORP_SignIn")->isEnabled());
    }
}

// Step 5 waits for a page the owner supplies. There are two ways out, the Previous button and the
// closing of the browser window, and both must clear the window, signal a failure and return to
// step 1.
TEST_F(LoginDialogServerTest, SingleSignOnPageAndItsAbandonment)
{
    auto dialog = Open(4);
    Email(*dialog)->setText("https://korp.example.com/config?preferredAuth=bearer");
    Widget<QPushButton>(*dialog, "m_pBtnKORP_Next")->click();
    ASSERT_EQ(dialog->korpLoginStep(), 5);
    EXPECT_EQ(KorpStatus(*dialog), "Step 3 - SAML - signing in");
    EXPECT_EQ(Widget<QLabel>(*dialog, "KORPLocationLabel")->text(),
              "Location: korp.example.com\nInitiating SAML authentication...");
    // Starting the sign-in must not move the dialog off the single-sign-on step.
    dialog->startKORPLogin(QString());
    EXPECT_EQ(dialog->korpLoginStep(), 5);
    QSignalSpy show(dialog.get(), &LoginDialog::ShowSAMLLoginWindow);
    // One call does two things: it signals that the window is wanted and passes the address on to
    // it unchanged.
    dialog->LoadSAMLAuthPage("https://idp.example.com/login");
    EXPECT_EQ(show.count(), 1);
    EXPECT_EQ(sso.loaded, "https://idp.example.com/login");
    dialog->completeKORPLogin(1);
    // Swaps the second line of the label from the "Initiating" text to the request to go on in the
    // browser window.
    dialog->updateKORPLocationLabel(true, true);
    EXPECT_TRUE(Widget<QLabel>(*dialog, "KORPLocationLabel")
                    ->text()
                    .endsWith("\nPlease follow instructions in the browser window to proceed..."));

    QSignalSpy failed(dialog.get(), &LoginDialog::KORPSignInFailed);
    Widget<QPushButton>(*dialog, "m_pBtnKORP_Previous")->click();
    // The counters run on through the rest of the test, so the second abandonment below is
    // expected to bring them to 2.
    EXPECT_EQ(sso.cleared, 1);
    EXPECT_FALSE(sso.shown);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(dialog->korpLoginStep(), 1);

    // Closing the single-sign-on window ends the attempt the same way.
    Widget<QPushButton>(*dialog, "m_pBtnKORP_Next")->click();
    dialog->LoadSAMLAuthPage("https://idp.example.com/login");
    // Called directly, as the owner would on the window's close; the fake window sends no such
    // notice itself.
    dialog->onSAMLPageClose();
    EXPECT_EQ(sso.cleared, 2);
    EXPECT_EQ(failed.count(), 2);
    EXPECT_EQ(dialog->korpLoginStep(), 1);
}

// An address set by the installation locks the email field and outweighs anything in it, and the
// dialog picks single sign-on or credentials from that address's query.
TEST_F(LoginDialogServerTest, TheInstallationsConfigurationAddressDecidesTheSignIn)
{
    for (const bool bearer : {true, false}) {
        SCOPED_TRACE(bearer ? "bearer" : "basic");
        // Written before the dialog is made, because the field's disabled state is checked
        // straight after opening.
        SetRegistryAutoconfigPath(bearer ? "https://auto.example.com/c?preferredAuth=bearer"
                                         : "https://auto.example.com/c");
        auto dialog = Open(4);
        EXPECT_FALSE(Email(*dialog)->isEnabled());
        // The typed address says the opposite; the installation's wins.
        Email(*dialog)->setText(bearer ? "https://korp.example.com/c"
                                       : "https://korp.example.com/c?preferredAuth=bearer");
        dialog->onBtnKORP_NextClicked(false);
        EXPECT_EQ(dialog->korpLoginStep(), bearer ? 5 : 3);
    }
    // An emptied address must free the field again in a newly opened dialog.
    SetRegistryAutoconfigPath("");
    auto dialog = Open(4);
    EXPECT_TRUE(Email(*dialog)->isEnabled());
}

// Changing the server type away from 4 has two meanings. At step 4 the user is signed in, so a
// confirmation is asked for; at step 3 nothing is signed in yet and the steps are dropped without
// a question.
TEST_F(LoginDialogServerTest, LeavingDeviceServicesSignsOutOrAbandons)
{
    auto dialog = Open(4);
    QSignalSpy confirm(dialog.get(), &LoginDialog::doOpenConfirmKORPLogoutDialog);
    Email(*dialog)->setText("https://korp.example.com/config");
    Widget<QPushButton>(*dialog, "m_pBtnKORP_Next")->click();
    dialog->completeKORPLogin(0);
    ASSERT_EQ(dialog->korpLoginStep(), 4);
    // The step stays at 4 after the change: asking is not signing out, and the session lasts until
    // the sign-out is reported complete.
    dialog->setServerSignInType(2);
    EXPECT_EQ(confirm.count(), 1);
    EXPECT_EQ(dialog->korpLoginStep(), 4);

    // Not signed in: the pending steps are abandoned.
    auto other = Open(4);
    QSignalSpy otherConfirm(other.get(), &LoginDialog::doOpenConfirmKORPLogoutDialog);
    Email(*other)->setText("https://korp.example.com/config");
    Widget<QPushButton>(*other, "m_pBtnKORP_Next")->click();
    ASSERT_EQ(other->korpLoginStep(), 3);
    other->setServerSignInType(2);
    EXPECT_EQ(otherConfirm.count(), 0);
    EXPECT_EQ(other->korpLoginStep(), 1);
    // The control-manager section takes the place at once when no session stands in the way.
    EXPECT_TRUE(Widget(*other, "LoginDialog_PRVLoginFrame")->isVisible());
}

// With a stored email or address the dialog can enter the path partway, depending on the status
// the owner passes in. Nothing is typed or clicked in this test.
TEST_F(LoginDialogServerTest, TheAutomaticSignInSkipsTheStepsItHasDataFor)
{
    struct Case {
        const char* email;
        const char* url;
        int status;
        bool discovery;
        int step;
        bool signIn;
    };
    // An email with status 1 starts discovery. With status 2 a stored address goes to step 3 and
    // waits for credentials, while without one the dialog stays at step 1. A bearer address with
    // status 1 reaches step 5 and emits loginFinished. With status 3 nothing moves, although both
    // values are stored.
    const Case cases[] = {
        {"agent@example.com", "", 1, true, 1, false},
        {"", "", 2, false, 1, false},
        {"", "https://korp.example.com/c", 2, false, 3, false},
        {"", "https://korp.example.com/c?preferredAuth=bearer", 1, false, 5, true},
        {"agent@example.com", "https://korp.example.com/c", 3, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " " + c.url + " " + std::to_string(c.status));
        SetUp();
        // Both values are stored before the dialog is opened, so it can find them at any point
        // from its construction on.
        WEQConfigurationModule::SetSettingString(kKORPEmailOrUrl, c.email);
        WEQConfigurationModule::SetSettingString(kKORPUrl, c.url);
        auto dialog = Open(4);
        // Attached after opening, the two spies count what the status call causes and nothing from
        // the construction.
        QSignalSpy discovery(dialog.get(), &LoginDialog::KORPDNSSDQueryStarted);
        QSignalSpy finished(dialog.get(), &LoginDialog::loginFinished);
        dialog->handleKORPAutoSignInStatus(c.status);
        EXPECT_EQ(discovery.count(), c.discovery ? 1 : 0);
        EXPECT_EQ(dialog->korpLoginStep(), c.step);
        EXPECT_EQ(finished.count(), c.signIn ? 1 : 0);
    }
}

// The bearer query is the dialog's own addition under preference 1, so it has to come off again
// when the owner falls back to the credentials. The second half covers a forced sign-out that
// meets a signed-in station.
TEST_F(LoginDialogServerTest, PreferredBearerIsCutOffForTheBasicSignInAndAForcedSignOutWaits)
{
    WEQConfigurationModule::SetSetting(kPreferredSso, static_cast<int32_t>(1));
    auto dialog = Open(4);
    Email(*dialog)->setText("https://korp.example.com/c");
    Widget<QPushButton>(*dialog, "m_pBtnKORP_Next")->click();
    ASSERT_EQ(Stored(kKORPUrl), "https://korp.example.com/c?preferredAuth=bearer");
    // The server offers no single sign-on: the owner moves to the
    // credentials, which belong to the address without the query.
    dialog->completeKORPLogin(5);
    dialog->switchLoginDialogToKORPWindowThree();
    EXPECT_EQ(dialog->korpLoginStep(), 3);
    EXPECT_EQ(Stored(kKORPUrl), "https://korp.example.com/c");

    dialog->completeKORPLogin(0);
    // The arguments are station, agent, control manager, device services and step. The station's 1
    // is what the forced sign-out has to wait for.
    LoginDialogTesting::SetStates(*dialog, 1, 0, 0, 1, 4);
    dialog->startKORPForcedLogout();
    EXPECT_EQ(KorpStatus(*dialog), "Waiting for station sign out - signing out");
    EXPECT_EQ(Widget(*dialog, "m_pKORPLoginStatusLabel")->styleSheet(), "QLabel{color: #0d66d0;}");
}

// The device-services password is kept only for a basic sign-in: an address
// that asks for the bearer (single sign-on) has none to keep.
TEST_F(LoginDialogServerTest, SavedInputKeepsTheDeviceServicesPasswordOnlyWithoutBearer)
{
    // The url column is the address expected in the setting, not the text typed. Both rows type
    // the same address, and the preference makes the difference.
    const struct {
        int preferredSso;
        const char* url;
        const char* kept;
    } cases[] = {
        {1, "https://korp.example.com/c?preferredAuth=bearer", ""},
        {0, "https://korp.example.com/c", "korp pw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Empties the slot, so a password found later was written by this row and not by an
        // earlier one or another test.
        store.get()->writePassword(SecurityStorageModule::Korp, QString());
        WEQConfigurationModule::SetSetting(kPreferredSso, static_cast<int32_t>(c.preferredSso));
        auto dialog = Open(4);
        Email(*dialog)->setText("https://korp.example.com/c");
        Widget<QPushButton>(*dialog, "m_pBtnKORP_Next")->click();
        ASSERT_EQ(Stored(kKORPUrl), c.url);
        dialog->setLoginWindowType(4);
        // The outer spaces are trimmed on saving and the inner one is kept: " korp pw " becomes
        // "korp pw".
        Widget<QLineEdit>(*dialog, "LoginDialog_KORPPasswordLineEdit")->setText(" korp pw ");
        dialog->saveInput();
        EXPECT_EQ(store.Password(SecurityStorageModule::Korp), c.kept);
    }
}

// Choosing makes sense from two profiles on. With one, or with none at all, the dialog must go on
// by itself, or the sign-in would stop at a list with nothing to pick.
TEST_F(LoginDialogServerTest, ProfilesFewerThanTwoAreTakenAtOnce)
{
    struct Case {
        QStringList profiles;
        bool atOnce;
    };
    const Case cases[] = {{{"Sales"}, true}, {{}, true}, {{"Sales", "Support"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profiles.join(",").toStdString());
        auto dialog = Open(2);
        QSignalSpy profile(dialog.get(), &LoginDialog::doPRVProfileLogin);
        dialog->startPRVLogin();
        dialog->completePRVLogin(0);
        // The profiles come after the successful sign-in, in the order the manager reports them.
        dialog->PRVProfilesDownloadFinished(c.profiles);
        auto* combo = Widget<QComboBox>(*dialog, "LoginDialog_PRVProfileComboBox");
        EXPECT_EQ(combo->accessibleDescription(), c.profiles.join("; "));
        if (c.atOnce) {
            ASSERT_EQ(profile.count(), 1);
            // value(0) of an empty list is an empty string, so the row without profiles expects
            // the signal with an empty name, not its absence.
            EXPECT_EQ(profile.at(0).at(0).toString(), c.profiles.value(0));
            EXPECT_NE(PrvStatus(*dialog), "Please select profile - signing in");
            continue;
        }
        EXPECT_EQ(profile.count(), 0);
        EXPECT_EQ(PrvStatus(*dialog), "Please select profile - signing in");
        EXPECT_TRUE(combo->isEnabled());
        // Index 1 is "Support", not the preselected first entry, so the signal must carry the
        // user's choice.
        combo->setCurrentIndex(1);
        Widget<QPushButton>(*dialog, "LoginDialog_SelectProfileBtn")->click();
        ASSERT_EQ(profile.count(), 1);
        EXPECT_EQ(profile.at(0).at(0).toString(), "Support");
        // Once the configuration is being fetched the list is locked, so the choice cannot change
        // under the running download.
        dialog->PRVProfileConfigurationDownloadStarted();
        EXPECT_EQ(PrvStatus(*dialog), "Getting configuration - signing in");
        EXPECT_FALSE(combo->isEnabled());
    }
}

// One dialog goes through failed attempts, a success and both sign-out results, so each part also
// shows that the one before left the section usable.
TEST_F(LoginDialogServerTest, ControlManagerSignInResults)
{
    auto dialog = Open(2);
    auto* name = Widget<QLineEdit>(*dialog, "LoginDialog_BREXNLoginLineEdit");
    name->setText(" cm-user ");
    Widget<QLineEdit>(*dialog, "LoginDialog_BREXNPasswordLineEdit")->setText(" secret ");
    QSignalSpy finished(dialog.get(), &LoginDialog::loginFinished);
    Widget<QPushButton>(*dialog, "LoginDialog_PRVSignInBtn")->click();
    ASSERT_EQ(finished.count(), 1);
    QString user;
    QString password;
    // The owner fetches the credentials after loginFinished. Both come back without their
    // surrounding spaces, the password included.
    dialog->getBREXNDetails(user, password);
    EXPECT_EQ(user, "cm-user");
    EXPECT_EQ(password, "secret");

    auto* signIn = Widget<QPushButton>(*dialog, "LoginDialog_PRVSignInBtn");
    // Results 5 and 6 name a problem with the address, while 3 gives the general failure text.
    const std::pair<int, const char*> failures[] = {
        {5, "PRV URL is blank"}, {6, "PRV URL is incorrect"}, {3, "Previous sign in attempt failed - offline"}};
    for (const auto& [result, text] : failures) {
        SCOPED_TRACE(result);
        dialog->startPRVLogin();
        EXPECT_EQ(PrvStatus(*dialog), "Authorization - signing in");
        // While an attempt runs the button is gone, not just disabled; a failure has to bring it
        // back visible and enabled.
        EXPECT_FALSE(signIn->isVisible());
        // Fills the list before the failure, so the count of 0 below shows that completePRVLogin
        // emptied it.
        dialog->PRVProfilesDownloadFinished({"A", "B"});
        dialog->completePRVLogin(result);
        EXPECT_EQ(PrvStatus(*dialog), text);
        EXPECT_TRUE(signIn->isVisible());
        EXPECT_TRUE(signIn->isEnabled());
        EXPECT_EQ(Widget<QComboBox>(*dialog, "LoginDialog_PRVProfileComboBox")->count(), 0);
    }

    // Clears the user name first, so the value read afterwards was stored by the successful
    // completion and not by the earlier click.
    WEQConfigurationModule::SetSettingString(kPRVUser, "");
    dialog->startPRVLogin();
    dialog->completePRVLogin(0);
    EXPECT_EQ(PrvStatus(*dialog), "Signed in");
    EXPECT_EQ(Stored(kPRVUser), "cm-user");
    EXPECT_EQ(store.Password(SecurityStorageModule::Brexn), "secret");

    dialog->startPRVLogout();
    EXPECT_EQ(PrvStatus(*dialog), "Signing out");
    // A failed sign-out leaves the session standing, hence the "signed in" ending, and a later
    // successful report still brings the section offline.
    dialog->completePRVLogout(false);
    EXPECT_EQ(PrvStatus(*dialog), "Previous sign out attempt failed - signed in");
    dialog->completePRVLogout(true);
    EXPECT_EQ(PrvStatus(*dialog), "Offline");
}

// Type 1 signs in as the Windows user, so the stored name gives way to the fixed text "Domain
// User" and the field is locked. The first checks show the type 2 state the change starts from.
TEST_F(LoginDialogServerTest, SingleSignOnTypeShowsTheDomainUser)
{
    WEQConfigurationModule::SetSettingString(kPRVUser, "stored-user");
    auto dialog = Open(2);
    auto* name = Widget<QLineEdit>(*dialog, "LoginDialog_BREXNLoginLineEdit");
    EXPECT_EQ(name->text(), "stored-user");
    EXPECT_TRUE(name->isEnabled());
    dialog->setServerSignInType(1);
    EXPECT_EQ(name->text(), "Domain User");
    EXPECT_FALSE(name->isEnabled());
}

TEST_F(LoginDialogServerTest, AutomaticControlManagerSignInAfterASecond)
{
    for (const int type : {2, 1}) {
        SCOPED_TRACE(type);
        // Both settings have to be in place before the dialog opens, as the automatic sign-in is
        // prepared while it opens.
        WEQConfigurationModule::SetSettingString(kAutoPRVSignIn, "1");
        WEQConfigurationModule::SetSettingString(kPRVUser, "cm-user");
        auto dialog = Open(type);
        QSignalSpy finished(dialog.get(), &LoginDialog::loginFinished);
        // Nothing may be signalled straight away: the sign-in comes through the event loop, which
        // leaves the owner time to connect.
        EXPECT_EQ(finished.count(), 0);
        if (type == 2) {
            // wait() returns as soon as the signal arrives, so the ten seconds are a limit for
            // slow machines, not a delay.
            ASSERT_TRUE(finished.wait(10000));
            EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
        } else {
            // Single sign-on signs in without the window.
            EXPECT_FALSE(finished.wait(1500));
        }
    }
}

} // namespace
