// The control-manager sign-in through the bridge, over a scripted client:
// failover between the two servers, the local sign-out, the upload at close
// and the choice of the login window.
#include "AdaptorTesting.h"
#include "ConfigServerDoubles.h"
#include "agent/control/ControlLayerDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>

namespace {

using namespace AdaptorTesting;
using ControlTest::Call;

constexpr int32_t kLoginType = 743;
constexpr int32_t kPrimary = 754;
constexpr int32_t kSecondary = 755;
constexpr int32_t kStationOnly = 696;
constexpr int32_t kAgentLogin = 733;
constexpr int32_t kSaveDirectoryPassword = 794;

class BrexnSignInTest : public AdaptorTest {
protected:
    // The fakes go in after the base set-up and before a test initialises the bridge. Login type 0
    // is the common start; tests that need another type set it themselves.
    void SetUp() override
    {
        AdaptorTest::SetUp();
        CWEQAdaptor::SetConfigServerClients(&clients);
        WEQConfigurationModule::SetKorpPasswords(&passwords);
        WEQConfigurationModule::SetSetting(kLoginType, int32_t{0});
    }
    // Both fakes are members of this fixture and are handed over as plain pointers, so they are
    // withdrawn before the members are destroyed.
    void TearDown() override
    {
        CWEQAdaptor::SetConfigServerClients(nullptr);
        WEQConfigurationModule::SetKorpPasswords(nullptr);
        AdaptorTest::TearDown();
    }
    // An empty string means that this server is not configured, as the rows of FailoverTable use
    // it.
    static void Servers(const char* primary, const char* secondary)
    {
        WEQConfigurationModule::SetSetting(kPrimary, ToCString(primary));
        WEQConfigurationModule::SetSetting(kSecondary, ToCString(secondary));
    }
    // Returns -1 when the query yields no row, which no real count can equal. The table name is
    // joined into the statement as it is, so pass only fixed names.
    static int Rows(const QString& table)
    {
        QSqlQuery query(ControlLayerDatabase::getDBConnection());
        EXPECT_TRUE(query.exec("SELECT count(*) FROM " + table));
        return query.next() ? query.value(0).toInt() : -1;
    }
    // The addresses the client was given, in order.
    Calls Addresses() const
    {
        Calls addresses;
        for (const std::string& call : clients.brexnCalls) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test that ignores the arguments.
            if (call.rfind("SetServerAddress", 0) == 0)
                addresses.push_back(call);
        }
        return addresses;
    }
    // Compares the whole recorded text, arguments included: a call that has arguments is found
    // only if they are given too.
    bool Called(const std::string& call) const
    {
        return std::find(clients.brexnCalls.begin(), clients.brexnCalls.end(), call) != clients.brexnCalls.end();
    }

    FakeClients clients;
    FakePasswords passwords;
    Calls log;
};

TEST_F(BrexnSignInTest, PrimaryFailsAndTheSecondarySignsIn)
{
    CWEQAdaptor* bridge = Initialised();
    RecordSignIns(hub, log);
    Servers("https://one.test/", "https://two.test/");
    // The mode passed here, 2, reaches the client last, after the download has been started.
    bridge->BREXNLogin("agent", "secret", 2);
    EXPECT_EQ(clients.brexnCalls, (Calls{"Init", Call("SetServerAddress", {"https://one.test/"}),
                                         Call("SetLoginParameters", {"agent", "secret"}), "DownloadConfiguration",
                                         Call("SetAuthenticationMode", {"2"})}));
    // Dropped here so that the contact loads counted below belong to the sign-in and not to the
    // start of the bridge.
    components.calls.clear();
    // Error 200 from the first server moves on to the second without telling the hub: no
    // completion is raised and no contacts are loaded yet.
    bridge->onDownloadFinished(200);
    EXPECT_EQ(log, Calls{"BREXNLoginStarted"});
    EXPECT_EQ(ContactLoads(components.calls), Calls{});
    // The second server's 0 ends the sign-in. The hub sees one start and one completion although
    // two downloads ran.
    bridge->onDownloadFinished(0);
    EXPECT_EQ(log, (Calls{"BREXNLoginStarted", Call("BREXNLoginCompleted", {"0"})}));
    EXPECT_EQ(ContactLoads(components.calls), Calls{"LoadContactList()"});
    EXPECT_EQ(Addresses(), (Calls{Call("SetServerAddress", {"https://one.test/"}),
                                  Call("SetServerAddress", {"https://two.test/"})}));
    EXPECT_TRUE(Called("readPRVAugments"));
    // A failover that succeeds leaves the network manager alone; the table below shows the reset
    // after a final 200 or 203.
    EXPECT_FALSE(Called("ResetNetworkManager"));
    EXPECT_TRUE(bridge->IsBREXNLoggedIn());
}

