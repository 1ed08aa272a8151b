/*
 * Checks which answers and call steps the pending-task manager produces, using a real call table,
 * a fake station and a recorder in place of the controller. A task pairs a request with a button
 * and trigger bits; the tests add tasks, feed in lamp, hook or service-link triggers or let timers
 * run out, and compare the recorded texts. Triggers are handled before ProcessTrigger returns, so
 * their steps are read at once, whereas time-outs are handled on the manager's thread and have to
 * be awaited. A second fixture adds calls in chosen states, because conference, transfer and
 * make-call tasks pick their step by call state.
 */
#include "manager/h323/calls/H323CallMgr.h"
#include "manager/h323/calls/PendingTaskMgr.h"
#include "manager/h323/calls/tests/FakeStation.h"
#include "manager/h323/calls/tests/FakeTaskSteps.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/TimerManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/FeatureAgentMessages.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace H323Control;
using Steps = std::vector<std::string>;

// The lamp, red or green, is the second argument of ProcessTrigger and the lamp's state the third.
// Besides the two states named here, the tests pass 0 for off and 2 for wink.
constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kOn = 15;
constexpr int kBrokenFlutter = 13;
// At 100 ms a pass this would take 600 passes, so tasks with this time-out do not expire in these
// tests.
constexpr unsigned kLongTimeoutMs = 60000;

// Returns the base type, so that AddTask takes any kind of request. The request's fields keep
// their defaults, which is why steps built from it often show -1 for a call.
template <class Request>
std::unique_ptr<Msg::CBaseRequest> Make()
{
    return std::make_unique<Request>();
}

// The manager over a call table and a station of the test's own; the bus's
// timer thread is stopped, so a time-out fires when the test runs a pass.
class PendingTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_timers.Stop();
        // Buttons 3 and 4 can hold calls; 20 is a feature button, there to show which buttons a
        // task without a button ignores.
        m_station.SetButton(3, callstest::kCallAppearance);
        m_station.SetButton(4, callstest::kCallAppearance);
        m_station.SetButton(20, callstest::kFeatureButton);
        m_calls.SetStation(&m_station);
        // The recorder is linked as the controller and hands out itself as the sequences. The
        // links are made before Initialize, so the manager has them from its start.
        m_tasks.SetLinks(&m_calls, &m_steps, &m_stateLock);
        ASSERT_TRUE(m_tasks.Initialize(nullptr));
    }
    void TearDown() override
    {
        // The manager stops before the timer thread resumes, so timers left over from a test do
        // not fire into a fixture that is being taken down.
        m_tasks.Stop();
        m_timers.StartThread();
    }
    // Adds a task waiting on the button for the bits; its id.
    int AddTask(std::unique_ptr<Msg::CBaseRequest> request, int button, int bits, unsigned timeoutMs = kLongTimeoutMs,
                int group = -1)
    {
        CPendingTask task;
        // Read before the task is moved into the manager. The id exists from construction on, so a
        // group can be named before its first task is added.
        const int id = task.taskId;
        task.m_pRequest = std::move(request);
        task.button = button;
        task.m_nTriggerState = bits;
        // A group is named by the id of its first task. That task keeps -1 here, and the later
        // ones carry its id.
        task.relatedTaskId = group;
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(m_tasks.Add(std::move(task), timeoutMs));
        return id;
    }
    // Fires every timer due after one 100 ms pass and waits until the
    // manager's thread has handled them.
    void ExpireShortTimers(size_t stepsExpected)
    {
        // One pass fires the 100 ms timers and leaves those with the long time-out running.
        m_timers.RunPass();
        // Waits for at least this many steps, so a caller that needs the exact list still has to
        // compare it.
        EXPECT_TRUE(bustest::WaitUntil([&] { return m_steps.Steps().size() >= stepsExpected; }));
    }

    // Belongs to the message manager and outlives the test, which is why TearDown has to start its
    // thread again.
    CTimerManager& m_timers = GetMessageManager()->GetTimerManager();
    // Members are destroyed in reverse order, so m_tasks, declared last, goes while the lock, the
    // recorder and the call table it was linked to still exist. Keep it last.
    com::qelto::sip::ZHSyncLock m_stateLock;
    callstest::CFakeStation m_station;
    callstest::CFakeTaskSteps m_steps;
    CH323CallMgr m_calls;
    CPendingTaskMgr m_tasks;
};

