// The master's maintenance tests: the triggers that start the "Active only"
// step, the "All controllers" step after its failure, the decision on the
// active server's final status, and the single-shot tests. Three real
// per-server managers (fake parts), server 0 active and registered, the
// master in ACTIVE; test results are handed in as completed events.
#include "testing/LogCapture.h"
#include "manager/signal/tests/MasterTestAccess.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SignalEvents.h"

#include <string>

namespace {

using Control::CMasterSignalingManager;

constexpr int kMaintenanceFailed = 0;
constexpr int kMaintenanceRunning = 1;
constexpr int kMaintenancePassed = 2;

// How often a text occurs in the captured log.
size_t LogLineCount(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class MasterMaintenanceTest : public MasterFixture {
public:
    void SetUp() override
    {
        MasterFixture::SetUp();
        Fresh();
    }
    // New managers, no test, the master in ACTIVE with server 0 active, under
    // the configured ("simultaneous") registration policy.
    void Fresh()
    {
        Access().DestroySignalingManagers();
        Access().ResetMaintenance();
        Access().ReadRegistrationPolicy();
        ASSERT_TRUE(CreateManagers(L"10.0.0.1,10.0.0.2,10.0.0.3"));
        m_msm->GetSignalingManager(0)->SetRegistrationState(CMasterSignalingManager::REG_REGISTERED_ACTIVE);
        Access().EnterActive();
    }

    int Status(int id) { return m_msm->GetSignalingManager(id)->GetMaintenanceStatus(); }
    static Msg::MessagePtr Targeted(Msg::CBaseMessage* message, int target)
    {
        message->targetId = target;
        return Msg::MessagePtr(message);
    }
    static Msg::MessagePtr SocketEvent(int32_t type, int target)
    {
        auto* event = new Msg::CSocketConnectionEvent();
        event->eventType = type;
        return Targeted(event, target);
    }
    static Msg::MessagePtr Suspicious(bool waitForNextConnect, int target)
    {
        auto* event = new Msg::CSuspiciousEventOccuredEvent();
        event->waitForNextConnect = waitForNextConnect;
        return Targeted(event, target);
    }
    void Completed(int target, int32_t result)
    {
        auto* event = new Msg::CMaintenanceTestCompletedEvent();
        event->testResult = result;
        event->responseCode = result == 0 ? 200 : 408;
        EXPECT_TRUE(Access().OnNetworkEvent(Targeted(event, target)));
    }
};

// Each trigger of the active server starts the "Active only" step once (a
// second trigger finds the stage taken); those of another server start
// nothing, but for a transaction time-out.
TEST_F(MasterMaintenanceTest, TriggersStartOneActiveOnlyStepForTheActiveServer)
{
    const struct {
        const char* name;
        Msg::MessagePtr message;
        bool network; // category 3, else a signal event
        bool consumed;
        int stage;
        bool connectedAfter;
    } rows[] = {
        {"socket connect error, active", SocketEvent(3, 0), true, false, 1, false},
        {"socket open failed, active", SocketEvent(2, 0), true, false, 1, false},
        {"socket connected, active", SocketEvent(4, 0), true, false, 0, true},
        {"socket connect error, other", SocketEvent(3, 1), true, false, 0, false},
        {"suspicious, wait for next connect", Suspicious(true, 0), true, true, 1, false},
        {"suspicious, connected", Suspicious(false, 0), true, true, 1, true},
        {"suspicious, other server", Suspicious(true, 2), true, true, 0, true},
        {"network error, active", Targeted(new Msg::CSignalNetworkErrorEvent(), 0), false, false, 1, false},
        {"network error, other", Targeted(new Msg::CSignalNetworkErrorEvent(), 1), false, false, 0, true},
        {"fast response error, active", Targeted(new Msg::CSignalFastResponseEvent(), 0), false, true, 1, true},
        {"fast response error, other", Targeted(new Msg::CSignalFastResponseEvent(), 2), false, true, 0, true},
        // A transaction time-out starts the step for any server but server 0.
        {"transaction timeout, other", Targeted(new Msg::CSignalTransactionTimeoutEvent(), 1), false, true, 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        LogCapture log;
        auto handle = [&](const Msg::MessagePtr& message) {
            return row.network ? Access().OnNetworkEvent(message) : Access().OnMaintenanceTrigger(message);
        };
        EXPECT_EQ(row.consumed, handle(row.message));
        EXPECT_EQ(row.stage, Access().Stage());
        EXPECT_EQ(row.stage == 1 ? kMaintenanceRunning : kMaintenancePassed, Status(0));
        const int target = row.message->targetId;
        EXPECT_EQ(row.connectedAfter, m_msm->GetSignalingManager(target)->IsConnectedToServer());
        // The second trigger neither starts another test nor changes the step.
        handle(row.message);
        EXPECT_EQ(row.stage, Access().Stage());
        EXPECT_EQ(row.stage == 1 ? 1u : 0u, LogLineCount(log.Text(), "CSIPMaintenanceTest[0]::Start()"));
        EXPECT_EQ(row.stage == 1 ? CMasterSignalingManager::STATUS_MAINTENANCE_TEST : -1, Access().LastStatus());
        EXPECT_EQ(kMaintenancePassed, Status(1));
    }
}

TEST_F(MasterMaintenanceTest, NoActiveOnlyStepDuringAFailover)
{
    LogCapture log;
    Access().SetFailoverInProgress(true);
    Access().OnNetworkEvent(Suspicious(false, 0));
    EXPECT_EQ(0, Access().Stage());
    EXPECT_TRUE(log.Contains("ACTIVE::PerformMaintenanceTest(): Trying to perform \"Active only\" step during an "
                             "active failover process. Skipping the maintenance test."));

    Access().SetFailoverInProgress(false);
    Access().EnterFailingOver();
    Access().OnNetworkEvent(Suspicious(false, 0));
    EXPECT_EQ(0, Access().Stage());
    EXPECT_EQ(kMaintenancePassed, Status(0));
}

// The active server answers in the "Active only" step: the test ends and the
// status returns to "available"; a stray result of another server during the
// step changes nothing.
TEST_F(MasterMaintenanceTest, PassedActiveOnlyStepReturnsToAvailable)
{
    Access().OnNetworkEvent(Suspicious(false, 0));
    ASSERT_EQ(1, Access().Stage());
    Completed(1, 1);
    EXPECT_EQ(1, Access().Stage());
    EXPECT_EQ(kMaintenancePassed, Status(1));

    Completed(0, 0);
    EXPECT_EQ(0, Access().Stage());
    EXPECT_EQ(kMaintenancePassed, Status(0));
    EXPECT_EQ(CMasterSignalingManager::STATUS_AVAILABLE, Access().LastStatus());
    EXPECT_EQ(CMasterSignalingManager::STATE_ACTIVE, m_msm->GetStateId());
}

// The active server answers the "Active only" step while it is still
// registering again after a lost link: the status stays "maintenance test"
// until the test its registration asks for passes with the server
// registered. A passed test of another server, or of the active one before
// its registration, changes nothing.
TEST_F(MasterMaintenanceTest, ActiveServerRegisteringAgainIsAvailableAfterItsConfirmingTest)
{
    Access().OnNetworkEvent(Suspicious(true, 0));
    m_msm->GetSignalingManager(0)->SetRegistrationState(CMasterSignalingManager::REG_REGISTERING);
    Completed(0, 0);
    EXPECT_EQ(0, Access().Stage());
    EXPECT_EQ(CMasterSignalingManager::STATUS_MAINTENANCE_TEST, Access().LastStatus());

    Completed(0, 0);
    m_msm->GetSignalingManager(0)->SetRegistrationState(CMasterSignalingManager::REG_REGISTERED_ACTIVE);
    Completed(1, 0);
    Completed(0, 1);
    EXPECT_EQ(CMasterSignalingManager::STATUS_MAINTENANCE_TEST, Access().LastStatus());

    Completed(0, 0);
    EXPECT_EQ(CMasterSignalingManager::STATUS_AVAILABLE, Access().LastStatus());
    EXPECT_EQ(0, Access().Stage());
    EXPECT_EQ(CMasterSignalingManager::STATE_ACTIVE, m_msm->GetStateId());
}

// A socket failure of the active server starts the step; its connect error
// starts no failover. The "All controllers" step decides only when no
// server is still running, and the active server's failure starts the
// failover.
TEST_F(MasterMaintenanceTest, FailedActiveServerFailsOverOnlyAfterAllControllersStep)
{
    EXPECT_FALSE(Access().OnNetworkEvent(SocketEvent(3, 0)));
    EXPECT_EQ(1, Access().Stage());
    EXPECT_FALSE(m_msm->IsFailoverInProgress());

    Completed(0, 1);
    EXPECT_EQ(2, Access().Stage());
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(kMaintenanceRunning, Status(id)) << id;

    Completed(1, 0);
    Completed(0, 1);
    EXPECT_EQ(2, Access().Stage());
    EXPECT_EQ(kMaintenanceFailed, Status(0));
    EXPECT_FALSE(m_msm->IsFailoverInProgress());

    // The decision: the failover starts and the test is over.
    Completed(2, 1);
    EXPECT_EQ(kMaintenancePassed, Status(1));
    EXPECT_EQ(kMaintenanceFailed, Status(2));
    EXPECT_TRUE(m_msm->IsFailoverInProgress());
    EXPECT_EQ(0, Access().Stage());
}

TEST_F(MasterMaintenanceTest, ResultsOutsideAStepAreStored)
{
    LogCapture log;
    Completed(2, 1);
    EXPECT_EQ(0, Access().Stage());
    EXPECT_EQ(kMaintenanceFailed, Status(2));
    EXPECT_TRUE(log.Contains("Received test response when in inactive or complete step."));
}

TEST_F(MasterMaintenanceTest, SingleShotTestStartsOnlyWhenNoneRuns)
{
    LogCapture log;
    EXPECT_FALSE(m_msm->PerformSingleShotMaintenanceTest(-1));
    EXPECT_FALSE(m_msm->PerformSingleShotMaintenanceTest(3));
    EXPECT_TRUE(log.Contains("PerformSingleShotMaintenanceTest(): Invalid Target ID (3)!"));

    EXPECT_TRUE(m_msm->PerformSingleShotMaintenanceTest(1));
    EXPECT_EQ(kMaintenanceRunning, Status(1));
    EXPECT_TRUE(m_msm->PerformSingleShotMaintenanceTest(1));
    EXPECT_EQ(1u, LogLineCount(log.Text(), "CSIPMaintenanceTest[1]::Start()"));
}

// The delayed failback: the postponed login completion is kept by its
// server, which runs a single-shot test and sends it again once it passed.
TEST_F(MasterMaintenanceTest, PostponedLoginCompletionWaitsForASingleShotTest)
{
    Msg::CLoginCompleteRequest request;
    request.targetId = 1;
    request.eventPostponed = true;
    request.returnCode = 0;
    Access().ProcessPostponedLoginCompleteEvent(&request);
    EXPECT_FALSE(request.eventPostponed);
    EXPECT_EQ(kMaintenanceRunning, Status(1));
    m_clock.TakePosted();

    Completed(1, 0);
    std::vector<Msg::MessagePtr> sent;
    for (Msg::MessagePtr& message : m_clock.TakePosted())
        if (message->typeId == Msg::eMSG_LOGIN_COMPLETE_REQUEST)
            sent.push_back(message);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(1, sent[0]->targetId);
    EXPECT_FALSE(static_cast<const Msg::CLoginCompleteRequest&>(*sent[0]).eventPostponed);
}

} // namespace