TEST_F(BrexnSignInTest, FailoverTable)
{
    struct Case {
        const char* what;
        const char* primary;
        const char* secondary;
        int error; // of the first download; -1: none starts
        Calls addresses;
        Calls hub;
        bool networkReset;
    };
    const std::string one = Call("SetServerAddress", {"https://one.test/"});
    const std::string two = Call("SetServerAddress", {"https://two.test/"});
    // Error 200 is retried only if a different second address is left, so equal addresses are
    // tried once. 201 and 203 end the sign-in even with a second server at hand, and 201 does so
    // without a network reset. With no address the hub gets completion code 5 and no start signal.
    const Case cases[] = {
        {"equal addresses",
         "https://one.test/",
         "https://one.test/",
         200,
         {one},
         {"BREXNLoginStarted", Call("BREXNLoginCompleted", {"200"})},
         true},
        {"handshake failure is final",
         "https://one.test/",
         "https://two.test/",
         201,
         {one},
         {"BREXNLoginStarted", Call("BREXNLoginCompleted", {"201"})},
         false},
        {"wrong credentials are final",
         "https://one.test/",
         "https://two.test/",
         203,
         {one},
         {"BREXNLoginStarted", Call("BREXNLoginCompleted", {"203"})},
         true},
        {"only the secondary",
         "",
         "https://two.test/",
         200,
         {two},
         {"BREXNLoginStarted", Call("BREXNLoginCompleted", {"200"})},
         true},
        {"no address", "", "", -1, {}, {Call("BREXNLoginCompleted", {"5"})}, false},
    };
    CWEQAdaptor* bridge = Initialised();
    RecordSignIns(hub, log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One bridge serves all the rows, so both records are emptied to keep a row's calls out of
        // the next one.
        clients.brexnCalls.clear();
        log.clear();
        Servers(c.primary, c.secondary);
        bridge->BREXNLogin("agent", "secret", 0);
        // The row without addresses starts no download, so there is no result to report to the
        // bridge.
        if (c.error >= 0)
            bridge->onDownloadFinished(c.error);
        EXPECT_EQ(Addresses(), c.addresses);
        EXPECT_EQ(log, c.hub);
        EXPECT_EQ(Called("ResetNetworkManager"), c.networkReset);
        EXPECT_FALSE(bridge->IsBREXNLoggedIn());
    }
}

TEST_F(BrexnSignInTest, FailingStartIsReportedWithItsCode)
{
    CWEQAdaptor* bridge = Initialised();
    RecordSignIns(hub, log);
    Servers("https://one.test/", "");
    // Each operation that returns a code takes one entry: Init gets 0, SetServerAddress 0 and
    // SetLoginParameters 8. The start stops there, so the hub gets the completion with 8, no start
    // signal, and the authentication mode is never set.
    clients.brexnCodes = {0, 0, 8};
    bridge->BREXNLogin("agent", "", 1);
    EXPECT_EQ(log, Calls{Call("BREXNLoginCompleted", {"8"})});
    EXPECT_FALSE(Called(Call("SetAuthenticationMode", {"1"})));
}

