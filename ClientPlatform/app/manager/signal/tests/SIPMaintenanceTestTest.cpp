// The SIP maintenance test: OPTIONS attempts on one session, the response
// timer, the report and its codes, the server's request to register, and
// runs where nothing can be sent.
#include "manager/signal/SIPMaintenanceTest.h"

#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/NetworkMessages.h"
#include "message/SignalRequestEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives one maintenance test object against a scripted owner and a stepped clock, so time-outs
// pass without real waiting. The fixture builds the object with loaded parameters and a fake
// signal interface that notes each call. A test then starts it and feeds it server answers or
// fired timers, both through OnMessageReceived. Results are read back from the posted completed
// events, the object's state and the fake's records. An owner must be in place before MakeTest,
// which hands it to the object being built.
constexpr int kManagerId = 3;
// Differs from the manager id, so a mix-up of the two ids fails the checks.
constexpr int kSessionId = 7;

// Hands out one session and records what is sent and ended on it.
class CMaintenanceSignal : public CFakeSignalInterface {
public:
    // Set to -1 to act as an interface that has no session to give.
    int32_t sessionToGive = kSessionId;
    int sessionsStarted = 0;
    std::vector<int32_t> optionsSentOn;
    std::vector<int32_t> sessionsEnded;

    int32_t StartSession(bool) override
    {
        ++sessionsStarted;
        return sessionToGive;
    }
    int32_t SendOptions(int32_t lineId) override
    {
        optionsSentOn.push_back(lineId);
        return 0;
    }
    int32_t EndSession(int32_t sessionId, bool) override
    {
        sessionsEnded.push_back(sessionId);
        return 0;
    }
};

class CMaintenanceOwner : public Control::ISIPMaintenanceTestOwner {
public:
    CMaintenanceSignal signal;
    // Zero lets the requested registration count as started; 1 makes the test report a failure
    // instead.
    int32_t registrationResult = 0;
    int registrations = 0;

    ISignalInterface* GetSignalInterface() override { return &signal; }
    int32_t StartRegistrationForServerRequest() override
    {
        ++registrations;
        return registrationResult;
    }
};

class SIPMaintenanceTestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        MakeTest();
    }
    void MakeTest()
    {
        m_test = std::make_unique<Control::CSIPMaintenanceTest>(kManagerId, &m_configuration);
        ASSERT_TRUE(m_test->Initialize(m_owner, m_clock.ListenerId()));
    }
    // Hands a fired timer to the test, as its signaling manager does.
    void Deliver(const Msg::CBaseMessage& timer)
    {
        EXPECT_EQ(Control::CSIPMaintenanceTest::RESPONSE_TIMER_ID, timer.typeId);
        EXPECT_EQ(kManagerId, timer.targetId);
        // The handler gets a copy of its own, freed on return, so the clock's message stays
        // untouched.
        const std::unique_ptr<Msg::CBaseMessage> copy(timer.Clone());
        m_test->OnMessageReceived(copy.get());
    }
    void RunPasses(int passes)
    {
        m_clock.Run(passes, [this](const Msg::CBaseMessage& timer) { Deliver(timer); });
    }
    // Ten passes make one second, so a pass is 100 ms and RunPasses(19) stops at 1.9 s, just short
    // of a 2 s time-out.
    void RunSeconds(int seconds) { RunPasses(seconds * 10); }
    void Answer(int32_t code, const wchar_t* reason = L"")
    {
        Msg::CSignalOptionsResponseEvent response;
        response.responseCode = code;
        response.reason = reason;
        m_test->OnMessageReceived(&response);
    }
    // The completed events posted so far.
    std::vector<std::shared_ptr<Msg::CMaintenanceTestCompletedEvent>> Reports()
    {
        std::vector<std::shared_ptr<Msg::CMaintenanceTestCompletedEvent>> reports;
        // Taking the messages empties the clock's store, so a second call returns only what was
        // posted since. Keep the result when several checks need it; messages of other types are
        // dropped here.
        for (const Msg::MessagePtr& message : m_clock.TakePosted()) {
            if (auto report = std::dynamic_pointer_cast<Msg::CMaintenanceTestCompletedEvent>(message))
                reports.push_back(report);
        }
        return reports;
    }
    // Looks up the current owner on each call, so after m_owner is replaced it shows the new
    // owner's records.
    CMaintenanceSignal& Signal() { return m_owner->signal; }

    Config::CConfigurationManager m_configuration;
    CSteppedTimers m_clock{Msg::MSG_CATEGORY_NETWORK};
    std::shared_ptr<CMaintenanceOwner> m_owner = std::make_shared<CMaintenanceOwner>();
    // Declared last and so destroyed first, while the configuration it was given by pointer still
    // exists.
    std::unique_ptr<Control::CSIPMaintenanceTest> m_test;
};

