#include "manager/h323/calls/tests/StationCallFixture.h"

#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"

#include <algorithm>

namespace {

using namespace H323Control;
using callstest::kButtonA;
using callstest::kButtonB;

enum class eSeqKind { TransferNumber, TransferCalls, Create, Move, MoveNumber, Hold, Resume, Mute, MuteParty, Drop };
// The conference the test makes at the script's first pause: none, an
// empty one, one whose first party is the call on a, or the mirror of a
// conference session; or, instead, every free slot of the table taken.
enum class eSeqConference { None, Empty, OnA, Mirror, TableFull };
constexpr unsigned kNoAnswer = ~0u;

// Each row: a script (its first pause for the test's conference, its second
// before the request), the request on the calls of buttons, and its answer.
// A number conference's script pauses a third time once dialled, when the
// core's completing request is sent. A mirror conference's row names what
// its session is asked; nothing is pressed for it.
struct SSeqRow {
    const char* name;
    const char* script;
    eSeqKind kind;
    eSeqConference conference;
    int button; // the request's call (-1 none)
    int target; // the other call's button (-1 none)
    unsigned answer;
    bool shortNewCallWait;
    const char* sessionCall;
};

const SSeqRow kSeqRows[] = {
    {"transfer to a number", "transfer-to-number.script", eSeqKind::TransferNumber, eSeqConference::None, kButtonA, -1,
     0, false, nullptr},
    {"transfer without a new line", "transfer-no-new-line.script", eSeqKind::TransferNumber, eSeqConference::None,
     kButtonA, -1, 6, true, nullptr},
    {"transfer a held call to a number", "held-call.script", eSeqKind::TransferNumber, eSeqConference::None, kButtonA,
     -1, 61, false, nullptr},
    {"transfer without a free call appearance", "two-calls.script", eSeqKind::TransferNumber, eSeqConference::None,
     kButtonA, -1, 530, false, nullptr},
    {"transfer between calls", "transfer-between-calls.script", eSeqKind::TransferCalls, eSeqConference::None, kButtonA,
     kButtonB, 0, false, nullptr},
    {"transfer between calls neither active", "held-calls-and-another.script", eSeqKind::TransferCalls,
     eSeqConference::None, kButtonA, kButtonB, 14, false, nullptr},
    {"create a conference", "one-call.script", eSeqKind::Create, eSeqConference::None, -1, -1, 0, false, nullptr},
    {"move into an empty conference", "one-call.script", eSeqKind::Move, eSeqConference::Empty, kButtonA, -1, 0, false,
     nullptr},
    {"move a ringing call", "ringing-call.script", eSeqKind::Move, eSeqConference::Empty, kButtonA, -1, 54, false,
     nullptr},
    {"merge a held call into the conference", "conference-held-call.script", eSeqKind::Move, eSeqConference::OnA,
     kButtonB, -1, 0, false, nullptr},
    {"merge refused by a broken flutter", "conference-broken-flutter.script", eSeqKind::Move, eSeqConference::OnA,
     kButtonB, -1, 1, false, nullptr},
    {"conference by number", "conference-number.script", eSeqKind::MoveNumber, eSeqConference::OnA, -1, kButtonB, 0,
     false, nullptr},
    {"conference by number without a free call appearance", "conference-two-calls.script", eSeqKind::MoveNumber,
     eSeqConference::OnA, -1, -1, 530, false, nullptr},
    {"hold the station's conference", "conference-hold.script", eSeqKind::Hold, eSeqConference::OnA, -1, -1, 0, false,
     nullptr},
    {"resume the conference with another call active", "conference-resume.script", eSeqKind::Resume,
     eSeqConference::OnA, -1, -1, 0, false, nullptr},
    {"mute the station's conference", "one-call.script", eSeqKind::Mute, eSeqConference::OnA, -1, -1, kNoAnswer, false,
     nullptr},
    {"drop from the station's conference", "conference-drop.script", eSeqKind::Drop, eSeqConference::OnA, -1, -1, 0,
     false, nullptr},
    {"create a conference in a full table", "one-call.script", eSeqKind::Create, eSeqConference::TableFull, -1, -1, 22,
     false, nullptr},
    {"mute a participant of a mirror conference", "one-call.script", eSeqKind::MuteParty, eSeqConference::Mirror, -1,
     -1, 0, false, "MuteParticipant p1 1"},
    {"drop a participant of a mirror conference", "one-call.script", eSeqKind::Drop, eSeqConference::Mirror, -1, -1, 0,
     false, "DropParticipant p1"},
    {"mute a mirror conference", "one-call.script", eSeqKind::Mute, eSeqConference::Mirror, -1, -1, 0, false, "Mute 1"},
};

class ConferenceTransferTest : public callstest::StationCallFixture, public ::testing::WithParamInterface<SSeqRow> {
protected:
    template <class Request>
    void Send(Request& request, uint32_t requestId)
    {
        request.senderId = m_bus.GetListenerId();
        request.clientId = 5;
        request.requestId = requestId;
        m_control->Controller().OnMessageReceived(&request);
    }
    // The conference the row wants; its id, with the answers it took.
    int MakeConference(eSeqConference kind, size_t& answers)
    {
        if (kind == eSeqConference::None)
            return -1;
        if (kind == eSeqConference::TableFull) {
            ZH_LOCK_SCOPE(m_stateLock);
            int taken = 0;
            while (Calls().CreateConference())
                ++taken;
            return taken;
        }
        if (kind == eSeqConference::Mirror) {
            CConference record;
            record.conferenceName.Set(L"Weekly");
            m_control->Controller().ConferenceStarted(record);
            auto created = m_bus.Await<Msg::CConferenceCreatedEvent>(1, kWait);
            return created ? created->conferenceId : -1;
        }
        Msg::CCreateConferenceRequest create;
        Send(create, 7);
        auto created = m_bus.Await<Msg::CCreateConferenceResponse>(1, kWait);
        if (!created || !created->conferenceId.IsSet())
            return -1;
        ++answers;
        const int conference = created->conferenceId.Get();
        if (kind == eSeqConference::OnA) {
            Msg::CMoveSessionToConferenceRequest move;
            move.conferenceId = conference;
            move.connectionId.Set(CallOn(kButtonA));
            Send(move, 8);
            auto moved = m_bus.Await<Msg::CMoveSessionToConferenceResponse>(1, kWait);
            if (!moved || moved->statusCode != 0)
                return -1;
            ++answers;
        }
        return conference;
    }
    int Parties(int conference)
    {
        ZH_LOCK_SCOPE(m_stateLock);
        return Calls().IsConferenceCall(conference) ? Calls().GetNumPartiesInConf(conference) : -1;
    }
};

TEST_P(ConferenceTransferTest, TheSequenceIsPressedWaitedForAndAnswered)
{
    const SSeqRow& row = GetParam();
    if (row.shortNewCallWait)
        m_config.newCallWaitTimeoutMs = 300;
    ASSERT_TRUE(Play(row.script));
    ASSERT_TRUE(m_server.WaitIdle());
    size_t answers = 0;
    const int conference = MakeConference(row.conference, answers);
    if (row.conference != eSeqConference::None)
        ASSERT_NE(-1, conference);
    m_server.Continue();
    ASSERT_TRUE(m_server.WaitIdle());
    const int call = row.button == -1 ? -1 : CallOn(row.button);
    const int target = row.target == -1 ? -1 : CallOn(row.target);
    const size_t pressedBefore = m_server.Uplink().size();
    m_server.Continue();
    switch (row.kind) {
    case eSeqKind::TransferNumber:
    case eSeqKind::TransferCalls: {
        Msg::CTransferSessionRequest transfer;
        transfer.connectionId = call;
        if (row.kind == eSeqKind::TransferNumber)
            transfer.transferTarget.Set(L"2001");
        else
            transfer.transferTargetConnectionId.Set(target);
        Send(transfer, 42);
        break;
    }
    case eSeqKind::Create: {
        Msg::CCreateConferenceRequest create;
        Send(create, 42);
        break;
    }
    case eSeqKind::Move:
    case eSeqKind::MoveNumber: {
        Msg::CMoveSessionToConferenceRequest move;
        move.conferenceId = conference;
        if (row.kind == eSeqKind::Move)
            move.connectionId.Set(call);
        else
            move.conferenceTarget.Set(L"2001");
        Send(move, row.kind == eSeqKind::MoveNumber && row.answer == 0 ? 41 : 42);
        break;
    }
    case eSeqKind::Hold: {
        Msg::CConferenceHoldRequest hold;
        hold.conferenceId = conference;
        Send(hold, 42);
        break;
    }
    case eSeqKind::Resume: {
        Msg::CConferenceResumeRequest resume;
        resume.conferenceId = conference;
        Send(resume, 42);
        break;
    }
    case eSeqKind::Mute: {
        Msg::CMuteConferenceRequest mute;
        mute.conferenceId = conference;
        mute.muteState = true;
        Send(mute, 42);
        break;
    }
    case eSeqKind::MuteParty: {
        Msg::CMuteParticipantRequest mute;
        mute.conferenceId = conference;
        mute.participantId = L"p1";
        mute.muteState = true;
        Send(mute, 42);
        break;
    }
    case eSeqKind::Drop: {
        Msg::CDropParticipantRequest drop;
        drop.conferenceId = conference;
        drop.participantId = L"p1";
        Send(drop, 42);
        break;
    }
    }
    ASSERT_TRUE(m_server.WaitIdle());
    if (row.kind == eSeqKind::MoveNumber && row.answer == 0) {
        // Dialled: the core completes the conference with the new line. The
        // script goes on first, as the press that completes it goes out on
        // the station's sender thread and may reach the server at once.
        EXPECT_FALSE(m_server.Done());
        m_server.Continue();
        Msg::CMoveSessionToConferenceRequest complete;
        complete.conferenceId = conference;
        complete.connectionId.Set(CallOn(row.target));
        complete.consult.Set(true);
        Send(complete, 42);
    }
    if (row.answer == kNoAnswer) {
        EXPECT_EQ(nullptr, m_bus.Await<Msg::CBaseResponse>(answers + 1, kNoMore));
    } else {
        auto answer = m_bus.Await<Msg::CBaseResponse>(answers + 1, kWait);
        ASSERT_NE(nullptr, answer);
        EXPECT_EQ(row.answer, answer->statusCode);
        EXPECT_EQ(42u, answer->requestId);
        ASSERT_TRUE(m_server.WaitIdle());
        EXPECT_TRUE(m_server.Done());
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return m_server.Done(); }));
        EXPECT_EQ(nullptr, m_bus.Await<Msg::CBaseResponse>(answers + 2, kNoMore)) << "answered once";
    }
    EXPECT_TRUE(m_server.Failures().empty());
    EXPECT_TRUE(m_server.Done());
    if (row.answer != 0 && row.answer != kNoAnswer && row.answer != 6)
        EXPECT_EQ(pressedBefore + (row.answer == 1 ? 2u : 0u), m_server.Uplink().size()) << "nothing pressed";
    if (row.sessionCall) {
        EXPECT_EQ(std::vector<std::string>{row.sessionCall}, m_sessions.Calls());
        EXPECT_EQ(pressedBefore, m_server.Uplink().size()) << "nothing pressed";
    }
    if (row.kind == eSeqKind::Create && row.answer != 0)
        EXPECT_EQ(nullptr, m_bus.Await<Msg::CConferenceCreatedEvent>(1, kNoMore));
    if (row.kind == eSeqKind::Create && row.answer == 0) {
        auto created = m_bus.Await<Msg::CConferenceCreatedEvent>(1, kWait);
        ASSERT_NE(nullptr, created);
        auto answer = m_bus.Await<Msg::CCreateConferenceResponse>(1, kWait);
        ASSERT_NE(nullptr, answer);
        EXPECT_EQ(created->conferenceId, answer->conferenceId.Get());
        const auto messages = m_bus.Messages();
        const auto at = [&](const Msg::CBaseMessage* message) {
            return std::find_if(messages.begin(), messages.end(),
                                [&](const Msg::MessagePtr& posted) { return posted.get() == message; });
        };
        EXPECT_LT(at(created.get()), at(answer.get())) << "the created event comes first";
    }
    if (row.kind == eSeqKind::Move && row.answer == 0)
        EXPECT_EQ(row.conference == eSeqConference::Empty ? 1 : 2, Parties(conference));
    if (row.kind == eSeqKind::Move && row.answer == 1) {
        // The one-party conference is over.
        EXPECT_NE(nullptr, m_bus.Await<Msg::CConferenceEndedEvent>(1, kWait));
        EXPECT_EQ(-1, Parties(conference));
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, ConferenceTransferTest, ::testing::ValuesIn(kSeqRows),
                         [](const ::testing::TestParamInfo<SSeqRow>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
