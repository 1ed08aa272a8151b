/*
 * Makes calls end to end against the fixture's station server and checks three things: the frames
 * sent up to the station, the answers and events on the bus, and the call table. A call runs in a
 * fixed order: the request seizes a line with one frame, lamp frames from the server confirm the
 * line, then the digits follow. Checks wait up to kWait for what must happen and kNoMore for what
 * must not. Tests that need exact times stop the bus's timer thread, step it by hand and start it
 * again before they end.
 */
#include "manager/h323/calls/tests/StationCallFixture.h"

#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/DeviceUiMessages.h"

namespace {

using namespace H323Control;
using callstest::kButtonA;
using callstest::kButtonB;

class MakeCallTest : public callstest::StationCallFixture {
protected:
    // Fills in the remote address alone and does not look at the answer; tests await the response
    // themselves.
    void CreateSession(const wchar_t* address)
    {
        Msg::CCreateSessionRequest request;
        request.remoteAddress = address;
        Deliver(request);
    }
    // Returns once the server is idle, so the caller's next check comes after this frame. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void Lamps(std::initializer_list<uint8_t> messages)
    {
        m_server.SendFrame(h323call::StationFrame(messages));
        ASSERT_TRUE(m_server.WaitIdle());
    }
};

TEST_F(MakeCallTest, ANewCallHoldsTheNamedActiveCallFirst)
{
    ASSERT_TRUE(Play("hold-then-call.script"));
    ASSERT_TRUE(m_server.WaitIdle());
    const int first = CallOn(kButtonA);
    // The script's first part has to leave a call on button A that is both connected and named;
    // otherwise the hold checked below would prove nothing about such a call.
    ASSERT_EQ(eCALLSTATE_CONNECTED, Calls().GetCallState(first));
    ASSERT_EQ(Utils::CStringW(L"Ola Berg"), Calls().GetCallName(first));
    m_server.Continue();
    CreateSession(L"2002");
    auto created = m_bus.Await<Msg::CCreateSessionResponse>(1, kWait);
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(0u, created->statusCode);
    const int second = CallOn(kButtonB);
    // The answer's connection id is the call's index in the call table, so it can be compared with
    // the call found on button B.
    EXPECT_EQ(second, created->connectionId);
    EXPECT_EQ(Utils::CStringW(L"2002"), created->remoteAddress);
    EXPECT_EQ(42u, created->requestId);
    EXPECT_TRUE(m_server.Done());
    EXPECT_TRUE(m_server.Failures().empty());
    EXPECT_EQ(eCALLSTATE_HELD, Calls().GetCallState(first));
    EXPECT_EQ(eCALLSTATE_CONNECTED, Calls().GetCallState(second));
    auto held = m_bus.Await<Msg::CHeldEvent>(1, kWait);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(first, held->connectionId);
    // The new call was reported created (after the first), then established.
    auto made = m_bus.Await<Msg::CSessionCreatedEvent>(2, kWait);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(second, made->connectionId);
    EXPECT_EQ(Utils::CStringW(L"auto-created session"), made->subject);
    // The first call may have an established event of its own, so the test searches for one with
    // the second call's index instead of relying on a position.
    bool establishedSecond = false;
    for (const auto& established : bustest::Taken<Msg::CEstablishedEvent>(m_bus))
        establishedSecond = establishedSecond || established->connectionId == second;
    EXPECT_TRUE(establishedSecond);
}

TEST_F(MakeCallTest, WithoutAnIdleCallAppearanceTheAnswerIs530)
{
    Lamps({0xA6, 0x80, 0x28, 0x0F, 0x80, 0x28, 0x11});
    CreateSession(L"2002");
    auto created = m_bus.Await<Msg::CCreateSessionResponse>(1, kWait);
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(530u, created->statusCode);
    EXPECT_EQ(-1, created->connectionId);
    EXPECT_TRUE(m_log.Contains("CallControl:MakeCall: no available call appearance"));
    // The request is turned down without asking the station: no frame was sent, not even one to
    // seize a line.
    EXPECT_TRUE(m_server.Uplink().empty());
}

// The address is cut at its comma: "1234,5678" dials 1234 and leaves ",5678", comma included, as
// the call's access code.
TEST_F(MakeCallTest, TheNumberIsDialledAndTheTextAfterItsCommaKeptAsAccessCode)
{
    CreateSession(L"1234,5678");
    // One frame only at this point: the line is being seized, and the digits wait for the lamps.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() == 1u; }));
    const int call = CallOn(kButtonA);
    ASSERT_TRUE(CH323CallMgr::IsValidCallIndex(call));
    EXPECT_EQ(Utils::CStringW(L",5678"), Calls().GetCall(call)->m_sAccessCode);
    EXPECT_EQ(eCALLSTATE_DIALING, Calls().GetCallState(call));
    EXPECT_EQ(h323call::Bytes({5, 0x38, 0, 0x60, 7}), m_server.Uplink()[0]);
    // The lamps confirm the line; the number's digits follow.
    Lamps({0xA6, 0x80, 0x2F, 0x0E, 0x80, 0x2F, 0x0F});
    // One frame seized the line and each digit takes two, so four digits make 1 + 4 x 2 = 9. The
    // second frame of a digit carries it with 0x80 added, hence 0x84 for the final 4.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() == 9u; }));
    EXPECT_EQ(h323call::Bytes({5, 0x38, 0, 0x7F, 0x84}), m_server.Uplink()[8]);
    auto created = m_bus.Await<Msg::CCreateSessionResponse>(1, kWait);
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(0u, created->statusCode);
    // The answer names just the dialled part, while the last dialled number keeps the whole
    // address.
    EXPECT_EQ(Utils::CStringW(L"1234"), created->remoteAddress);
    EXPECT_EQ(Utils::CStringW(L"1234,5678"), m_control->Sequences().GetLastDialedNumber());
}

// The bus's timer thread is stopped: the access code's pauses pass as the
// test steps the timers, 100 ms a pass.
TEST_F(MakeCallTest, AccessCodeDigitsFollowTheirPauses)
{
    CTimerManager& timers = GetMessageManager()->GetTimerManager();
    ASSERT_TRUE(Play("access-code.script"));
    ASSERT_TRUE(m_server.WaitIdle());
    const int call = CallOn(kButtonA);
    ASSERT_EQ(eCALLSTATE_CONNECTED, Calls().GetCallState(call));
    m_server.Continue();
    // Stopped before the access code is started, so no pass other than the test's own counts
    // towards its pauses.
    timers.Stop();
    {
        // The call table and the sequences are used directly from the test's thread here, so the
        // test takes the state lock itself. The scope ends before the passes run, so the work they
        // set off is not held up by it.
        ZH_LOCK_SCOPE(m_stateLock);
        Calls().SetCallAccessCode(call, L"1,,2");
        m_control->Sequences().DialAccessCode(call);
    }
    const auto passes = [&](int count) {
        for (int i = 0; i < count; ++i)
            timers.RunPass();
    };
    // Counts frames, two a digit: 2 means the first digit is out, 4 the second.
    const auto sent = [&](size_t count, std::chrono::milliseconds limit) {
        return TestThreads::WaitUntil([&] { return m_server.Uplink().size() >= count; }, limit);
    };
    // 9 passes are 900 ms, one short of the first digit.
    passes(9);
    EXPECT_FALSE(sent(1, kNoMore));
    passes(1); // 1,000 ms: the first digit
    EXPECT_TRUE(sent(2, kWait));
    // 22 more passes make 32 in all, or 3,200 ms, still 50 ms before the second digit is due.
    passes(22);
    EXPECT_FALSE(sent(3, kNoMore));
    passes(1); // 3,250 ms, at the pass of 3,300: the second
    EXPECT_TRUE(sent(4, kWait));
    // The checks since Stop() are EXPECTs, so a failed one cannot leave the test before the timer
    // thread runs again.
    timers.StartThread();
    EXPECT_TRUE(m_server.Failures().empty());
}

// Telecommuter mode with the service link down: the seized line also waits
// for the link, one and a half new-call waits long, unless the number logs
// the agent out and no telecommuter call is to reach the login.
TEST_F(MakeCallTest, ATelecommuterCallWaitsForTheServiceLink)
{
    m_config.loginMode = 3;
    CreateSession(L"2001");
    Lamps({0xA6, 0x80, 0x2F, 0x0E, 0x80, 0x2F, 0x0F});
    // The lamps have confirmed the line, yet nothing follows the seizing frame while the link is
    // down.
    EXPECT_FALSE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() > 1u; }, kNoMore));
    Lamps({0xA3, 0x80, 0x18, 0x40}); // the service link is up
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() == 9u; }));
    EXPECT_TRUE(m_station->GetServiceLinkState());
}

