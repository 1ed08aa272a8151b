// The sign-in flows of the bridge and the control layer's sign-in
// operations over recording controllers, a credential store over a vault in
// memory and the application's settings: the order of the sign-ins, the
// automatic agent sign-in after the feature list, the passwords of a
// cancelled sign-in, the re-sign-in of the station, and no password in the
// log.
#include "AdaptorTesting.h"

#include "agent/control/AgentFeatures.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/tests/FakeVault.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace AdaptorTesting;
using ControlTest::Calls;

// Upper limit of the waits, not a delay: a wait ends as soon as its condition holds, so only a
// failing test takes this long.
constexpr int kBoundMs = 10000;
constexpr int32_t kAgentId = 731;
constexpr int32_t kAgentPassword = 732;
constexpr int32_t kAutoSignInAgent = 733;
constexpr int32_t kStationUser = 740;
constexpr int32_t kStationPassword = 741;
// With 0 here the agent's password is forgotten when the agent signs out or a station sign-in is
// cancelled. The next setting does the same for the station's password.
constexpr int32_t kSaveAgentPassword = 792;
constexpr int32_t kSaveStationPassword = 793;
constexpr int32_t kDigest = 712;

// Distinctive texts, so that finding one of them in the log can only mean that a password was
// written there.
const char* const kAgentSecret = "Agent-secret-731";
const char* const kStationSecret = "Station-secret-740";

// The feature list arrives when the test says so.
class TestFeatures : public IAgentFeatureManager {
public:
    // Called on the sign-in's worker thread. It announces that it waits, blocks while the list is
    // held back and then answers with the value of available. Without a Hold it returns at once.
    bool waitForFeatures() override
    {
        std::unique_lock<std::mutex> lock(mutex);
        waiting = true;
        changed.notify_all();
        // The predicate covers a Release that came before the wait as well as a wake-up without
        // cause.
        changed.wait(lock, [this] { return !held; });
        // Marks the moment the list was handed over. The H.323 test measures the delay of the
        // sign-in from here.
        listReady.start();
        return available;
    }
    // The list is held back until Release.
    void Hold()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = true;
        // Forgets an earlier wait, so WaitUntilWaiting answers for the next sign-in only. Hold
        // therefore has to come before the sign-in is started.
        waiting = false;
    }
    bool WaitUntilWaiting(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Answers false when no worker arrived within the time.
        return changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return waiting; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = false;
        changed.notify_all();
    }
    void waitForFeaturesUpdate() override { ++updates; }
    int workCodeFeatureIndex() override { return 2; }
    int noHoldConferenceFeatureIndex() override { return 3; }
    int serviceObservingFeatureIndex() override { return -1; }

    // Atomic because the worker thread uses these two while the test's thread sets or reads them.
    std::atomic<bool> available{true};
    std::atomic<int> updates{0};
    QElapsedTimer listReady;

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool waiting = false;
};

// Runs the bridge with a real credential store over the vault in memory. The store and the feature
// manager are registered as global instances, so they must be in place before the bridge starts
// and withdrawn before the fixture's members are destroyed.
class SignInTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        vault->Put(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Agent), kAgentSecret);
        vault->Put(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Station), kStationSecret);
        // The store receives the fixture's own vault, which lets a test see what was deleted or
        // kept.
        store = std::make_unique<SecurityStorageModule>(&securitySettings, [this] { return vault; });
        store->initialize();
        // A read on the GUI thread returns once the start-up load ended.
        QString loaded;
        store->readPassword(SecurityStorageModule::Agent, loaded);
        WEQAControlLayer::SetCredentialStore(store.get());
        IAgentFeatureManager::SetInstance(&features);
        bridge = Initialised();
        // Drops what the start-up asked of the controllers, so every test begins with an empty
        // list.
        components.calls.clear();
        log = std::make_unique<LogSince>();
    }
    void TearDown() override
    {
        // No password of this test reached the log.
        const std::string text = log->Text();
        // Proves that the log did record the test. Without it the two checks for the passwords
        // would also pass on an empty log.
        EXPECT_NE(text.find("Enter"), std::string::npos);
        EXPECT_EQ(text.find(kAgentSecret), std::string::npos);
        EXPECT_EQ(text.find(kStationSecret), std::string::npos);
        IAgentFeatureManager::SetInstance(nullptr);
        AdaptorTest::TearDown();
        // The control layer can reach the credential store until the base teardown has ended. Only
        // then is the pointer withdrawn, and the store is destroyed after that.
        WEQAControlLayer::SetCredentialStore(nullptr);
        // Lets the vault's workers end.
        QTest::qWait(50);
        store.reset();
    }
    // Hands over the recorded calls and empties the list in one step, so each check sees only the
    // calls made since the previous one.
    Calls Taken()
    {
        Calls taken;
        taken.swap(components.calls);
        return taken;
    }
    // The vault's deletions so far (the store deletes on worker threads).
    int Deletes() { return vault->Calls().filter(QRegularExpression("^delete:")).size(); }
    // Waits (bounded) until the controllers were asked the call.
    bool WaitForCall(const std::string& call)
    {
        // qWaitFor keeps the event loop running, which the worker's report needs to reach this
        // thread. The calls stay in the list, so a test can still check their order with Taken.
        return QTest::qWaitFor(
            [&] { return std::find(components.calls.begin(), components.calls.end(), call) != components.calls.end(); },
            kBoundMs);
    }

    std::shared_ptr<FakeVault> vault = std::make_shared<FakeVault>();
    FakeSettings securitySettings;
    std::unique_ptr<SecurityStorageModule> store;
    TestFeatures features;
    CWEQAdaptor* bridge = nullptr;
    std::unique_ptr<LogSince> log;
};