// Bits add up over several triggers. Green on button 3 gives the first; red on button 4 does not
// count for this task; red on button 3 completes it, and the request is answered with 0.
TEST_F(PendingTaskTest, ATaskWaitsForEveryBitOnItsButton)
{
    AddTask(Make<Msg::CAcceptSessionRequest>(), 3, TRIGGER_GREEN_ON | TRIGGER_RED_ON);
    m_tasks.ProcessTrigger(3, kGreen, kOn);
    m_tasks.ProcessTrigger(4, kRed, kOn);
    EXPECT_TRUE(m_steps.Steps().empty());
    EXPECT_EQ(1, m_tasks.GetCount());
    m_tasks.ProcessTrigger(3, kRed, kOn);
    EXPECT_EQ(Steps{"respond 81 0"}, m_steps.Steps());
    EXPECT_EQ(0, m_tasks.GetCount());
}

// One trigger ends both tasks, in the order they were added: the hold, waiting for a wink, is
// answered 1, and the conference hold, waiting for this very state, is answered 0.
TEST_F(PendingTaskTest, BrokenFlutterFailsAWaitForOtherBitsAndCompletesAWaitForItself)
{
    AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_WINK);
    AddTask(Make<Msg::CConferenceHoldRequest>(), 3, TRIGGER_BROKEN_FLUTTER);
    m_tasks.ProcessTrigger(3, kGreen, kBrokenFlutter);
    EXPECT_EQ((Steps{"respond 75 1", "respond 632 0"}), m_steps.Steps());
}

// Button -1 stands for any call appearance. The wink on feature button 20 is ignored, the one on
// button 4 completes the task.
TEST_F(PendingTaskTest, AnyCallAppearanceMatchesATaskWithoutButton)
{
    AddTask(Make<Msg::CHoldSessionRequest>(), -1, TRIGGER_WINK);
    m_tasks.ProcessTrigger(20, kGreen, 2);
    EXPECT_TRUE(m_steps.Steps().empty());
    m_tasks.ProcessTrigger(4, kGreen, 2);
    EXPECT_EQ(Steps{"respond 75 0"}, m_steps.Steps());
}

// This form of ProcessTrigger names no button, so the tasks on 3 and 4 are both reached. It
// returns false when the state passed does not amount to the trigger: for the hook, true means on
// hook; for the service link, true means up.
TEST_F(PendingTaskTest, HookServiceLinkAndRingbackTriggersReachEveryTask)
{
    AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_OFFHOOK);
    AddTask(Make<Msg::CConferenceHoldRequest>(), 4, TRIGGER_SERVICE_LINK_UP);
    EXPECT_FALSE(m_tasks.ProcessTrigger(true, TRIGGER_OFFHOOK));          // on hook: no trigger
    EXPECT_FALSE(m_tasks.ProcessTrigger(false, TRIGGER_SERVICE_LINK_UP)); // link down: none
    EXPECT_TRUE(m_tasks.ProcessTrigger(false, TRIGGER_OFFHOOK));
    EXPECT_TRUE(m_tasks.ProcessTrigger(true, TRIGGER_SERVICE_LINK_UP));
    EXPECT_EQ((Steps{"respond 75 0", "respond 632 0"}), m_steps.Steps());
}

