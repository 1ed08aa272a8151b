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

constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kOn = 15;
constexpr int kBrokenFlutter = 13;
constexpr unsigned kLongTimeoutMs = 60000;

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
        m_station.SetButton(3, callstest::kCallAppearance);
        m_station.SetButton(4, callstest::kCallAppearance);
        m_station.SetButton(20, callstest::kFeatureButton);
        m_calls.SetStation(&m_station);
        m_tasks.SetLinks(&m_calls, &m_steps, &m_stateLock);
        ASSERT_TRUE(m_tasks.Initialize(nullptr));
    }
    void TearDown() override
    {
        m_tasks.Stop();
        m_timers.StartThread();
    }
    // Adds a task waiting on the button for the bits; its id.
    int AddTask(std::unique_ptr<Msg::CBaseRequest> request, int button, int bits,
                unsigned timeoutMs = kLongTimeoutMs, int group = -1)
    {
        CPendingTask task;
        const int id = task.taskId;
        task.m_pRequest = std::move(request);
        task.button = button;
        task.m_nTriggerState = bits;
        task.relatedTaskId = group;
        EXPECT_TRUE(m_tasks.Add(std::move(task), timeoutMs));
        return id;
    }
    // Fires every timer due after one 100 ms pass and waits until the
    // manager's thread has handled them.
    void ExpireShortTimers(size_t stepsExpected)
    {
        m_timers.RunPass();
        EXPECT_TRUE(bustest::WaitUntil([&] { return m_steps.Steps().size() >= stepsExpected; }));
    }

    CTimerManager& m_timers = GetMessageManager()->GetTimerManager();
    com::qelto::sip::ZHSyncLock m_stateLock;
    callstest::CFakeStation m_station;
    callstest::CFakeTaskSteps m_steps;
    CH323CallMgr m_calls;
    CPendingTaskMgr m_tasks;
};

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

TEST_F(PendingTaskTest, BrokenFlutterFailsAWaitForOtherBitsAndCompletesAWaitForItself)
{
    AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_WINK);
    AddTask(Make<Msg::CConferenceHoldRequest>(), 3, TRIGGER_BROKEN_FLUTTER);
    m_tasks.ProcessTrigger(3, kGreen, kBrokenFlutter);
    EXPECT_EQ((Steps{"respond 75 1", "respond 632 0"}), m_steps.Steps());
}

TEST_F(PendingTaskTest, AnyCallAppearanceMatchesATaskWithoutButton)
{
    AddTask(Make<Msg::CHoldSessionRequest>(), -1, TRIGGER_WINK);
    m_tasks.ProcessTrigger(20, kGreen, 2);
    EXPECT_TRUE(m_steps.Steps().empty());
    m_tasks.ProcessTrigger(4, kGreen, 2);
    EXPECT_EQ(Steps{"respond 75 0"}, m_steps.Steps());
}

TEST_F(PendingTaskTest, HookServiceLinkAndRingbackTriggersReachEveryTask)
{
    AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_OFFHOOK);
    AddTask(Make<Msg::CConferenceHoldRequest>(), 4, TRIGGER_SERVICE_LINK_UP);
    EXPECT_FALSE(m_tasks.ProcessTrigger(true, TRIGGER_OFFHOOK));   // on hook: no trigger
    EXPECT_FALSE(m_tasks.ProcessTrigger(false, TRIGGER_SERVICE_LINK_UP)); // link down: none
    EXPECT_TRUE(m_tasks.ProcessTrigger(false, TRIGGER_OFFHOOK));
    EXPECT_TRUE(m_tasks.ProcessTrigger(true, TRIGGER_SERVICE_LINK_UP));
    EXPECT_EQ((Steps{"respond 75 0", "respond 632 0"}), m_steps.Steps());
}

TEST_F(PendingTaskTest, ATaskAddedWhileOneIsProcessedWaitsForTheNextTrigger)
{
    m_steps.onContinue = [this](CPendingTask&) {
        if (m_tasks.GetCount() == 1)
            AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_WINK);
    };
    AddTask(Make<Msg::CTransferSessionRequest>(), 3, TRIGGER_WINK);
    m_tasks.ProcessTrigger(3, kGreen, 2);
    EXPECT_EQ(1u, m_steps.Steps().size());
    EXPECT_EQ(1, m_tasks.GetCount());
    m_tasks.ProcessTrigger(3, kGreen, 2);
    EXPECT_EQ("respond 75 0", m_steps.Steps().back());
}