TEST_F(SignInTest, AgentLoginFollowsTheAgentAndStationStates)
{
    QSignalSpy completed(hub, &WEQAUserInterfaceController::AgentLoginCompleted);
    QSignalSpy loggedOut(hub, &WEQAUserInterfaceController::AgentLogoutCompleted);
    // An agent who is already signed in gets a successful completion at once, and no controller is
    // asked.
    layer->m_agentState = 1;
    bridge->AgentLogin();
    ASSERT_EQ(completed.count(), 1);
    EXPECT_TRUE(completed.at(0).at(0).toBool());
    EXPECT_EQ(Taken(), Calls{});

    layer->m_agentState = 0;
    // With the station signed out as well, the request is answered with a completed agent sign-out
    // instead of a sign-in.
    layer->m_stationState = 0;
    bridge->AgentLogin();
    ASSERT_EQ(loggedOut.count(), 1);
    EXPECT_TRUE(loggedOut.at(0).at(0).toBool());
    EXPECT_EQ(Taken(), Calls{});
}

TEST_F(SignInTest, AgentLoginSendsTheIdAndStoredPasswordAndInH323ReportsTheId)
{
    TestConfig::ScopedParameter id(kAgentId, Utils::CStringW(L"agent-7"));
    QSignalSpy agentIds(hub, &WEQAUserInterfaceController::setLoggedInAgentID);
    QSignalSpy cancellable(hub, &WEQAUserInterfaceController::setCancelButtonAvailability);
    struct Case {
        int32_t signaling;
        int32_t loginMode;
        Calls expected;
        int agentIds;
    };
    // The second row differs from the first only in the protocol (1 is H.323, 2 is SIP) and adds
    // the report of the agent id. The third differs only in the login mode and adds the device
    // check, which has to follow the sign-in.
    const Case cases[] = {
        {2, 1, {"AgentLogin(agent-7,Agent-secret-731)"}, 0},
        {1, 1, {"AgentLogin(agent-7,Agent-secret-731)"}, 1},
        {2, 3, {"AgentLogin(agent-7,Agent-secret-731)", "CheckTCDevice()"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "signaling " << c.signaling << " login mode " << c.loginMode);
        TestConfig::ScopedParameter signaling(kSignaling, c.signaling);
        TestConfig::ScopedParameter login(kLoginMode, c.loginMode);
        agentIds.clear();
        cancellable.clear();
        bridge->AgentLogin();
        EXPECT_EQ(Taken(), c.expected);
        ASSERT_EQ(agentIds.count(), c.agentIds);
        if (c.agentIds) {
            EXPECT_EQ(agentIds.at(0).at(0).toString(), "agent-7");
        }
        // The cancel button becomes available exactly once for each sign-in, whatever the protocol
        // or login mode.
        ASSERT_EQ(cancellable.count(), 1);
        EXPECT_TRUE(cancellable.at(0).at(0).toBool());
    }
}

TEST_F(SignInTest, H323AgentLoginReportsTheIdEvenWithoutAPassword)
{
    TestConfig::ScopedParameter signaling(kSignaling, 1);
    TestConfig::ScopedParameter id(kAgentId, Utils::CStringW(L"agent-8"));
    // Without a stored password the sign-in is still sent, with an empty second argument, and the
    // id is still reported.
    store->deletePassword(SecurityStorageModule::Agent);
    QSignalSpy agentIds(hub, &WEQAUserInterfaceController::setLoggedInAgentID);
    layer->agentLogin();
    EXPECT_EQ(Taken(), Calls{"AgentLogin(agent-8,)"});
    ASSERT_EQ(agentIds.count(), 1);
    EXPECT_EQ(agentIds.at(0).at(0).toString(), "agent-8");
}

TEST_F(SignInTest, AutomaticAgentSignInWaitsForTheFeatureList)
{
    for (const int32_t protocol : {2, 1}) {
        SCOPED_TRACE(protocol == 1 ? "H.323" : "SIP");
        TestConfig::ScopedParameter signaling(kSignaling, protocol);
        bridge->AutoAgentLogin(false);
        EXPECT_EQ(Taken(), Calls{}); // not before the worker reported
        // The id before the comma is empty because this test sets no agent id. The password comes
        // from the credential store.
        ASSERT_TRUE(WaitForCall("AgentLogin(," + std::string(kAgentSecret) + ")"));
        if (protocol == 1) {
            // In H.323 the sign-in follows at least a second after the list became available. For
            // SIP no such delay is required.
            EXPECT_GE(features.listReady.elapsed(), 1000);
        }
        Taken();
    }
}

TEST_F(SignInTest, AutomaticAgentSignInInARecoveryInH323RefreshesTheFeatureList)
{
    TestConfig::ScopedParameter signaling(kSignaling, 1);
    // The argument marks a recovery, which in H.323 makes the worker ask for the feature list
    // anew.
    bridge->AutoAgentLogin(true);
    // The worker asks for the list on its own thread before it reports.
    ASSERT_TRUE(QTest::qWaitFor([&] { return features.updates == 1; }, kBoundMs));
    ASSERT_TRUE(WaitForCall("AgentLogin(," + std::string(kAgentSecret) + ")"));
    // The request for the list has to precede the sign-in. The waits above only looked at the
    // calls, so both are still here in their order.
    EXPECT_EQ(Taken(), (Calls{"SendGetFeatureListRequest()", "AgentLogin(,Agent-secret-731)"}));
    EXPECT_EQ(features.updates, 1);
}

// The application closes while the worker still waits for the feature list:
// the worker finds the control layer gone and leaves it alone (under the
// address sanitizer a use of the deleted one fails the test).
TEST_F(SignInTest, AgentSignInWorkerOutlivingTheControlLayerLeavesItAlone)
{
    TestConfig::ScopedParameter signaling(kSignaling, 1);
    // Held before the sign-in starts, otherwise the worker could pass the wait before the control
    // layer is closed.
    features.Hold();
    bridge->AutoAgentLogin(true);
    // The shutdown must not begin until the worker is really inside the wait, or the test would
    // exercise a different order.
    ASSERT_TRUE(features.WaitUntilWaiting(kBoundMs));
    // Queued so that the shutdown runs inside exec(), which it then ends with 0. The lambda copies
    // the bridge pointer and does not capture the fixture.
    QTimer::singleShot(0, bridge, [bridge = bridge] { bridge->Shutdown(true); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    ASSERT_FALSE(bridge->IsControlInitialized());
    // The shutdown deleted the control layer, so the fixture's pointer to it must not be used
    // again.
    layer = nullptr;
    // Only now can the worker go on, and it meets a control layer that no longer exists.
    features.Release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return log->Text().find("The control layer was closed while the agent sign-in waited") !=
                   std::string::npos;
        },
        kBoundMs));
    // A recovery in H.323 would otherwise have refreshed the list once, so 0 shows that the worker
    // stopped before that step.
    EXPECT_EQ(features.updates, 0);
}

