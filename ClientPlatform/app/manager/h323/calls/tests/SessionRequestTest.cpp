/*
 * Runs one table row per test: a script brings the station into a state, a session request is
 * delivered for one of its calls, and the answer is compared with the row. Rows that expect 0 may
 * pause once more, and until the script goes on no answer may come. Rows that expect another code
 * must be answered without anything sent to the call server. The steps depend on their order,
 * since the call's id is read from the button while the script pauses and before the request can
 * change it.
 */
#include "manager/h323/calls/tests/StationCallFixture.h"

#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"

namespace {

using namespace H323Control;
using callstest::kBridgedButton;
using callstest::kButtonA;
using callstest::kButtonB;

enum class eSessionKind { Accept, Join, Hold, Unhold, Deny, End };

// Each request on the call of a button (or an index of its own) after the
// script's lamps, with the answer it gets; a second pause in the script is
// a wait that must not be answered yet.
struct SSessionRow {
    // Also becomes the test's name, so two rows must still differ after their blanks have turned
    // into underscores.
    const char* name;
    const char* script;
    eSessionKind kind;
    int button;     // the request's call: the call on this button ...
    // Such rows reach ids that no button leads to: 150, 100 and -1.
    int connection; // ... or, with button -1, this connection id
    // Read for Deny rows alone; the other kinds send no code.
    int denialCode;
    unsigned answer;
};

// The same request can differ by its target: End gives 0 for the active call, 9 for one that is
// not active, 0 for the unknown id 100 and 14 for the id -1.
const SSessionRow kSessionRows[] = {
    {"accept with another call active", "accept-with-active-call.script", eSessionKind::Accept, kButtonB, 0, 0, 0},
    {"accept an index past the table", "ringing.script", eSessionKind::Accept, -1, 150, 0, 14},
    {"accept a call without a button", "ringing.script", eSessionKind::Accept, -1, 100, 0, 23},
    {"join a bridged call", "join-bridged.script", eSessionKind::Join, kBridgedButton, 0, 0, 0},
    {"hold", "hold.script", eSessionKind::Hold, kButtonA, 0, 0, 0},
    {"unhold of a bridged call", "unhold-bridged.script", eSessionKind::Unhold, kBridgedButton, 0, 0, 0},
    {"deny with a code", "ringing.script", eSessionKind::Deny, kButtonA, 0, 3, 5},
    {"deny a ringing call", "ringing.script", eSessionKind::Deny, kButtonA, 0, 0, 0},
    {"end the active call", "end-active-call.script", eSessionKind::End, kButtonA, 0, 0, 0},
    {"end a call that is not the active one", "two-calls.script", eSessionKind::End, kButtonB, 0, 0, 9},
    {"end an unknown call", "ringing.script", eSessionKind::End, -1, 100, 0, 0},
    {"end without a connection", "ringing.script", eSessionKind::End, -1, -1, 0, 14},
};

class SessionRequestTest : public callstest::StationCallFixture, public ::testing::WithParamInterface<SSessionRow> {
protected:
    template <class Request>
    void Send(int connection, int denialCode = 0)
    {
        Request request;
        request.connectionId = connection;
        // The branch is dropped at compile time for the other request types, which therefore need
        // no denialCode member.
        if constexpr (std::is_same_v<Request, Msg::CDenySessionRequest>)
            request.denialCode = denialCode;
        Deliver(request);
    }
};

TEST_P(SessionRequestTest, TheRequestIsPressedWaitedForAndAnswered)
{
    const SSessionRow& row = GetParam();
    ASSERT_TRUE(Play(row.script));
    ASSERT_TRUE(m_server.WaitIdle());
    // Read after the script's lamps are handled and kept for later, because a successful End takes
    // the call off its button while the checks below still need its id.
    const int connection = row.button == -1 ? row.connection : CallOn(row.button);
    m_server.Continue();
    switch (row.kind) {
    case eSessionKind::Accept:
        Send<Msg::CAcceptSessionRequest>(connection);
        break;
    case eSessionKind::Join:
        Send<Msg::CJoinSessionRequest>(connection);
        break;
    case eSessionKind::Hold:
        Send<Msg::CHoldSessionRequest>(connection);
        break;
    case eSessionKind::Unhold:
        Send<Msg::CUnholdSessionRequest>(connection);
        break;
    case eSessionKind::Deny:
        Send<Msg::CDenySessionRequest>(connection, row.denialCode);
        break;
    case eSessionKind::End:
        // The End rows alone set the hook state; the other kinds run with the one the station
        // already has.
        m_station->hookState = HOOK_OFF;
        Send<Msg::CEndSessionRequest>(connection);
        break;
    }
    ASSERT_TRUE(m_server.WaitIdle());
    // A refused request has no lamps to wait for, so rows with a code other than 0 skip this. For
    // the rest, a script that is idle but not done has stopped at its second pause.
    if (!m_server.Done() && row.answer == 0) {
        // Half the lamps came: no answer yet.
        EXPECT_EQ(nullptr, m_bus.Await<Msg::CBaseResponse>(1, kNoMore));
        m_server.Continue();
    }
    // The first argument counts messages of this type from 1, so this waits for the first answer
    // and the later call with 2 looks for an unwanted second one.
    auto answer = m_bus.Await<Msg::CBaseResponse>(1, kWait);
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(row.answer, answer->statusCode);
    // The fixture's Deliver puts 42 into the request, and the answer has to carry it back.
    EXPECT_EQ(42u, answer->requestId);
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CBaseResponse>(2, kNoMore)) << "answered once";
    EXPECT_TRUE(m_server.Failures().empty());
    // The denied event belongs to the row with code 0; the row with code 3 is answered 5 and no
    // event is looked for.
    if (row.kind == eSessionKind::Deny && row.answer == 0) {
        auto denied = m_bus.Await<Msg::CSessionDeniedEvent>(1, kWait);
        ASSERT_NE(nullptr, denied);
        EXPECT_EQ(connection, denied->connectionId);
    }
    // Accepting the call on button b must have put the earlier call on button a on hold.
    if (row.kind == eSessionKind::Accept && row.answer == 0)
        EXPECT_EQ(eCALLSTATE_HELD, Calls().GetCallState(CallOn(kButtonA)));
    // The id 100 is answered 0 too but has no button to look at. The check polls, so the button
    // may become free a little after the answer.
    if (row.kind == eSessionKind::End && row.answer == 0 && row.button != -1)
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return CallOn(row.button) == -1; }));
    // Nothing was pressed for a request refused at once.
    if (row.answer != 0)
        EXPECT_TRUE(m_server.Uplink().empty());
}

INSTANTIATE_TEST_SUITE_P(Sequences, SessionRequestTest, ::testing::ValuesIn(kSessionRows),
                         [](const ::testing::TestParamInfo<SSessionRow>& info) {
                             std::string name;
                             // Test names may hold letters, digits and underscores, so "deny with
                             // a code" becomes "deny_with_a_code". The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
