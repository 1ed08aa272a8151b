// Joining a call on another line: the join request for a bridged call (its
// refusals, the tag order by the dialog's direction, the secure target) and
// the checks of the join itself in their order.
#include "core/base/TextConversion.h"
#include "manager/session/CallSession.h"
#include "manager/session/tests/SessionManagerFixture.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"

#include <string>

namespace {

using Control::CCallSession;

// The tests join calls in two ways: Join delivers a client's request for a bridged call kept by
// the fake remote sessions, and StartJoin calls the manager's own method with its full argument
// list. Joins that get as far as signalling are recorded in signal.joins, whose addresses, tags
// and appearance are compared with the dialog or the arguments; refusals are told apart by the
// returned code and by what was left behind. The configuration is set to the same values before
// and after each test, so a changed setting does not carry over.
constexpr int32_t kRemoteId = 500;

// The appearance limit of 3 leaves room for a join, and SRTP is off, so a test has to change a
// setting to see its effect.
void ResetJoinConfiguration()
{
    SetSessionConfigText(Config::Param::SipUserAccount, L"sip:alice@corp.test");
    SetSessionConfigText(Config::Param::SipDomain, L"corp.test");
    SetSessionConfigText(Config::Param::MaxSessionAppearances, L"3");
    SetSessionConfigText(Config::Param::LoginMode, L"1");
    SetSessionConfigText(Config::Param::EnableSRTP, L"0");
    SetSessionConfigText(Config::Param::MediaEncryptionParameters, L"9");
}

std::string JoinText(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

class JoinSessionTest : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        SessionManagerFixture::SetUp();
        ResetJoinConfiguration();
    }
    void TearDown() override
    {
        // The reset comes after the base class has finished, so these values are the last ones
        // written.
        SessionManagerFixture::TearDown();
        ResetJoinConfiguration();
    }

    // A bridged call on line appearance 4 of the user "boss".
    CFakeRemoteSession& AddBridgedCall(int32_t direction)
    {
        // The caller gets a reference to the stored session, so a test can still change the dialog
        // before it joins.
        CFakeRemoteSession& remote = remoteSessions.AddRemote(kRemoteId);
        remote.dialog.callId = L"call-1";
        remote.dialog.localTag = L"local-tag";
        remote.dialog.remoteTag = L"remote-tag";
        remote.dialog.localIdentity = L"boss";
        remote.dialog.localLine = 4;
        remote.dialog.remoteIdentity = L"carol@corp.test";
        remote.dialog.remoteDisplayName = L"Carol";
        remote.dialog.remoteTarget = L"sip:carol@10.0.0.9:5070;transport=tls";
        remote.dialog.direction = direction;
        return remote;
    }

    int32_t Join(int32_t sessionId = kRemoteId)
    {
        auto request = Request<Msg::CJoinSessionRequest>();
        request.connectionId = sessionId;
        // Older events are taken away first, so the single response counted below belongs to this
        // request.
        TakeAll();
        Deliver(request);
        const auto responses = Posted<Msg::CJoinSessionResponse>();
        EXPECT_EQ(1u, responses.size());
        // EXPECT does not stop the function, so the early return keeps back() from being called on
        // an empty list.
        if (responses.empty())
            return -1;
        EXPECT_EQ(sessionId, responses.back()->connectionId);
        return static_cast<int32_t>(responses.back()->statusCode);
    }

    // StartJoinSession with the arguments a control request gives.
    int32_t StartJoin(CCallSession*& session, int32_t lineAppearanceId = 2, const wchar_t* remoteURL = L"dan@corp.test",
                      const wchar_t* callId = L"call-9", int32_t sessionId = -1, int32_t observedLine = -1)
    {
        // By default the session id of -1 asks for a new id and the observed line of -1 means
        // none. The session argument is an output: tests pass in null and check whether it was
        // filled.
        return manager->StartJoinSession(1, remoteURL, L"", callId, L"from-tag", L"to-tag", session, lineAppearanceId,
                                         L"", CCallSession::kMediaAudio, sessionId, L"", observedLine, nullptr, 0,
                                         L"X-Hdr: 1", L"p=2");
    }
};