TEST_F(PendingTaskTest, ATaskAddedWhileOneIsProcessedWaitsForTheNextTrigger)
{
    m_steps.onMakeCallTask = [this](CPendingTask&) {
        // The task being processed still counts, so the count is 1 here and exactly one hold task
        // is added from inside the processing.
        if (m_tasks.GetCount() == 1)
            AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_WINK);
    };
    AddTask(Make<Msg::CCreateSessionRequest>(), 3, TRIGGER_WINK);
    m_tasks.ProcessTrigger(3, kGreen, 2);
    // The new task waits for the same wink on the same button, yet only the make-call step is
    // recorded: a trigger reaches the tasks that were there when it came.
    EXPECT_EQ(1u, m_steps.Steps().size());
    EXPECT_EQ(1, m_tasks.GetCount());
    m_tasks.ProcessTrigger(3, kGreen, 2);
    EXPECT_EQ("respond 75 0", m_steps.Steps().back());
}

// The ids come from one counter shared by all tasks, so the start is unknown and each id is
// compared with the one before. 160 tasks are more than the 150 ids, so the step from 150 back to
// 1 is crossed wherever the run begins.
TEST_F(PendingTaskTest, TaskIdsRunFrom1To150AndWrap)
{
    int previous = CPendingTask().taskId;
    for (int i = 0; i < 160; ++i) {
        const int id = CPendingTask().taskId;
        EXPECT_EQ(previous == 150 ? 1 : previous + 1, id);
        previous = id;
    }
}

TEST_F(PendingTaskTest, TheDumpNamesTheAwaitedTriggersInBitOrder)
{
    // Red is named first although green is written first in the argument: the order follows the
    // bits.
    EXPECT_EQ(Utils::CStringW(L"RED ON; GREEN ON; "), PendingTriggerNames(TRIGGER_GREEN_ON | TRIGGER_RED_ON));
    // This trigger has no name in the dump and adds nothing to the text.
    EXPECT_EQ(Utils::CStringW(L""), PendingTriggerNames(TRIGGER_BROKEN_FLUTTER));
    CPendingTask task;
    task.m_nTriggerState = TRIGGER_TIMER | TRIGGER_OFFHOOK;
    const Utils::CStringW dump = DumpPendingTask(task);
    // Find gives a position, or a negative number if the text is absent, so 0 or more means it is
    // there.
    EXPECT_GE(dump.Find(L"        state: 101 (OFFHOOK; TIMER; )", 0), 0);
    EXPECT_GE(dump.Find(L"RelatedTaskID: -1", 0), 0);
}

// Most requests are answered 6, but the end-session request gets 1, and transfers, conferences and
// new calls go to their own time-out steps.
TEST_F(PendingTaskTest, TimeOutsAnswerByTheKindOfRequest)
{
    AddTask(Make<Msg::CJoinSessionRequest>(), 3, TRIGGER_GREEN_ON, 100);
    AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_WINK, 100);
    AddTask(Make<Msg::CUnholdSessionRequest>(), 3, TRIGGER_GREEN_ON, 100);
    AddTask(Make<Msg::CAcceptSessionRequest>(), 3, TRIGGER_GREEN_ON, 100);
    AddTask(Make<Msg::CConferenceHoldRequest>(), 3, TRIGGER_WINK, 100);
    AddTask(Make<Msg::CFeatureInvocationRequest>(), 3, TRIGGER_GREEN_ON, 100);
    AddTask(Make<Msg::CEndSessionRequest>(), 3, TRIGGER_GREEN_OFF, 100);
    AddTask(Make<Msg::CTransferSessionRequest>(), 3, TRIGGER_FLUTTER, 100);
    AddTask(Make<Msg::CMoveSessionToConferenceRequest>(), 3, TRIGGER_FLUTTER, 100);
    const int makeCall = AddTask(Make<Msg::CCreateSessionRequest>(), 3, TRIGGER_GREEN_ON, 100);
    const int kept = AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_WINK);
    // Ten tasks run out but nine steps are expected: one kind of request expires without leaving a
    // text.
    ExpireShortTimers(9);
    Steps steps = m_steps.Steps();
    // Sorted because the order in which timers of equal length are handled is not part of the
    // check.
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ((Steps{"Conference_Error -1 -1", "Transfer_Timeout -1", "make call timed out " + std::to_string(makeCall),
                     "respond 632 6", "respond 64 6", "respond 67 1", "respond 75 6", "respond 78 6", "respond 81 6"}),
              steps);
    // Awaited separately: a step can be recorded before its task is gone, and the task that leaves
    // no text cannot be seen in the steps.
    EXPECT_TRUE(bustest::WaitUntil([&] { return m_tasks.GetCount() == 1; }));
    EXPECT_NE(nullptr, m_tasks.FindTask(kept));
}