TEST_F(SignInTest, AutomaticAgentSignInWithoutFeaturesOrWithTheAgentSignedIn)
{
    QSignalSpy completed(hub, &WEQAUserInterfaceController::AgentLoginCompleted);
    QSignalSpy started(hub, &WEQAUserInterfaceController::AgentLoginStarted);
    features.available = false;
    bridge->AutoAgentLogin(false);
    // The failure is reported by the worker, so the signal arrives only while the event loop runs.
    ASSERT_TRUE(completed.wait(kBoundMs));
    EXPECT_FALSE(completed.at(0).at(0).toBool());
    // The start is announced although no sign-in reaches the controllers afterwards.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(Taken(), Calls{});

    // SIP with the agent signed in: no worker, no report.
    TestConfig::ScopedParameter signaling(kSignaling, 2);
    layer->m_agentState = 1;
    completed.clear();
    started.clear();
    QSignalSpy cancellable(hub, &WEQAUserInterfaceController::setCancelButtonAvailability);
    bridge->AutoAgentLogin(false);
    // Expected to run into its limit: the 300 ms give a worker started by mistake the time to
    // report.
    EXPECT_FALSE(completed.wait(300));
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(cancellable.count(), 0);
}

TEST_F(SignInTest, AutomaticAgentSignInAfterACancelledStationSignInRaisesNoStart)
{
    // Both passwords are marked as saved, so the cancellation does not delete the one that the
    // sign-in below has to send.
    TestConfig::ScopedParameter saveAgent(kSaveAgentPassword, 1);
    TestConfig::ScopedParameter saveStation(kSaveStationPassword, 1);
    bridge->cancelExtensionLogin();
    Taken();
    QSignalSpy started(hub, &WEQAUserInterfaceController::AgentLoginStarted);
    bridge->AutoAgentLogin(false);
    ASSERT_TRUE(WaitForCall("AgentLogin(," + std::string(kAgentSecret) + ")"));
    // Only the sign-in itself announces the start.
    EXPECT_EQ(started.count(), 1);
}