TEST_F(JoinSessionTest, RequestsThatCannotJoinAreRefusedAndUnusableRemoteSessionsDropped)
{
    AddBridgedCall(1);
    SetSessionConfigText(Config::Param::LoginMode, L"3");
    // The login mode refuses the join although the bridged call is usable, and that call stays in
    // place.
    EXPECT_EQ(9, Join());
    EXPECT_TRUE(remoteSessions.removed.empty());

    SetSessionConfigText(Config::Param::LoginMode, L"1");
    EXPECT_EQ(8, Join(kRemoteId + 1));

    // This dialog has a call id and a remote identity but no tags and no target. It is refused
    // with 22 and removed, whereas the unknown id just before it gives 8 and removes nothing.
    CFakeRemoteSession& unusable = remoteSessions.AddRemote(kRemoteId + 2);
    unusable.dialog.callId = L"call-2";
    unusable.dialog.remoteIdentity = L"erin@corp.test";
    EXPECT_EQ(22, Join(kRemoteId + 2));
    EXPECT_EQ(std::vector<int32_t>{kRemoteId + 2}, remoteSessions.removed);
    EXPECT_FALSE(signal.Called("JoinCallSession"));
    EXPECT_FALSE(sessions.HasCallSessions());
}

TEST_F(JoinSessionTest, TheJoinWritesTheTagsAsTheDialogsInitiatorDid)
{
    // In SIP the side that starts a dialog puts its own tag in From. Direction 1 therefore sends
    // the local tag as the from tag, and direction 2 swaps the two.
    const struct {
        int32_t direction;
        const char* fromTag;
        const char* toTag;
    } cases[] = {{1, "local-tag", "remote-tag"}, {2, "remote-tag", "local-tag"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        remoteSessions.remote.clear();
        signal.joins.clear();
        AddBridgedCall(c.direction);
        EXPECT_EQ(0, Join());
        ASSERT_EQ(1u, signal.joins.size());
        EXPECT_EQ("call-1", JoinText(signal.joins[0].callId));
        EXPECT_EQ(c.fromTag, JoinText(signal.joins[0].fromTag));
        EXPECT_EQ(c.toTag, JoinText(signal.joins[0].toTag));
        // Ends the joined call, which took over id 500, so that the next round can use the same id
        // again.
        manager->EndSession(kRemoteId);
    }
}

TEST_F(JoinSessionTest, AJoinedBridgedCallKeepsTheRemoteSessionsIdOnTheBridgedAppearance)
{
    CFakeRemoteSession& remote = AddBridgedCall(1);
    remote.dialog.remoteIdentity = L"carol";

    EXPECT_EQ(0, Join());

    ASSERT_EQ(1u, signal.joins.size());
    const auto& join = signal.joins[0];
    EXPECT_EQ("sip:carol@10.0.0.9:5070;transport=tls", JoinText(join.requestUri));
    EXPECT_EQ("carol@corp.test", JoinText(join.toUri));
    // Appearance and owner come from the dialog's local line and identity, with "boss" completed
    // by the domain.
    EXPECT_EQ(4, join.lineAppearanceId);
    EXPECT_EQ("boss@corp.test", JoinText(join.owner));
    auto* call = dynamic_cast<CCallSession*>(sessions.FindCallSession(kRemoteId));
    ASSERT_NE(nullptr, call);
    EXPECT_EQ(CSessionState::Joining, call->GetStateId());
    EXPECT_EQ("bridge", JoinText(call->GetProperty(L"sipJoinType", L"")));
    EXPECT_EQ("Carol", JoinText(call->GetRemoteDisplayName()));
    // The user interface keeps its session: no new one is announced.
    EXPECT_TRUE(Posted<Msg::CSessionCreatedEvent>().empty());
    // The client gets one active event even though the session itself is still in the Joining
    // state.
    EXPECT_EQ(1u, Posted<Msg::CCallStateActiveEvent>().size());
    EXPECT_TRUE(remoteSessions.removed.empty());
}

TEST_F(JoinSessionTest, SecureMediaOnTlsJoinsTheSipsFormOfTheTarget)
{
    // Only the first row is rewritten: SRTP on and transport 2, which stands for TLS here. The
    // scheme alone changes; port and parameters stay. The other rows lack SRTP, lack TLS, or are
    // already sips and must not be changed again.
    const struct {
        const wchar_t* srtp;
        int32_t transport;
        const wchar_t* target;
        const char* expected;
    } cases[] = {
        {L"1", 2, L"sip:carol@10.0.0.9:5070;transport=tls", "sips:carol@10.0.0.9:5070;transport=tls"},
        {L"0", 2, L"sip:carol@10.0.0.9", "sip:carol@10.0.0.9"},
        {L"1", 1, L"sip:carol@10.0.0.9", "sip:carol@10.0.0.9"},
        {L"1", 2, L"sips:carol@10.0.0.9", "sips:carol@10.0.0.9"},
    };
    SetSessionConfigText(Config::Param::MediaEncryptionParameters, L"1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        remoteSessions.remote.clear();
        signal.joins.clear();
        SetSessionConfigText(Config::Param::EnableSRTP, c.srtp);
        signal.answers["GetTransportType"] = c.transport;
        AddBridgedCall(1).dialog.remoteTarget = c.target;
        EXPECT_EQ(0, Join());
        ASSERT_EQ(1u, signal.joins.size());
        EXPECT_EQ(c.expected, JoinText(signal.joins[0].requestUri));
        manager->EndSession(kRemoteId);
    }
}

TEST_F(JoinSessionTest, TheChecksOfAJoinRunInOrderAndLeaveNoSession)
{
    // Each row breaks its own check and every later one; the earliest wins.
    enum Break { kNegativeAppearance, kEmptyCallId, kHandsfree, kLocalAddresses, kLimit, kAutoHold, kJoinSent };
    // The enum follows the order of the checks, so "from > X" below means that check X passes in
    // this row. Codes 14 and 22 each stand for two rows; the two with 22 differ in whether the
    // join reached signalling.
    const struct {
        Break from;
        int32_t expected;
    } cases[] = {
        {kNegativeAppearance, 14}, {kEmptyCallId, 14}, {kHandsfree, 515}, {kLocalAddresses, 514}, {kLimit, 527},
        {kAutoHold, 22},           {kJoinSent, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        BuildManager();
        ASSERT_TRUE(InitializeManager());
        // A fresh manager is not started yet, which is what the 514 row relies on; later rows must
        // start it to get past that check.
        if (c.from > kLocalAddresses)
            manager->Start(false);
        media.audio->available = c.from > kHandsfree;
        // With one call present, a limit of 1 gives 527. A limit of 3 lets the same call through
        // to the hold step, where a call that is still joining gives 22.
        SetSessionConfigText(Config::Param::MaxSessionAppearances, c.from > kLimit ? L"3" : L"1");
        // The last row has no other call, so the only thing left to fail is the signalling answer
        // of 1.
        Control::CCallSession* joining = c.from <= kAutoHold ? AddCall(CSessionState::Joining, 11) : nullptr;
        signal.answers["JoinCallSession"] = 1;
        // Cleared after the setup, so that Called speaks only of the join attempt.
        signal.calls.clear();

        CCallSession* session = nullptr;
        EXPECT_EQ(c.expected, StartJoin(session, c.from == kNegativeAppearance ? -1 : 2, L"dan@corp.test",
                                        c.from <= kEmptyCallId ? L"" : L"call-9"));
        EXPECT_EQ(nullptr, session);
        EXPECT_EQ(c.from == kJoinSent, signal.Called("JoinCallSession"));
        // Only the call added by the test may remain; a refused join leaves none of its own.
        EXPECT_EQ(joining ? 1u : 0u, sessions.GetCallSessionCount());
        EXPECT_TRUE(Posted<Msg::CCallStateActiveEvent>().empty());
        if (joining) {
            // The call leaves the list before it is deleted, so the list does not keep a pointer
            // to freed memory.
            sessions.RemoveCallSession(joining->GetSessionId());
            delete joining;
        }
    }
    media.audio->available = true;
}

TEST_F(JoinSessionTest, AJoinWithANewIdIsAnnouncedAndObservesTheControlledLine)
{
    CCallSession* session = nullptr;
    EXPECT_EQ(0, StartJoin(session, 2, L"dan@corp.test", L"call-9", -1, 61));

    ASSERT_NE(nullptr, session);
    EXPECT_EQ(session, sessions.FindCallSession(session->GetSessionId()));
    EXPECT_EQ("single-step-conference", JoinText(session->GetProperty(L"sipJoinType", L"")));
    EXPECT_TRUE(signal.Called("SetSessionObserver"));
    ASSERT_EQ(1u, signal.joins.size());
    EXPECT_EQ("dan@corp.test", JoinText(signal.joins[0].toUri));
    // No separate target was given, so the request goes to the To address itself.
    EXPECT_EQ(signal.joins[0].toUri, signal.joins[0].requestUri);
    EXPECT_EQ("X-Hdr: 1", JoinText(signal.joins[0].headers));
    EXPECT_EQ("p=2", JoinText(signal.joins[0].value));
    const auto created = Posted<Msg::CSessionCreatedEvent>();
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(session->GetSessionId(), created[0]->connectionId);
}

} // namespace