// With the defaults (2 attempts, 2 s each) a silent server fails the test
// after 4 s; both attempts use one session, ended once at the report.
TEST_F(SIPMaintenanceTestTest, SilentServerFailsAfterEveryAttemptTimedOut)
{
    m_test->Start(false);
    EXPECT_EQ(Control::CSIPMaintenanceTest::STATE_OPTIONS_SENT, m_test->GetState());
    RunSeconds(2);
    EXPECT_EQ((std::vector<int32_t>{kSessionId, kSessionId}), Signal().optionsSentOn);
    // Brings the clock to 3.9 s, one pass before the second attempt runs out.
    RunPasses(19);
    EXPECT_TRUE(Reports().empty()) << "no report before the second time-out";
    RunSeconds(1);

    const auto reports = Reports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(kManagerId, reports[0]->targetId);
    EXPECT_EQ(1, reports[0]->testResult);
    // -1 stands for no response at all, as opposed to a SIP code.
    EXPECT_EQ(-1, reports[0]->responseCode);
    EXPECT_EQ(1, Signal().sessionsStarted);
    EXPECT_EQ((std::vector<int32_t>{kSessionId}), Signal().sessionsEnded);
    EXPECT_EQ(Control::CSIPMaintenanceTest::STATE_IDLE, m_test->GetState());
    // A timer left running would fire within these ten seconds and could send or report again.
    RunSeconds(10);
    EXPECT_TRUE(Reports().empty()) << "the response timer was stopped";
}