TEST_F(PendingTaskTest, DroppingAGroupAnswersTheRequestsThatExpectIt)
{
    const int group = AddTask(Make<Msg::CCreateSessionRequest>(), 3, TRIGGER_GREEN_ON);
    AddTask(Make<Msg::CTransferSessionRequest>(), 3, TRIGGER_FLUTTER, kLongTimeoutMs, group);
    AddTask(Make<Msg::CMoveSessionToConferenceRequest>(), 4, TRIGGER_FLUTTER, kLongTimeoutMs, group);
    const int other = AddTask(Make<Msg::CHoldSessionRequest>(), 4, TRIGGER_WINK);
    // Removes the task whose own id is the group as well as those that refer to it. The
    // create-session request is answered 0 and the other two 51; the hold task, in no group, stays
    // without an answer.
    m_tasks.RemoveRelatedTasksRespond(group);
    EXPECT_EQ((Steps{"respond 45 0", "respond 72 51", "respond 652 51"}), m_steps.Steps());
    EXPECT_EQ(1, m_tasks.GetCount());
    EXPECT_NE(nullptr, m_tasks.FindTask(other));
}

TEST_F(PendingTaskTest, WithEveryTimerTakenANewTaskIsRefusedAndTheOthersKeepTheirTimers)
{
    // Each waiting task takes a timer, so this loop uses up all of them.
    for (int i = 0; i < CPendingTaskMgr::kTimerCount; ++i)
        AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_WINK, 100);
    LogCapture log;
    CPendingTask extra;
    extra.m_pRequest = Make<Msg::CHoldSessionRequest>();
    extra.m_nTriggerState = TRIGGER_WINK;
    EXPECT_FALSE(m_tasks.Add(std::move(extra), 100));
    EXPECT_TRUE(log.Contains("PendingTaks: All timer IDs are busy."));
    EXPECT_EQ(CPendingTaskMgr::kTimerCount, m_tasks.GetCount());
    // Every waiting request is still answered when its time is up.
    ExpireShortTimers(CPendingTaskMgr::kTimerCount);
    // Round brackets build a list of kTimerCount equal texts. The exact match also shows that the
    // refused task got no answer of its own.
    EXPECT_EQ(Steps(CPendingTaskMgr::kTimerCount, "respond 75 6"), m_steps.Steps());
}

TEST_F(PendingTaskTest, AnEndSessionTaskEndsItsGroupAndAConference)
{
    const int call = m_calls.CreateCall(3)->m_nCallIndex;
    (void)call;
    const int conference = m_calls.CreateConference()->m_nCallIndex;
    CPendingTask end;
    const int group = end.taskId;
    end.m_pRequest = Make<Msg::CEndSessionRequest>();
    // The index is that of a conference, so the end is first reported as "conference ended" and
    // then answered.
    end.m_nCallIndex = conference;
    end.button = 3;
    end.m_nTriggerState = TRIGGER_RED_OFF | TRIGGER_GREEN_OFF;
    ASSERT_TRUE(m_tasks.Add(std::move(end), kLongTimeoutMs));
    // Its own trigger on button 4 never comes; it leaves with the group, and unanswered, since a
    // single "respond 67 0" is expected.
    AddTask(Make<Msg::CEndSessionRequest>(), 4, TRIGGER_GREEN_OFF, kLongTimeoutMs, group);
    // Red off alone leaves the task waiting, because it asks for both lamps; green off then
    // completes it.
    m_tasks.ProcessTrigger(3, kRed, 0);
    m_tasks.ProcessTrigger(3, kGreen, 0);
    EXPECT_EQ((Steps{"conference ended " + std::to_string(conference), "respond 67 0"}), m_steps.Steps());
    EXPECT_EQ(0, m_tasks.GetCount());
    m_calls.RemoveAllCalls();
}

} // namespace

