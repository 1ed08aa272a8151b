// The master signaling manager while a server is active: failover away
// from a failed server, failback to a server of higher priority under the
// "auto" and "admin" policies, and switches that wait for a call to end.
#include "manager/signal/tests/MasterTestKit.h"

#include "message/ApplicationMessages.h"
#include "message/NetworkMessages.h"

namespace {

class MasterFailoverTest : public MasterTestKit {
public:
    // A suspicious event starts the maintenance test; the active server fails it in both steps (the
    // healthy servers pass the second), which completes the test with the
    // active server failed.
    void FailMaintenanceTest(int active, std::initializer_list<int> healthy = {})
    {
        DeliverTo(active, Msg::CSuspiciousEventOccuredEvent());
        Completed(active, 1);
        for (int id : healthy)
            Completed(id, 0);
        Completed(active, 1);
    }
    void Completed(int id, int32_t result)
    {
        Msg::CMaintenanceTestCompletedEvent completed;
        completed.testResult = result;
        DeliverTo(id, std::move(completed));
    }
    // Server 1 is active and server 0 registered only after the search:
    // the situation of a failback.
    void ToActiveOnSecondServer()
    {
        Build();
        Login();
        Establish(1);
        Timer(MSM::ACTIVATION_TIMER_ID);
        ASSERT_EQ(1, m_msm->GetActiveId());
        Subscribe(1);
        ASSERT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
        Mark();
    }
};

TEST_F(MasterFailoverTest, SingleServerFailingItsTestIsSearchedAgain)
{
    SetText(Config::Param::SipControllerList, L"127.0.0.11;transport=udp");
    ToActive(0, {0});

    FailMaintenanceTest(0);
    EXPECT_TRUE(LoggedSinceMark("Initiate failover"));
    EXPECT_EQ((std::vector<int>{MSM::STATUS_MAINTENANCE_TEST, MSM::STATUS_PROBATION}), Statuses());
    // The server ends its subscriptions while it deactivates.
    ASSERT_EQ(SM::STATE_DEACTIVATING, Server(0).GetStateId());
    ClearPosted();
    Unsubscribe(0);

    EXPECT_TRUE(LoggedSinceMark("Changing from (ACTIVE) to (FAILING_OVER) state."));
    EXPECT_EQ(MSM::STATE_CONTROLLER_SEARCH, m_msm->GetStateId());
    EXPECT_EQ((std::vector<int>{MSM::STATUS_UNAVAILABLE, MSM::STATUS_ACQUIRING}), Statuses());
    // The same server registers again and is chosen again.
    EXPECT_EQ(SM::STATE_TRYING, Server(0).GetStateId());
    Establish(0);
    Timer(MSM::ACTIVATION_TIMER_ID);
    EXPECT_EQ(MSM::STATE_ACTIVATING, m_msm->GetStateId());
    EXPECT_EQ(0, m_msm->GetActiveId());
}

// A failover under a call ends only the active server's subscriptions and
// reports "probation"; the new server is the registered active secondary
// found when the unsubscription completes.
TEST_F(MasterFailoverTest, FailoverUnderACallMovesToTheRegisteredSecondary)
{
    ToActive(0, {0, 1});
    ASSERT_EQ(SM::STATE_ACTIVE, Server(1).GetStateId()) << "secondary of the window";
    Call(0, true);

    FailMaintenanceTest(0, {1});
    EXPECT_TRUE(LoggedSinceMark("SelectActiveSignalingManager:ControllerSwitchPending is true"));
    EXPECT_EQ(MSM::STATUS_PROBATION, Statuses().back());
    EXPECT_TRUE(Server(0).GetSubscriptionsDeferred());
    EXPECT_EQ(0, m_msm->GetActiveId());

    Msg::CSMUnsubscriptionCompleteEvent unsubscribed;
    DeliverTo(0, std::move(unsubscribed));
    EXPECT_EQ(1, m_msm->GetActiveId());
    EXPECT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
    EXPECT_TRUE(Server(1).GetSubscriptionsInitiated());
}

// Under "auto", a server of higher priority that registers during a call is
// delivered again 40 s later, postponed, and then waits for a single-shot
// test of that server.
TEST_F(MasterFailoverTest, AutoFailbackDuringACallWaitsFortySecondsThenTestsTheServer)
{
    ToActiveOnSecondServer();
    Call(1, true);
    m_hasSessions = true;

    Establish(0);
    LoginComplete(0);
    EXPECT_EQ(1, m_msm->GetActiveId());
    EXPECT_TRUE(Statuses().empty()) << "no switch began";

    RunPasses(399);
    EXPECT_FALSE(LoggedSinceMark("Received postponed LoginCompleteEvent for SM[0]"));
    RunPasses(1);
    EXPECT_TRUE(LoggedSinceMark("Received postponed LoginCompleteEvent for SM[0]"));
    EXPECT_TRUE(LoggedSinceMark("Caching LoginCompleteEvent into SM[0]"));
    EXPECT_TRUE(LoggedSinceMark("CSignalingManager[0]::PerformMaintenanceTest()")) << "single-shot test of server 0";
    EXPECT_EQ(1, m_msm->GetActiveId());
    EXPECT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
}

// A failback that waits for a call belongs to that activation: once the
// master has left the active state, the postponed completion never comes.
TEST_F(MasterFailoverTest, LeavingActiveDropsTheFailbackThatWaitsForACall)
{
    ToActiveOnSecondServer();
    Call(1, true);
    m_hasSessions = true;
    Establish(0);
    LoginComplete(0);
    Login(); // a new login shuts the servers down
    ASSERT_NE(MSM::STATE_ACTIVE, m_msm->GetStateId());
    Mark();

    RunPasses(400);
    EXPECT_FALSE(LoggedSinceMark("CompleteLogin(id= 0")) << LogSinceMark();
}

TEST_F(MasterFailoverTest, AutoFailbackWithoutSessionsEndsTheActiveSubscriptionsAndActivatesTheServer)
{
    ToActiveOnSecondServer();
    Establish(0);
    LoginComplete(0);
    EXPECT_EQ(std::vector<int>{MSM::STATUS_PROBATION}, Statuses());
    EXPECT_TRUE(LoggedSinceMark("Registration Confirmation[0]"));

    // The feature managers hear of the failback: no agent logout while the
    // subscriptions move.
    Control::IFeatureMaster& features = *m_msm;
    EXPECT_TRUE(features.IsFailoverInProgress());
    Msg::CSMUnsubscriptionCompleteEvent unsubscribed;
    DeliverTo(1, std::move(unsubscribed));
    EXPECT_EQ(0, m_msm->GetActiveId());
    ASSERT_EQ(SM::STATE_ACTIVATING, Server(0).GetStateId());
    ClearPosted();
    Subscribe(0);
    EXPECT_EQ(MSM::STATUS_AVAILABLE, Statuses().back());
    EXPECT_FALSE(features.IsFailoverInProgress());
}

// Under "admin" a server of higher priority only gets its session manager
// started; the switch waits for an administrator's forced search.
TEST_F(MasterFailoverTest, AdminFailbackStartsOnlyTheSessionManagerUntilAForcedSearch)
{
    SetText(Config::Param::FailbackPolicy, L"admin");
    ToActiveOnSecondServer();

    Establish(0);
    LoginComplete(0);
    EXPECT_TRUE(Journal(0, "sessions.Start(0)"));
    EXPECT_EQ(SM::STATE_ESTABLISHED, Server(0).GetStateId());
    EXPECT_EQ(1, m_msm->GetActiveId());
    EXPECT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
    EXPECT_TRUE(Statuses().empty());

    Timer(MSM::FORCE_SEARCH_TIMER_ID);
    EXPECT_TRUE(LoggedSinceMark("Initiating ADMIN Failback."));
    EXPECT_TRUE(LoggedSinceMark("Changing from (ACTIVE) to (FAILING_OVER) state."));
}

// A connection error of a secondary that carries a call defers its
// subscriptions; the first re-evaluation after the call deactivates it.
TEST_F(MasterFailoverTest, SecondaryConnectionErrorDuringACallDeactivatesItAfterTheCall)
{
    ToActive(0, {0, 1});
    ASSERT_EQ(SM::STATE_ACTIVE, Server(1).GetStateId());
    Call(1, true);

    Msg::CSignalRegisterResponseEvent unavailable;
    unavailable.responseCode = 503;
    DeliverTo(1, std::move(unavailable));
    EXPECT_TRUE(LoggedSinceMark("SocketConnectionError on Secondary controller[1]"));
    EXPECT_TRUE(Server(1).GetSubscriptionsDeferred());
    EXPECT_EQ(SM::STATE_ACTIVE, Server(1).GetStateId()) << "kept while its call lasts";

    Call(1, false); // the server reports the end of the call; the master re-evaluates
    EXPECT_EQ(SM::STATE_ESTABLISHED, Server(1).GetStateId());
    EXPECT_FALSE(Server(1).GetSubscriptionsDeferred());
    EXPECT_EQ(0, m_msm->GetActiveId());
    EXPECT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
}

// Under "alternate" with a call up, a connection error of the active server
// waits for the call, but a fast-response error fails over at once: the
// server answered too fast to carry the call any longer.
TEST_F(MasterFailoverTest, AlternateFailoverUnderACallWaitsOnlyForAConnectionError)
{
    const struct {
        const char* name;
        Msg::CBaseMessage* error;
        bool deferred;
    } rows[] = {
        {"fast response", new Msg::CSignalFastResponseEvent(), false},
        {"network error", new Msg::CSignalNetworkErrorEvent(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<Msg::CBaseMessage> error(row.error);
        TearDown();
        m_posted.clear();
        SetUp();
        SetText(Config::Param::SipRegProxyPolicy, L"alternate");
        ToActive(0, {0});
        Call(0, true);

        error->targetId = 0;
        Deliver(*error);
        EXPECT_EQ(!row.deferred, LoggedSinceMark("Changing from (ACTIVE) to (FAILING_OVER) state."));
        EXPECT_EQ(row.deferred, MSM::STATE_ACTIVE == m_msm->GetStateId());
        EXPECT_EQ(row.deferred, !Statuses().empty() && Statuses().back() == MSM::STATUS_UNAVAILABLE);
    }
}

// A server of lower priority that completes its registration while server 0
// is active: under "simultaneous" it becomes a secondary when it is in the
// active server's window, otherwise its registration stops.
TEST_F(MasterFailoverTest, LateRegistrationOfALowerServerFollowsThePolicyAndWindow)
{
    const struct {
        const char* name;
        const wchar_t* policy;
        int windowSize;
        bool secondary;
    } rows[] = {
        {"simultaneous, same window", L"simultaneous", 2, true},
        {"simultaneous, next window", L"simultaneous", 1, false},
        {"alternate", L"alternate", 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        m_posted.clear();
        SetUp();
        SetText(Config::Param::SipRegProxyPolicy, row.policy);
        SetInt(Config::Param::RegistrationWindow, row.windowSize);
        ToActive(0, {0});

        // Outside the window its registration was stopped at the activation;
        // a registration that completed all the same reports late.
        if (Server(1).GetStateId() == SM::STATE_TRYING)
            Establish(1);
        else
            Server(1).SetRegistrationState(MSM::REG_REGISTERED_ACTIVE);
        LoginComplete(1);
        EXPECT_EQ(row.secondary, Server(1).GetStateId() == SM::STATE_ACTIVE);
        EXPECT_FALSE(Server(1).GetSubscriptionsInitiated());
        EXPECT_EQ(!row.secondary, LoggedSinceMark("StopRegistration() SM[1]: ENTER."));
        EXPECT_EQ(0, m_msm->GetActiveId());
        EXPECT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
    }
}

} // namespace