// Each row answers the attempts in turn (0: let the response timer expire)
// and gives the report expected after the last answer.
TEST_F(SIPMaintenanceTestTest, AnswersDecideTheReport)
{
    struct Row {
        const char* name;
        bool singleAttempt;
        std::vector<int32_t> answers;
        // testResult is 0 for a pass and 1 for a failure. The last attempt decides the code: 503
        // followed by a time-out reports -1, not 503.
        int32_t testResult, responseCode;
    };
    const Row rows[] = {
        {"200 passes", false, {200}, 0, 200},
        {"failure then 200", false, {503, 200}, 0, 200},
        {"time-out then 200", false, {0, 200}, 0, 200},
        {"two failures", false, {503, 486}, 1, 486},
        {"failure then time-out", false, {503, 0}, 1, -1},
        {"single attempt, failure", true, {500}, 1, 500},
        {"single attempt, time-out", true, {0}, 1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_owner = std::make_shared<CMaintenanceOwner>();
        MakeTest();
        m_test->Start(row.singleAttempt);
        for (size_t i = 0; i < row.answers.size(); ++i) {
            EXPECT_TRUE(Reports().empty());
            // A failed attempt sends the next OPTIONS at once. With {503, 200}, one has gone out
            // before the 503 and two before the 200.
            ASSERT_EQ(i + 1, Signal().optionsSentOn.size());
            if (row.answers[i] == 0)
                RunSeconds(2);
            else
                Answer(row.answers[i], L"Whatever");
        }
        const auto reports = Reports();
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ(row.testResult, reports[0]->testResult);
        EXPECT_EQ(row.responseCode, reports[0]->responseCode);
        // A 200 to the first of two allowed attempts must not lead to a second OPTIONS.
        EXPECT_EQ(row.answers.size(), Signal().optionsSentOn.size());
        EXPECT_EQ((std::vector<int32_t>{kSessionId}), Signal().sessionsEnded);
    }
}

TEST_F(SIPMaintenanceTestTest, ForbiddenUnregisteredStartsRegistrationInsteadOfReporting)
{
    m_test->Start(false);
    Answer(403, L"Unregistered");
    EXPECT_EQ(1, m_owner->registrations);
    EXPECT_EQ(Control::CSIPMaintenanceTest::STATE_REGISTRATION_REQUESTED, m_test->GetState());
    // Long enough for both attempts to time out, had the 403 left the response timer running.
    RunSeconds(10);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(1u, Signal().optionsSentOn.size());

    // Nothing reports such a run any more: a new Start closes it and runs.
    m_test->Start(false);
    EXPECT_EQ((std::vector<int32_t>{kSessionId}), Signal().sessionsEnded);
    EXPECT_EQ(2, Signal().sessionsStarted);
    Answer(200);
    ASSERT_EQ(1u, Reports().size());
}

TEST_F(SIPMaintenanceTestTest, ForbiddenUnregisteredWithFailedRegistrationReportsFailure)
{
    // Must be set before Answer, which calls the owner before it returns.
    m_owner->registrationResult = 1;
    m_test->Start(false);
    Answer(403, L"Unregistered");
    const auto reports = Reports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(1, reports[0]->testResult);
    EXPECT_EQ(403, reports[0]->responseCode);
    EXPECT_EQ(Control::CSIPMaintenanceTest::STATE_IDLE, m_test->GetState());
}

TEST_F(SIPMaintenanceTestTest, ForbiddenForAnyOtherReasonIsAFailedAttempt)
{
    m_test->Start(false);
    // The reason is matched with its case, so the lower-case text does not start a registration.
    // The two answers use up both attempts.
    for (const wchar_t* reason : {L"Forbidden", L"unregistered"})
        Answer(403, reason);
    EXPECT_EQ(0, m_owner->registrations);
    const auto reports = Reports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(403, reports[0]->responseCode);
    EXPECT_EQ(2u, Signal().optionsSentOn.size());
}

TEST_F(SIPMaintenanceTestTest, StartWhileRunningIsRefused)
{
    m_test->Start(true);
    // Had this call taken over with two attempts, the 2 s below would bring a second OPTIONS and
    // no report.
    m_test->Start(false);
    EXPECT_EQ(1u, Signal().optionsSentOn.size());
    RunSeconds(2);
    ASSERT_EQ(1u, Reports().size()) << "the running single-attempt test is unchanged";
    EXPECT_EQ(1u, Signal().optionsSentOn.size());
}

// Without a connection, a manager or a session nothing is sent, yet each
// attempt counts and times out, so the test still ends with a failure.
TEST_F(SIPMaintenanceTestTest, NothingSentStillEndsWithAFailure)
{
    enum Cause { DISCONNECTED, MANAGER_GONE, NO_SESSION };
    for (Cause cause : {DISCONNECTED, MANAGER_GONE, NO_SESSION}) {
        SCOPED_TRACE(cause);
        m_owner = std::make_shared<CMaintenanceOwner>();
        MakeTest();
        if (cause == DISCONNECTED) {
            EXPECT_TRUE(m_test->SetConnectedToServer(false));
        }
        // The object does not keep its owner alive. Signal() now belongs to the replacement, so in
        // this case it is the state check after Start that shows nothing was sent.
        if (cause == MANAGER_GONE)
            m_owner = std::make_shared<CMaintenanceOwner>(); // the test's manager is gone
        if (cause == NO_SESSION)
            Signal().sessionToGive = -1;
        m_test->Start(false);
        EXPECT_EQ(Control::CSIPMaintenanceTest::STATE_STARTED, m_test->GetState());
        // Two unsent attempts of 2 s each.
        RunSeconds(4);
        const auto reports = Reports();
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ(1, reports[0]->testResult);
        EXPECT_EQ(-1, reports[0]->responseCode);
        EXPECT_TRUE(Signal().optionsSentOn.empty());
        EXPECT_TRUE(Signal().sessionsEnded.empty());
    }
}

TEST_F(SIPMaintenanceTestTest, RegainedConnectionRetriesAtOnce)
{
    m_test->SetConnectedToServer(false);
    m_test->Start(false);
    RunSeconds(1);
    // The unsent first attempt began at 0 s. This call, at 1 s, sends the second and restarts the
    // interval, so the report comes at 3 s and not at 2 s, when the first would have run out.
    EXPECT_FALSE(m_test->SetConnectedToServer(true));
    EXPECT_EQ((std::vector<int32_t>{kSessionId}), Signal().optionsSentOn);
    EXPECT_EQ(Control::CSIPMaintenanceTest::STATE_OPTIONS_SENT, m_test->GetState());
    // That was the last attempt: its own full interval runs out first.
    RunSeconds(1);
    EXPECT_TRUE(Reports().empty());
    RunSeconds(1);
    ASSERT_EQ(1u, Reports().size());
}

} // namespace