TEST_F(BrexnSignInTest, LocalLogoutKeepsWhatBasicSignInSupplied)
{
    // listsKept covers the stored reason codes and the contact list together; passwordsAfter is
    // the whole password store by type.
    struct Case {
        int loginType;
        bool saveDirectory;
        bool listsKept;
        std::map<int, QString> passwordsAfter;
    };
    // Login type 2 keeps passwords 1 and 2 and the lists, while type 0 blanks those two and
    // reloads the contacts. Password 3 follows setting 794 alone: it stays "d" when the setting is
    // on and becomes empty when it is off. Password 0 is untouched in all three rows.
    const Case cases[] = {
        {2, true, true, {{0, "s"}, {1, "a"}, {2, "c"}, {3, "d"}}},
        {2, false, true, {{0, "s"}, {1, "a"}, {2, "c"}, {3, ""}}},
        {0, true, false, {{0, "s"}, {1, ""}, {2, ""}, {3, "d"}}},
    };
    CWEQAdaptor* bridge = Initialised();
    RecordSignIns(hub, log);
    WEQConfigurationModule::SetBrexnParameterIds({732});
    // The test inserts into this table itself, so it has to exist whether or not the database came
    // with it.
    QSqlQuery(ControlLayerDatabase::getDBConnection())
        .exec("CREATE TABLE IF NOT EXISTS ScreenPops (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "743 = " << c.loginType << " 794 = " << c.saveDirectory);
        WEQConfigurationModule::SetSetting(kLoginType, int32_t(c.loginType));
        WEQConfigurationModule::SetSetting(kSaveDirectoryPassword, c.saveDirectory);
        // Filled again for each row, because the logout of the row before has blanked some of
        // them.
        passwords.passwords = {{0, "s"}, {1, "a"}, {2, "c"}, {3, "d"}};
        // One screen pop is put in, so that the count of 0 after the logout proves a deletion.
        ASSERT_TRUE(
            QSqlQuery(ControlLayerDatabase::getDBConnection()).exec("INSERT INTO ScreenPops (name) VALUES ('pop')"));
        // A code is added and saved before counting. If the table were empty beforehand, a cleared
        // list would have the same count as a kept one.
        bridge->AddReasonCode(0);
        bridge->SaveReasonCodes();
        const int reasonCodes = Rows("ReasonCodes");
        log.clear();
        components.calls.clear();
        bridge->BREXNLocalLogout();
        EXPECT_EQ(Rows("ScreenPops"), 0);
        EXPECT_EQ(Rows("ReasonCodes") == reasonCodes, c.listsKept);
        EXPECT_EQ(ContactLoads(components.calls), c.listsKept ? Calls{} : Calls{"LoadContactList()"});
        EXPECT_EQ(passwords.passwords, c.passwordsAfter);
        // The middle signal carries an empty list of controls, and the final "1" is success.
        EXPECT_EQ(log,
                  (Calls{"BREXNLogoutStarted", Call("addPRVDisabledControl"), Call("BREXNLogoutCompleted", {"1"})}));
    }
}