TEST_F(SignInTest, CancellingTheStationSignInForgetsTheUnsavedPasswords)
{
    struct Case {
        bool saveAgent;
        bool saveStation;
    };
    // The mixed row shows that each setting decides about its own password only.
    const Case cases[] = {{false, false}, {true, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "save agent " << c.saveAgent << " station " << c.saveStation);
        TestConfig::ScopedParameter saveAgent(kSaveAgentPassword, int32_t(c.saveAgent));
        TestConfig::ScopedParameter saveStation(kSaveStationPassword, int32_t(c.saveStation));
        TestConfig::ScopedParameter agentText(kAgentPassword, Utils::CStringW(L"kept-agent"));
        TestConfig::ScopedParameter stationText(kStationPassword, Utils::CStringW(L"kept-station"));
        // Filled again in every round, because the round before may have deleted the entries.
        vault->Put(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Agent), kAgentSecret);
        vault->Put(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Station), kStationSecret);
        // The vault's list of calls grows over the rounds, so deletions are counted from here.
        const int deletesBefore = Deletes();
        EXPECT_TRUE(bridge->cancelExtensionLogin());
        EXPECT_EQ(Taken(), Calls{"CancelExtensionLogin()"});
        // One deletion for each password that is not saved: the row with only the agent's saved
        // gives 0 + 1 = 1.
        const int deletions = int(!c.saveAgent) + int(!c.saveStation);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Deletes() >= deletesBefore + deletions; }, kBoundMs));
        // The deletions run on worker threads. After the expected number was reached, this pause
        // lets a surplus one show up before the exact comparison.
        QTest::qWait(50);
        EXPECT_EQ(Deletes(), deletesBefore + deletions);
        const auto stored = vault->Stored();
        EXPECT_EQ(stored.contains(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Agent)), c.saveAgent);
        EXPECT_EQ(stored.contains(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Station)),
                  c.saveStation);
        Utils::CStringW agent;
        Utils::CStringW station;
        WEQConfigurationModule::GetSetting(kAgentPassword, agent);
        WEQConfigurationModule::GetSetting(kStationPassword, station);
        // The settings can hold a password too, so an unsaved one has to disappear there as well
        // as from the vault.
        EXPECT_EQ(agent == L"kept-agent", c.saveAgent);
        EXPECT_EQ(station == L"kept-station", c.saveStation);
    }
}