TEST_F(PendingTaskTest, TaskIdsRunFrom1To150AndWrap)
{
    int previous = CPendingTask().taskId;
    for (int i = 0; i < 160; ++i) {
        const int id = CPendingTask().taskId;
        EXPECT_EQ(previous == 150 ? 1 : previous + 1, id);
        previous = id;
    }
}

TEST_F(PendingTaskTest, TimeOutsAnswerByTheKindOfRequest)
{
    AddTask(Make<Msg::CJoinSessionRequest>(), 3, TRIGGER_GREEN_ON, 100);
    AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_WINK, 100);
    AddTask(Make<Msg::CUnholdSessionRequest>(), 3, TRIGGER_GREEN_ON, 100);
    AddTask(Make<Msg::CAcceptSessionRequest>(), 3, TRIGGER_GREEN_ON, 100);
    AddTask(Make<Msg::CConferenceHoldRequest>(), 3, TRIGGER_WINK, 100);
    AddTask(Make<Msg::CFeatureInvocationRequest>(), 3, TRIGGER_GREEN_ON, 100);
    AddTask(Make<Msg::CEndSessionRequest>(), 3, TRIGGER_GREEN_OFF, 100);
    const int transfer = AddTask(Make<Msg::CTransferSessionRequest>(), 3, TRIGGER_FLUTTER, 100);
    const int kept = AddTask(Make<Msg::CHoldSessionRequest>(), 3, TRIGGER_WINK);
    ExpireShortTimers(7);
    Steps steps = m_steps.Steps();
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ((Steps{"respond 632 6", "respond 64 6", "respond 67 1", "respond 75 6", "respond 78 6", "respond 81 6",
                     "sequence timed out " + std::to_string(transfer)}),
              steps);
    EXPECT_TRUE(bustest::WaitUntil([&] { return m_tasks.GetCount() == 1; }));
    EXPECT_NE(nullptr, m_tasks.FindTask(kept));
}

TEST_F(PendingTaskTest, DroppingAGroupAnswersTheRequestsThatExpectIt)
{
    const int group = AddTask(Make<Msg::CCreateSessionRequest>(), 3, TRIGGER_GREEN_ON);
    AddTask(Make<Msg::CTransferSessionRequest>(), 3, TRIGGER_FLUTTER, kLongTimeoutMs, group);
    AddTask(Make<Msg::CMoveSessionToConferenceRequest>(), 4, TRIGGER_FLUTTER, kLongTimeoutMs, group);
    const int other = AddTask(Make<Msg::CHoldSessionRequest>(), 4, TRIGGER_WINK);
    m_tasks.RemoveRelatedTasksRespond(group);
    EXPECT_EQ((Steps{"respond 45 0", "respond 72 51", "respond 652 51"}), m_steps.Steps());
    EXPECT_EQ(1, m_tasks.GetCount());
    EXPECT_NE(nullptr, m_tasks.FindTask(other));
}

TEST_F(PendingTaskTest, WithEveryTimerTakenANewTaskIsRefusedAndTheOthersKeepTheirTimers)
{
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
    end.m_nCallIndex = conference;
    end.button = 3;
    end.m_nTriggerState = TRIGGER_RED_OFF | TRIGGER_GREEN_OFF;
    ASSERT_TRUE(m_tasks.Add(std::move(end), kLongTimeoutMs));
    AddTask(Make<Msg::CEndSessionRequest>(), 4, TRIGGER_GREEN_OFF, kLongTimeoutMs, group);
    m_tasks.ProcessTrigger(3, kRed, 0);
    m_tasks.ProcessTrigger(3, kGreen, 0);
    EXPECT_EQ((Steps{"conference ended " + std::to_string(conference), "respond 67 0"}), m_steps.Steps());
    EXPECT_EQ(0, m_tasks.GetCount());
    m_calls.RemoveAllCalls();
}

} // namespace