namespace {

// A call in the state on the button, its events going nowhere.
class CSilentEvents : public ICallEvents {
public:
    // The call table reports its calls' changes through these. The empty bodies let a test set
    // call states freely without recording anything.
    void GenerateSessionUpdatedEvent(int, int, bool) override {}
    void GenerateEstablishedEvent(int, int, const Utils::CStringW&) override {}
    void GenerateHeldEvent(int) override {}
    void GenerateConferenceHeldEvent(int) override {}
    void GenerateUnheldEvent(int) override {}
    void GenerateConferenceResumedEvent(int) override {}
    void GenerateSessionEndedEvent(int, const Utils::CStringW&) override {}
    void GenerateConferenceEndedEvent(int) override {}
};

class SequenceTaskTest : public PendingTaskTest {
protected:
    void SetUp() override
    {
        PendingTaskTest::SetUp();
        // Set before a test creates its first call, so state changes have a receiver from the
        // start.
        m_calls.SetCallController(&m_silent);
    }
    void TearDown() override
    {
        // The calls go first, while m_silent is still there: as a member of the derived fixture it
        // is destroyed before the base's call table.
        m_calls.RemoveAllCalls();
        PendingTaskTest::TearDown();
    }
    // Creates a call on the button and returns its index. A new call is left as created; other
    // states are set afterwards. In an empty table the first call gets index 1 and the second 2,
    // the numbers seen in the expected steps.
    int CallIn(int button, int state)
    {
        const int call = m_calls.CreateCall(button)->m_nCallIndex;
        if (state != eCALLSTATE_NEW)
            m_calls.SetCallState(call, state);
        return call;
    }
    // Runs the task on button 3 of `call` when its wink comes; the steps taken.
    Steps Run(std::unique_ptr<Msg::CBaseRequest> request, int call, int button = 3)
    {
        CPendingTask task;
        task.m_pRequest = std::move(request);
        task.m_nCallIndex = call;
        task.button = button;
        task.m_nTriggerState = TRIGGER_WINK;
        EXPECT_TRUE(m_tasks.Add(std::move(task), kLongTimeoutMs));
        // The wink always comes on button 3, so a task run here must name button 3, or -1 for any
        // call appearance.
        m_tasks.ProcessTrigger(3, kGreen, 2);
        const Steps steps = m_steps.Steps();
        // Cleared after copying, so several runs in one test do not see each other's steps.
        m_steps.Clear();
        return steps;
    }