TEST_F(MakeCallTest, TheTelecommuterWaitLastsOneAndAHalfNewCallWaits)
{
    CTimerManager& timers = GetMessageManager()->GetTimerManager();
    m_config.loginMode = 3;
    // 1,000 ms times one and a half is 1,500 ms, or 15 passes: 14 passes (1,400 ms) must bring no
    // answer, and the next one brings it.
    m_config.newCallWaitTimeoutMs = 1000;
    timers.Stop();
    CreateSession(L"2001");
    for (int pass = 0; pass < 14; ++pass)
        timers.RunPass();
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CCreateSessionResponse>(1, kNoMore));
    timers.RunPass(); // 1,500 ms
    auto timedOut = m_bus.Await<Msg::CCreateSessionResponse>(1, kWait);
    // Comes before the ASSERT, which would otherwise leave the timer thread stopped if no answer
    // came.
    timers.StartThread();
    ASSERT_NE(nullptr, timedOut);
    EXPECT_EQ(6u, timedOut->statusCode);
    // The call goes right after the answer.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return CallOn(kButtonA) == -1; }));
}

TEST_F(MakeCallTest, ALogoutCodeSkipsTheServiceLinkUnlessTelecommuterCallsReachTheLogin)
{
    SFeatureInfo logout;
    logout.featureId = 94;
    logout.accessCode = "*94";
    // The station must know this code as a feature's access code before the number is dialled, so
    // that the call is taken as a logout.
    ASSERT_TRUE(m_station->saveFEATURE(&logout));
    m_config.loginMode = 3;
    CreateSession(L"*94");
    Lamps({0xA6, 0x80, 0x2F, 0x0E, 0x80, 0x2F, 0x0F});
    // The seizing frame and two frames for each of "*", "9" and "4" make 7. They go out although
    // no lamp frame has reported the service link up.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() == 7u; }));
    // The fallback of -1 differs from the expected 0, so a value that was never stored does not
    // pass.
    EXPECT_EQ(0, m_configuration.GetIntValue(CMakeCallSequences::kShouldBeLoggedOut, -1));
    EXPECT_FALSE(m_log.Contains("OnRequestCreateSession(). Remote address= *94"));
}

// Telecommuter mode without a call: a digit seizes a line and is dialled
// once the line and the service link are up; the dial pad is not answered.
TEST_F(MakeCallTest, ADigitWithoutACallStartsADialPadCall)
{
    m_config.loginMode = 3;
    Msg::CPressButtonRequest digit;
    digit.button.Add(24); // "5"
    Deliver(digit);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() == 1u; }));
    EXPECT_EQ(h323call::Bytes({5, 0x38, 0, 0x60, 7}), m_server.Uplink()[0]);
    Lamps({0xA6, 0x80, 0x2F, 0x0E, 0x80, 0x2F, 0x0F});
    Lamps({0xA3, 0x80, 0x18, 0x40});
    // One frame for the line and two for the single digit. The first lamp frame confirms the line
    // and the second brings up the service link; the digit needs both.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() == 3u; }));
    EXPECT_EQ(h323call::Bytes({5, 0x38, 0, 0x7F, 5}), m_server.Uplink()[1]);
    EXPECT_EQ(Utils::CStringW(L"5"), Calls().GetCallNumber(CallOn(kButtonA)));
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CPressButtonResponse>(1, kNoMore));
}

} // namespace