TEST_F(SignInTest, StationSignOutDeletesTheUserDataTheUserDoesNotSave)
{
    const int32_t keptPasswords[] = {kAgentPassword, kStationPassword, 785, 815};
    const int types[] = {SecurityStorageModule::Agent, SecurityStorageModule::Station, SecurityStorageModule::Ldap,
                         SecurityStorageModule::Korp};
    struct Case {
        int32_t storageMode;
        bool keptInSettings;
    };
    // The storage mode decides about the texts in the settings: mode 0 removes all four and mode 2
    // keeps them. The vault's entries follow the save settings in both modes.
    for (const Case c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << "storage mode " << c.storageMode);
        TestConfig::ScopedParameter mode(kPasswordStorageMode, c.storageMode);
        // The agent's and the directory's passwords are not saved.
        TestConfig::ScopedParameter saveAgent(kSaveAgentPassword, 0);
        TestConfig::ScopedParameter saveStation(kSaveStationPassword, 1);
        TestConfig::ScopedParameter saveDirectory(794, 0);
        TestConfig::ScopedParameter saveKorp(817, 1);
        // Keeps the four settings in force until the end of the round, beyond the loop that
        // creates them.
        std::vector<std::unique_ptr<TestConfig::ScopedParameter>> texts;
        for (const int32_t id : keptPasswords)
            texts.push_back(std::make_unique<TestConfig::ScopedParameter>(id, Utils::CStringW(L"kept")));
        for (const int type : types)
            vault->Put(SecurityStorageModule::getNewStyledName(type), "stored");
        const int deletesBefore = Deletes();
        bridge->ExtensionLogout();
        // Two deletions, for the agent's and the directory's passwords. The other two are marked
        // as saved and stay.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Deletes() >= deletesBefore + 2; }, kBoundMs));
        QTest::qWait(50);
        EXPECT_EQ(Deletes(), deletesBefore + 2);
        const auto stored = vault->Stored();
        EXPECT_FALSE(stored.contains(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Agent)));
        EXPECT_TRUE(stored.contains(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Station)));
        EXPECT_FALSE(stored.contains(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Ldap)));
        EXPECT_TRUE(stored.contains(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Korp)));
        for (const int32_t id : keptPasswords) {
            Utils::CStringW text;
            WEQConfigurationModule::GetSetting(id, text);
            // Compared with the storage mode alone: in mode 0 even the passwords marked as saved
            // leave the settings. The id names the setting if the check fails.
            EXPECT_EQ(text == L"kept", c.keptInSettings) << id;
        }
    }
}

TEST_F(SignInTest, ACancelledStationSignInReportsTheSignOutAfterTheWait)
{
    QSignalSpy loggedOut(hub, &WEQAUserInterfaceController::StationLogoutCompleted);
    EXPECT_FALSE(bridge->IsLoginCancellationPending());
    // Shortens the wait for this test and has to be set before the cancellation that uses it.
    bridge->SetCancellationWaitMs(200);
    bridge->cancelExtensionLogin();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(bridge->IsLoginCancellationPending());
    ASSERT_TRUE(loggedOut.wait(kBoundMs));
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_TRUE(loggedOut.at(0).at(0).toBool());
    // The cancellation counts as pending until the sign-out has been reported, and no longer.
    EXPECT_FALSE(bridge->IsLoginCancellationPending());
}

TEST_F(SignInTest, StationSignInSendsItsDataUnlessACertificateErrorIsPending)
{
    TestConfig::ScopedParameter user(kStationUser, Utils::CStringW(L"ext-1001"));
    TestConfig::ScopedParameter digest(kDigest, Utils::CStringW(L"d1g3st"));
    QSignalSpy certificate(hub, &WEQAUserInterfaceController::showCertificateErrorMessage);
    // A pending certificate error stops the sign-in before anything is sent. Its code goes to the
    // user interface, and the sign-in does not count as in progress.
    bridge->SetCertificateError(5);
    bridge->StartExtensionLogin();
    EXPECT_EQ(Taken(), Calls{});
    ASSERT_EQ(certificate.count(), 1);
    EXPECT_EQ(certificate.at(0).at(0).toInt(), 5);
    EXPECT_FALSE(bridge->stationLoginInProgress());

    bridge->SetCertificateError(0);
    bridge->StartExtensionLogin();
    // A second start while the first is in progress is sent again. The final 0 says that the
    // sign-in is not forced.
    bridge->StartExtensionLogin();
    EXPECT_EQ(Taken(), (Calls{"ExtensionLogin(ext-1001,Station-secret-740,d1g3st,0)",
                              "ExtensionLogin(ext-1001,Station-secret-740,d1g3st,0)"}));
    EXPECT_TRUE(bridge->stationLoginInProgress());
    // A report with the value 2 leaves the sign-in in progress, whereas 0 ends it.
    hub->raiseStationLoginCompleted(2, false);
    EXPECT_TRUE(bridge->stationLoginInProgress());
    hub->raiseStationLoginCompleted(0, false);
    EXPECT_FALSE(bridge->stationLoginInProgress());
}