    CSilentEvents m_silent;
};

TEST_F(SequenceTaskTest, AConferenceTaskTakesTheStepTheCallStatesCallFor)
{
    // callState belongs to the call named by conferenceId, which is also the task's call, and
    // otherState to the one named by connectionId.
    struct SCase {
        int callState;
        int otherState;
        bool consultAndInitiate;
        std::string step; // with the task's call as 1 and the other call as 2
    };
    // Both states count: a connected call starts the conference while the other is held, but
    // completes it once the other is soft-held or alerting. With consult and initiate both set,
    // the soft-held case takes no step.
    const std::vector<SCase> cases = {
        {eCALLSTATE_HELD, eCALLSTATE_HELD, false, "Conference_ActivateCall 2"},
        {eCALLSTATE_CONNECTED, eCALLSTATE_HELD, false, "Conference_StartConference 1"},
        {eCALLSTATE_CONNECTED, eCALLSTATE_SOFT_HELD, false, "Conference_CompleteConf 1 2"},
        {eCALLSTATE_CONNECTED, eCALLSTATE_ALERTING, false, "Conference_CompleteConf 1 2"},
        {eCALLSTATE_SOFT_HELD, eCALLSTATE_CONNECTED, false, "Conference_ActivateConsultCall 1 2"},
        {eCALLSTATE_SOFT_HELD, eCALLSTATE_CONNECTED, true, ""},
        {eCALLSTATE_IDLE, eCALLSTATE_CONNECTED, false, "Conference_Merged 1 2"},
    };
    for (const SCase& c : cases) {
        const int call = CallIn(3, c.callState);
        const int other = CallIn(4, c.otherState);
        auto request = std::make_unique<Msg::CMoveSessionToConferenceRequest>();
        request->conferenceId = call;
        request->connectionId.Set(other);
        request->consult.Set(c.consultAndInitiate);
        request->initiate.Set(c.consultAndInitiate);
        // An empty text means that no step is expected, not a step with an empty text.
        const Steps expected = c.step.empty() ? Steps{} : Steps{c.step};
        EXPECT_EQ(expected, Run(std::move(request), call)) << c.callState << "/" << c.otherState;
        // Empties the table so that the next case's calls get indexes 1 and 2 again.
        m_calls.RemoveAllCalls();
    }
}

TEST_F(SequenceTaskTest, AConferenceByNumberFailsOnBrokenFlutterAndMergesWhenIdle)
{
    const int call = CallIn(3, eCALLSTATE_CONNECTED);
    const int partner = CallIn(4, eCALLSTATE_CONNECTED);
    // The request below names no second call; the 2 in the expected step comes from this link.
    m_calls.SetXferRelatedCall(call, partner);
    auto byNumber = std::make_unique<Msg::CMoveSessionToConferenceRequest>();
    byNumber->conferenceId = call;
    EXPECT_EQ((Steps{"ConferenceNumber_CompleteConference 1 2"}), Run(std::move(byNumber), call));

    // A merged conference drops the rest of its sequence.
    m_calls.SetCallState(call, eCALLSTATE_IDLE);
    CPendingTask first;
    const int group = first.taskId;
    first.m_pRequest = std::make_unique<Msg::CMoveSessionToConferenceRequest>();
    first.m_nCallIndex = call;
    first.button = 3;
    first.m_nTriggerState = TRIGGER_GREEN_OFF;
    ASSERT_TRUE(m_tasks.Add(std::move(first), kLongTimeoutMs));
    // Waits on button 4, which gets no trigger. It is gone afterwards because the merge on button
    // 3 drops its whole group.
    AddTask(std::make_unique<Msg::CMoveSessionToConferenceRequest>(), 4, TRIGGER_GREEN_OFF, kLongTimeoutMs, group);
    m_tasks.ProcessTrigger(3, kGreen, 0);
    // The second number is -1 here, as the request names no other call.
    EXPECT_EQ((Steps{"ConferenceNumber_Merged 1 -1"}), m_steps.Steps());
    EXPECT_EQ(0, m_tasks.GetCount());
    m_steps.Clear();

    // The failure trigger of a conference: its error step, then the group goes.
    const int lead = AddTask(std::make_unique<Msg::CMoveSessionToConferenceRequest>(), 3, TRIGGER_GREEN_ON);
    // Without a button this task would match the trigger on button 3 as well. A single error step
    // shows that the group is dropped before the second task can report the same failure.
    AddTask(std::make_unique<Msg::CMoveSessionToConferenceRequest>(), -1, TRIGGER_GREEN_ON, kLongTimeoutMs, lead);
    m_tasks.ProcessTrigger(3, kGreen, kBrokenFlutter);
    EXPECT_EQ((Steps{"Conference_Error -1 -1"}), m_steps.Steps());
    EXPECT_EQ(0, m_tasks.GetCount());
}

TEST_F(SequenceTaskTest, ATransferTaskTakesTheStepTheCallStatesCallFor)
{
    const int call = CallIn(3, eCALLSTATE_SOFT_HELD);
    const int target = CallIn(4, eCALLSTATE_HELD);
    auto consult = std::make_unique<Msg::CTransferSessionRequest>();
    consult->connectionId = call;
    consult->transferTargetConnectionId.Set(target);
    // With the first call soft-held, the step depends on the request: a named target call is
    // activated, while a request without one, as in the next run, takes no step.
    EXPECT_EQ((Steps{"Transfer_ActivateConsultCall 2"}), Run(std::move(consult), call));
    auto toNumber = std::make_unique<Msg::CTransferSessionRequest>();
    toNumber->connectionId = call;
    EXPECT_EQ(Steps{}, Run(std::move(toNumber), call));

    m_calls.SetCallState(call, eCALLSTATE_CONNECTED);
    m_calls.SetXferRelatedCall(call, target);
    // This request is empty, so both indexes come from elsewhere: 1 from the task and 2 from the
    // link set above.
    EXPECT_EQ((Steps{"Transfer_CompleteSetup 1 2"}), Run(std::make_unique<Msg::CTransferSessionRequest>(), call));

    // Both calls gone from the station: the transfer is done (answered
    // when Transfer was pressed again, not a second time).
    m_calls.SetCallState(call, eCALLSTATE_IDLE);
    m_calls.SetCallState(target, eCALLSTATE_IDLE);
    EXPECT_EQ(Steps{}, Run(std::make_unique<Msg::CTransferSessionRequest>(), call));
    // The partner still talks: no answer, the transfer links cleared.
    m_calls.SetCallState(target, eCALLSTATE_CONNECTED);
    EXPECT_EQ(Steps{}, Run(std::make_unique<Msg::CTransferSessionRequest>(), call));
    EXPECT_EQ(-1, m_calls.GetXferRelatedCall(call));
    EXPECT_EQ(-1, m_calls.GetXferRelatedCall(target));

    // Neither a call nor a button yet: the wink on button 3 matches as any call appearance would,
    // and the consultation call is dialled.
    EXPECT_EQ((Steps{"Transfer_DialConsultCall"}), Run(std::make_unique<Msg::CTransferSessionRequest>(), -1, -1));
}

TEST_F(SequenceTaskTest, ATimerTaskConnectsTheCallOrGoesOnHook)
{
    const int dialing = CallIn(3, eCALLSTATE_DIALING);
    CPendingTask wait;
    wait.m_pRequest = std::make_unique<Msg::CCreateSessionRequest>();
    wait.m_nCallIndex = dialing;
    wait.button = 3;
    // For a task that waits for the timer, running out is the awaited event and not a failure: the
    // request is answered 0 instead of 6.
    wait.m_nTriggerState = TRIGGER_TIMER;
    ASSERT_TRUE(m_tasks.Add(std::move(wait), 100));
    // Two steps, the answer and then the access code; the call itself moves from dialling to
    // connected.
    ExpireShortTimers(2);
    EXPECT_EQ((Steps{"respond 45 0", "DialAccessCode 1"}), m_steps.Steps());
    EXPECT_EQ(eCALLSTATE_CONNECTED, m_calls.GetCallState(dialing));
    m_steps.Clear();

    // The same wait on a denied call ends the other way: the phone goes on hook first, then the
    // request is answered 1.
    m_calls.SetCallState(dialing, eCALLSTATE_DENIED);
    CPendingTask refused;
    refused.m_pRequest = std::make_unique<Msg::CCreateSessionRequest>();
    refused.m_nCallIndex = dialing;
    refused.m_nTriggerState = TRIGGER_TIMER;
    ASSERT_TRUE(m_tasks.Add(std::move(refused), 100));
    ExpireShortTimers(2);
    EXPECT_EQ((Steps{"on hook", "respond 45 1"}), m_steps.Steps());
}

} // namespace