TEST_F(BrexnSignInTest, FailedUploadIsShownAndTheApplicationClosesOnce)
{
    CWEQAdaptor* bridge = Initialised();
    QStringList shown;
    QObject::connect(hub, &WEQAUserInterfaceController::showErrorMessage,
                     [&shown](const QString& caption, MessageType, const QObject* receiver) {
                         // The receiver's quit is called by name and queued, so it runs only after
                         // this handler has returned and events are processed again. The cast is
                         // needed because the signal passes the receiver as const.
                         shown << caption;
                         // The user closes the message.
                         QMetaObject::invokeMethod(const_cast<QObject*>(receiver), "quit", Qt::QueuedConnection);
                     });
    // The logout has to run inside the event loop started below: a quit requested before exec is
    // entered has no effect, and exec would then not return.
    QTimer::singleShot(0, bridge, [bridge] {
        bridge->BREXNLogout();
        // The failure is reported twice on purpose. Both reports show the message, but the
        // shutdown count below stays at 1.
        bridge->onUploadFinished(7);
        bridge->onUploadFinished(7);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    const QString failed = "Configuration's upload to Qelto Control Manager server failed.";
    EXPECT_EQ(shown, (QStringList{failed, failed}));
    EXPECT_EQ(clients.brexnCalls, Calls{"UploadConfiguration"});
    EXPECT_EQ(bridge->closeState(), 2);
    EXPECT_EQ(core->shutdowns, 1);
}

TEST_F(BrexnSignInTest, LoginWindowTypeTable)
{
    struct Case {
        bool initialised;
        int loginType;
        bool stationOnly;
        bool agentLogin;
        bool loggedIn;
        int stationState;
        int agentState;
        int expected;
    };
    // Without initialisation the result is 2, or 3 when 696 is on or 733 is off. Login type 0 then
    // gives 0 until the control manager is signed in, after which the states decide: station 1
    // with agent 0 gives 1, and both at 1 give 2. Type 3 goes by the states without that sign-in,
    // and type 4 gives 4. The state columns have no effect in rows that are not initialised, as no
    // layer is made for them.
    const Case cases[] = {
        {false, 0, false, true, false, 1, 0, 2},
        {false, 0, true, true, false, 0, 0, 3},
        {false, 0, false, false, false, 0, 0, 3},
        {true, 0, false, true, false, 1, 0, 0}, // not signed in to the control manager
        {true, 0, false, true, true, 1, 0, 1},
        {true, 0, false, true, true, 1, 1, 2},
        {true, 4, false, true, false, 1, 0, 4},
        {true, 3, false, true, false, 0, 0, 2},
        {true, 3, true, true, false, 1, 0, 1},
        {true, 3, true, true, false, 1, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "initialised " << c.initialised << " 743 " << c.loginType << " 696 "
                                        << c.stationOnly << " 733 " << c.agentLogin << " logged in " << c.loggedIn
                                        << " station " << c.stationState << " agent " << c.agentState);
        // The cast selects the integer form of SetSetting; the two flags below go in as bool.
        WEQConfigurationModule::SetSetting(kLoginType, int32_t(c.loginType));
        WEQConfigurationModule::SetSetting(kStationOnly, c.stationOnly);
        WEQConfigurationModule::SetSetting(kAgentLogin, c.agentLogin);
        // Initialisation and sign-in stay with the bridge, so each row starts from a new one.
        CWEQAdaptor::Destroy();
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        if (c.initialised) {
            // The bridge takes the layer over in Initialize, so the test does not delete it. The
            // states are set before that.
            auto* layer = new WEQAControlLayer();
            layer->m_stationState = c.stationState;
            layer->m_agentState = c.agentState;
            ASSERT_TRUE(bridge->Initialize(layer, hub));
        }
        // The signed-in state is reached by a full sign-in with one server and result 0, not by
        // setting a flag.
        if (c.loggedIn) {
            Servers("https://one.test/", "");
            bridge->BREXNLogin("agent", "secret", 0);
            bridge->onDownloadFinished(0);
            ASSERT_TRUE(bridge->IsBREXNLoggedIn());
        }
        EXPECT_EQ(bridge->determinateLoginWindowType(), c.expected);
    }
}

} // namespace

TEST_F(BrexnSignInTest, CertificateRetryTrustsThePresentedCertificateOnlyWhenAlways)
{
    CWEQAdaptor* bridge = Initialised();
    RecordSignIns(hub, log);
    Servers("https://one.test/", "");
    bridge->BREXNLogin("agent", "secret", 2);
    // The first download is left without a result, as when the certificate is in question. Its
    // calls are dropped so that only those of the retry are compared.
    clients.brexnCalls.clear();
    // The retry starts the download again on the same client, without giving the address or the
    // credentials a second time.
    bridge->RetryBREXNLoginIgnoringSSLErrors();
    EXPECT_EQ(clients.brexnCalls, (Calls{"MakeIgnoredSSLError", "DownloadConfiguration"}));
    clients.brexnCalls.clear();
    // Trusting comes before the error is ignored and the download started, so the order of the
    // three calls matters.
    bridge->RetryBREXNLoginIgnoringSSLErrors(true);
    EXPECT_EQ(clients.brexnCalls, (Calls{"TrustPresentedCertificate", "MakeIgnoredSSLError", "DownloadConfiguration"}));
    EXPECT_EQ(log.back(), "BREXNLoginStarted");
}