TEST_F(SignInTest, ReLoginSignsTheStationOutAndForcesTheSignInOnTheReport)
{
    // With the station signed out there is nothing to sign out: the call succeeds without a
    // request, and a later sign-out report starts no sign-in.
    layer->m_stationState = 0;
    EXPECT_TRUE(bridge->ReLoginExtension());
    hub->raiseStationLogoutCompleted(true);
    EXPECT_EQ(Taken(), Calls{});

    RecordingManagers headset;
    AdaptorManagers managers;
    managers.headset = &headset;
    bridge->SetManagers(managers);
    layer->m_stationState = 1;
    EXPECT_TRUE(bridge->ReLoginExtension());
    // Only the sign-out is sent at first. The sign-in has to wait until the sign-out is reported.
    EXPECT_EQ(Taken(), Calls{"Logoff()"});
    hub->raiseStationLogoutCompleted(true);
    // The final 1 forces the sign-in. User and digest are empty because this test does not set
    // them.
    EXPECT_EQ(Taken(), Calls{"ExtensionLogin(,Station-secret-740,,1)"});
    hub->raiseStationLoginCompleted(1, false);
    // The re-sign-in was used up by the first report, so this second sign-out must not start
    // another one.
    hub->raiseStationLogoutCompleted(true);
    EXPECT_EQ(Taken(), Calls{});
    // The headset follows each report.
    EXPECT_EQ(headset.calls,
              (Calls{"setSoftphoneReady(0)", "setSoftphoneReady(1)", "setSoftphoneReady(0)"}));
    // The recorder is local to this test, so the bridge has to let go of it before it is
    // destroyed.
    bridge->SetManagers(AdaptorManagers());
}

TEST_F(SignInTest, ReadyModeChangesOnlyFromReady)
{
    // State 1 comes last, after five states in which the request must be dropped without asking a
    // controller.
    for (const int state : {0, 2, 3, 5, 7, 1}) {
        SCOPED_TRACE(state);
        layer->m_agentState = state;
        bridge->ChangeAgentReadyMode();
        EXPECT_EQ(Taken(), state == 1 ? Calls{"Ready()"} : Calls{});
    }
}

TEST_F(SignInTest, AgentLogoutForgetsAnUnsavedPassword)
{
    TestConfig::ScopedParameter saveAgent(kSaveAgentPassword, 0);
    QSignalSpy started(hub, &WEQAUserInterfaceController::AgentLogoutStarted);
    bridge->AgentLogout("42", false);
    bridge->AgentLogout("43", true);
    EXPECT_EQ(Taken(), (Calls{"AgentLogout(42)", "AgentLogout(43)"}));
    // Both sign-outs reach the controller, but only one of the two calls announces a start.
    EXPECT_EQ(started.count(), 1);
    // Each of the two sign-outs deletes the unsaved password, and the deletions run on worker
    // threads.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Deletes() >= 2; }, kBoundMs));
    EXPECT_FALSE(vault->Stored().contains(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Agent)));
}

TEST_F(SignInTest, GuardedOperationsEndTheMaintenanceTest)
{
    components.extension->m_bMaintenanceTest = true;
    // The first guarded operation only ends the maintenance test: it answers false and its own
    // request is not sent. The caller has to repeat it, as the next call does.
    EXPECT_FALSE(bridge->SetAgentAux("7", true));
    EXPECT_EQ(Taken(), Calls{"OnSilentFailoverExpired()"});
    EXPECT_TRUE(bridge->SetAgentAux("7", true));
    EXPECT_EQ(Taken(), Calls{"Aux(7,1)"});
    // A negative feature index means there is no feature to invoke, so the request is dropped.
    layer->invokeWorkCodeFeature("99", -1);
    EXPECT_EQ(Taken(), Calls{});
    layer->invokeWorkCodeFeature("99", 2);
    EXPECT_EQ(Taken(), Calls{"WorkCodeFeatureInvocation(99,2)"});
}

TEST_F(SignInTest, TelecommuterDeviceCountsAsAvailableWithoutAnExtensionController)
{
    // A layer that was never initialised has no extension controller and answers true. With a
    // controller the answer follows the controller's own state.
    WEQAControlLayer bare;
    EXPECT_TRUE(bare.isTCDeviceAvailable());
    EXPECT_FALSE(bridge->IsTCDeviceAvailable());
    components.extension->tcDeviceAvailable = true;
    EXPECT_TRUE(bridge->IsTCDeviceAvailable());
}

} // namespace
