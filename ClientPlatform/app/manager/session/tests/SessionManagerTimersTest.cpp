#include "manager/session/tests/SessionManagerFixture.h"

#include "testing/LogCapture.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <string>

namespace {

class SessionManagerTimersTest : public SessionManagerFixture {
protected:
    bool Journaled(const std::string& entry) const
    {
        return std::find(journal->begin(), journal->end(), entry) != journal->end();
    }
};

TEST_F(SessionManagerTimersTest, GlareWaitsFollowTheCallDirectionInTenMillisecondSteps)
{
    struct CCase {
        const char* name;
        int32_t sessionType; // 1 outgoing, the Call-ID's owner
        int32_t draw;
        int32_t low, high;     // the range asked for
        int passesBeforeRetry; // 100 ms passes the retry waits; 0 at once
    };
    const CCase cases[] = {
        {"outgoing, shortest", 1, 2100, 2100, 4000, 21},   {"outgoing, longest, cut to 10 ms", 1, 3999, 2100, 4000, 40},
        {"incoming, 0 retries at once", 2, 0, 0, 2000, 0}, {"incoming, below 10 ms is 0", 2, 9, 0, 2000, 0},
        {"incoming, longest", 2, 1999, 0, 2000, 20},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        Control::CCallSession* call = AddCall(9, 4, 1, c.sessionType);
        call->SetGlareRetryKind(Control::CSessionManager::PENDING_RENEGOTIATE_MEDIA);
        random.ranges.clear();
        random.values.push_back(c.draw);
        manager->HandleGlare(call);
        ASSERT_EQ(random.ranges.size(), 1u);
        EXPECT_EQ(random.ranges[0].low, c.low);
        EXPECT_EQ(random.ranges[0].high, c.high);
        if (c.passesBeforeRetry == 0) {
            EXPECT_EQ(call->GetGlareRetryKind(), 0);
        } else {
            Step(c.passesBeforeRetry - 1);
            EXPECT_EQ(call->GetGlareRetryKind(), Control::CSessionManager::PENDING_RENEGOTIATE_MEDIA);
            Step(2);
            EXPECT_EQ(call->GetGlareRetryKind(), 0);
        }
    }
}

TEST_F(SessionManagerTimersTest, AFiredGlareOrRetryReissuesTheHoldOrTheResume)
{
    struct CCase {
        const char* name;
        bool glare; // else retry-after
        int32_t state;
        int32_t kind;
        const char* handler; // the request handler that runs
    };
    const CCase cases[] = {
        {"glare, hold of an active call", true, 9, Control::CSessionManager::PENDING_HOLD, "OnRequestHoldSession"},
        {"glare, resume of a held call", true, 11, Control::CSessionManager::PENDING_UNHOLD, "OnRequestUnholdSession"},
        {"retry, hold of an active call", false, 9, Control::CSessionManager::PENDING_HOLD, "OnRequestHoldSession"},
        {"retry, resume of a held call", false, 11, Control::CSessionManager::PENDING_UNHOLD, "OnRequestUnholdSession"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        Control::CCallSession* call = AddCall(c.state, 4, 1, 1);
        const std::string handled = std::string(c.handler) + "(). Session id= " + std::to_string(call->GetSessionId());
        LogCapture log;
        if (c.glare) {
            call->SetGlareRetryKind(c.kind);
            random.values = {2100};
            manager->HandleGlare(call);
        } else {
            call->SetRetryAfterKind(c.kind);
            manager->CreateRetryAfterTimer(call, 1);
        }
        EXPECT_FALSE(log.Contains(handled));
        Step(25);
        EXPECT_TRUE(log.Contains(handled));
        EXPECT_EQ(c.glare ? call->GetGlareRetryKind() : call->GetRetryAfterKind(), 0);
        manager->DisposeSession(call);
    }
}

TEST_F(SessionManagerTimersTest, ALaterGlareReplacesTheEarlierSessionsRetry)
{
    Control::CCallSession* first = AddCall(9, 4, 1, 1);
    Control::CCallSession* second = AddCall(9, 5, 2, 1);
    first->SetGlareRetryKind(Control::CSessionManager::PENDING_RENEGOTIATE_MEDIA);
    second->SetGlareRetryKind(Control::CSessionManager::PENDING_RENEGOTIATE_MEDIA);
    random.values = {2100, 2100};
    manager->HandleGlare(first);
    manager->HandleGlare(second);
    Step(30);
    EXPECT_EQ(first->GetGlareRetryKind(), Control::CSessionManager::PENDING_RENEGOTIATE_MEDIA);
    EXPECT_EQ(second->GetGlareRetryKind(), 0);
}

TEST_F(SessionManagerTimersTest, GlareForASessionThatIsGoneRetriesNothing)
{
    Control::CCallSession* call = AddCall(9, 4, 1, 2);
    random.values = {1000};
    manager->HandleGlare(call);
    const int32_t id = call->GetSessionId();
    manager->DisposeSession(call);
    Step(20);
    EXPECT_EQ(sessions.FindCallSession(id), nullptr);
}

TEST_F(SessionManagerTimersTest, DeleteRetryAfterTimersBySessionOrAll)
{
    Control::CCallSession* first = AddCall(9, 4);
    Control::CCallSession* second = AddCall(9, 5);
    for (Control::CCallSession* call : {first, second})
        call->SetRetryAfterKind(Control::CSessionManager::PENDING_MEDIA);
    manager->CreateRetryAfterTimer(first, 1);
    manager->CreateRetryAfterTimer(second, 1);

    manager->DeleteRetryAfterTimers(first->GetSessionId());
    Step(11);
    EXPECT_EQ(first->GetRetryAfterKind(), Control::CSessionManager::PENDING_MEDIA);
    EXPECT_EQ(second->GetRetryAfterKind(), 0);

    second->SetRetryAfterKind(Control::CSessionManager::PENDING_MEDIA);
    manager->CreateRetryAfterTimer(first, 1);
    manager->CreateRetryAfterTimer(second, 1);
    manager->DeleteRetryAfterTimers(0);
    Step(11);
    EXPECT_EQ(first->GetRetryAfterKind(), Control::CSessionManager::PENDING_MEDIA);
    EXPECT_EQ(second->GetRetryAfterKind(), Control::CSessionManager::PENDING_MEDIA);
}

TEST_F(SessionManagerTimersTest, ASessionHasOneRetryAfterTimerAtATime)
{
    Control::CCallSession* call = AddCall(9, 4);
    call->SetRetryAfterKind(Control::CSessionManager::PENDING_MEDIA);
    manager->CreateRetryAfterTimer(call, 1);
    manager->CreateRetryAfterTimer(call, 3);
    Step(15);
    EXPECT_EQ(call->GetRetryAfterKind(), Control::CSessionManager::PENDING_MEDIA);
    Step(20);
    EXPECT_EQ(call->GetRetryAfterKind(), 0);
}

TEST_F(SessionManagerTimersTest, ARetryInAStateThatNoLongerFitsOnlyClearsThePendingOperation)
{
    // A media retry in a ringing state, a hold of a held call, a resume of
    // an active one: the pending operation goes, nothing is sent.
    struct CCase {
        int32_t state;
        int32_t kind;
    };
    const CCase cases[] = {{8, Control::CSessionManager::PENDING_MEDIA},
                           {11, Control::CSessionManager::PENDING_HOLD},
                           {9, Control::CSessionManager::PENDING_UNHOLD}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.state);
        Control::CCallSession* call = AddCall(c.state, 4);
        call->SetRetryAfterKind(c.kind);
        signal.calls.clear();
        manager->CreateRetryAfterTimer(call, 1);
        Step(11);
        EXPECT_EQ(call->GetRetryAfterKind(), 0);
        EXPECT_TRUE(signal.calls.empty());
    }
}

TEST_F(SessionManagerTimersTest, StopWithoutEndingSessionsKeepsTheCallsAndTellsTheConferences)
{
    Control::CCallSession* call = AddCall(9, 4);
    CFakeConferenceSession* conference = AddConference(7, 9, 5);
    manager->Stop(false);
    EXPECT_FALSE(manager->IsStarted());
    EXPECT_TRUE(manager->IsShuttingDown());
    EXPECT_EQ(sessions.FindCallSession(call->GetSessionId()), call);
    EXPECT_EQ(conference->calls, std::vector<std::string>{"SignalingLinkFailed"});
    EXPECT_TRUE(Journaled("remotesession.StopRingingTimers"));
    auto shutdown = Posted<Msg::CSignalManagerShutdownEvent>();
    ASSERT_EQ(shutdown.size(), 1u);
    EXPECT_EQ(shutdown[0]->managerName, L"session");
    EXPECT_EQ(shutdown[0]->targetId, kManagerId);

    // The event coming back changes nothing, and a start clears the stop.
    Deliver(*shutdown[0]);
    manager->Start(false);
    EXPECT_TRUE(manager->IsStarted());
    EXPECT_FALSE(manager->IsShuttingDown());
}

TEST_F(SessionManagerTimersTest, StopEndingSessionsResetsTheDigitCollector)
{
    AddConference(7, 9, 5);
    dialPlan->offHook = true;
    manager->Stop(true);
    EXPECT_FALSE(manager->IsStarted());
    EXPECT_NE(std::find(dialPlan->calls.begin(), dialPlan->calls.end(), "Reset"), dialPlan->calls.end());
    EXPECT_EQ(Posted<Msg::CSignalManagerShutdownEvent>().size(), 1u);
}

TEST_F(SessionManagerTimersTest, ClearLineAppearanceNeedsAPositiveLine)
{
    signal.calls.clear();
    manager->ClearLineAppearance(0, L"sip:2001@corp.test");
    EXPECT_TRUE(signal.calls.empty());
    manager->ClearLineAppearance(2, L"sip:2001@corp.test");
    EXPECT_EQ(signal.calls, std::vector<std::string>{"ClearLineAppearance"});
}

} // namespace
