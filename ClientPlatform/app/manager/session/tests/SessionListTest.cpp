/*
 * Exercises the lookups, counts and removals of the session list without a session manager: test
 * doubles are put straight into a list, and their state and fields are set by hand. Where several
 * sessions could match, the order in which they were added decides, so the order of the setup
 * lines matters. A removal unlinks a session without destroying it, which leaves the caller to
 * free it. The last tests use a fixture that configures the user's own identities, because a
 * lookup by line appearance compares owners against them.
 */
#include "SessionTestKit.h"

#include "testing/LogCapture.h"
#include "manager/session/SessionList.h"
#include "manager/signal/tests/FakeSignalInterface.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Control::CSessionList;

// Adds a call session in the state to the list and answers it.
CTestCallSession* AddCall(CSessionList& list, int32_t state)
{
    // The pointer goes to the list and is returned only for access. A test frees a session itself
    // only after taking it out of the list.
    auto* call = new CTestCallSession(state);
    list.AddCallSession(call);
    return call;
}

TEST(SessionList, EmptyListFindsNothing)
{
    CSessionList list;
    EXPECT_EQ(nullptr, list.FindSession(1));
    EXPECT_EQ(nullptr, list.FindSessionByLine(0));
    EXPECT_EQ(nullptr, list.GetActiveCallSession(true));
    EXPECT_EQ(-1, list.GetCallSessionIndex(1));
    EXPECT_EQ(-1, list.GetConferenceIndex(1));
    EXPECT_EQ(0, list.CountSessionsInState(CSessionState::Inactive));
    EXPECT_FALSE(list.HasActiveCallSessions());
    EXPECT_FALSE(list.IsAnySessionActive());
    EXPECT_FALSE(list.HasAnySessions());
}

TEST(SessionList, FindsByIdUnlinksWithTheRemoveFlagAndNeverMatchesMinusOne)
{
    CSessionList list;
    CTestCallSession* call = AddCall(list, CSessionState::Active);
    auto* im = new Control::CBaseSession(L"local", L"remote", -1, L"");
    // The IM session is given a line so that the lookup by line can find it; that search is not
    // limited to calls.
    im->SetUALineId(3);
    list.AddIMSession(im);

    EXPECT_EQ(nullptr, list.FindSession(-1));
    EXPECT_EQ(im, list.FindSessionByLine(3));
    EXPECT_EQ(0, list.GetCallSessionIndex(call->GetSessionId()));

    // The true flag unlinks the session as it is found, so the unique_ptr must take it over. It
    // also keeps the call alive for the GetSessionId calls below.
    std::unique_ptr<Control::CBaseSession> removed(list.FindSession(call->GetSessionId(), true));
    EXPECT_EQ(call, removed.get());
    EXPECT_EQ(nullptr, list.FindCallSession(call->GetSessionId(), true));
    EXPECT_TRUE(list.HasAnySessions()); // the IM session stays

    // Capture starts before the removal that is meant to fail, since its message is the thing
    // checked.
    LogCapture log;
    EXPECT_FALSE(list.RemoveCallSession(call->GetSessionId()));
    const std::string missing =
        "RemoveCallSession: Session (id= " + std::to_string(call->GetSessionId()) + ") can not be found.";
    EXPECT_NE(log.Text().find(missing), std::string::npos);
}

TEST(SessionList, ActiveCallSessionTakesTheFirstSessionMeetingAnyCondition)
{
    {
        CSessionList list;
        CTestCallSession* starting = AddCall(list, CSessionState::Starting);
        CTestCallSession* active = AddCall(list, CSessionState::Active);
        // A starting call already counts as active here, and it was added first.
        // GetFirstActiveCallSession below passes over it and takes the one in the Active state.
        EXPECT_EQ(starting, list.GetActiveCallSession());
        // The second argument names a session to skip.
        EXPECT_EQ(active, list.GetActiveCallSession(false, starting));
        EXPECT_EQ(active, list.GetFirstActiveCallSession());
    }
    {
        CSessionList list;
        CTestCallSession* dialed = AddCall(list, CSessionState::LineReservingDigitStringComplete);
        AddCall(list, CSessionState::Active);
        EXPECT_EQ(dialed, list.GetActiveCallSession());
    }
    {
        CSessionList list;
        CTestCallSession* ringing = AddCall(list, CSessionState::Ringing);
        CTestCallSession* active = AddCall(list, CSessionState::Active);
        // A ringing call is chosen only if the caller passes true, early media is on and no hold
        // was requested while it rang. The checks below turn off one of these at a time and then
        // expect the active call.
        ringing->earlyMedia = true;
        EXPECT_EQ(active, list.GetActiveCallSession(false));
        EXPECT_EQ(ringing, list.GetActiveCallSession(true));
        ringing->holdRequestedWhileRinging = true;
        EXPECT_EQ(active, list.GetActiveCallSession(true));
        ringing->holdRequestedWhileRinging = false;
        ringing->earlyMedia = false;
        EXPECT_EQ(active, list.GetActiveCallSession(true));
    }
}

TEST(SessionList, ActiveCountsLeaveOutIdleRingingHeldAndFailed)
{
    // Two interfaces, so the test can show that the count by interface looks at which one a call
    // uses and not just at whether it has one.
    CFakeSignalInterface serverSignal;
    CFakeSignalInterface otherServerSignal;
    ISignalInterface* const server = &serverSignal;
    ISignalInterface* const otherServer = &otherServerSignal;

    CSessionList list;
    for (int32_t state : {CSessionState::Inactive, CSessionState::IncomingRinging, CSessionState::Failed})
        AddCall(list, state)->SetSignalInterface(server);
    list.AddConferenceSession(new CTestConference(1, CSessionState::Held));
    EXPECT_FALSE(list.HasActiveCallSessions());
    // A failed call counts on its interface; the held conference is on none.
    EXPECT_TRUE(list.HasActiveCallSessionsOnInterface(server));
    EXPECT_FALSE(list.HasActiveCallSessionsOnInterface(otherServer));

    CSessionList held;
    AddCall(held, CSessionState::Held)->SetSignalInterface(server);
    EXPECT_FALSE(held.HasActiveCallSessions());
    EXPECT_TRUE(held.HasActiveCallSessionsOnInterface(server));
    EXPECT_FALSE(held.IsAnySessionActive());
    // Ringing counts as active, unlike the IncomingRinging call in the first list, so this single
    // call changes both answers.
    AddCall(held, CSessionState::Ringing);
    EXPECT_TRUE(held.IsAnySessionActive()); // held plus a ringing call
    EXPECT_TRUE(held.HasActiveCallSessions());
    EXPECT_EQ(1, held.CountSessionsInState(CSessionState::Held));
}

TEST(SessionList, DialogPropertyAndFailureLookupsTakeTheFirstMatch)
{
    CSessionList list;
    CTestCallSession* failedEarlier = AddCall(list, CSessionState::Failed);
    // Being Inactive does not keep this call from matching a result code; it is passed over for 59
    // only because the other one was added earlier.
    CTestCallSession* failedLater = AddCall(list, CSessionState::Inactive);
    CTestCallSession* activeFailed = AddCall(list, CSessionState::Active);
    failedEarlier->failureResultCode = 59;
    failedLater->failureResultCode = 59;
    activeFailed->failureResultCode = 22;
    failedLater->dialogId = L"d1";
    activeFailed->dialogId = L"d1";
    activeFailed->SetProperty(L"transfer", L"1");

    EXPECT_EQ(failedEarlier, list.FindFailedSessionByResultCode(59));
    EXPECT_EQ(nullptr, list.FindFailedSessionByResultCode(22)); // not inactive or failed
    EXPECT_EQ(failedLater, list.FindCallSessionByDialogId(L"d1"));
    EXPECT_EQ(activeFailed, list.FindSessionByProperty(L"transfer"));

    // Added first and left without a host, so the host lookups have to step past it to reach the
    // second conference.
    auto* hostless = new CTestConference(1, CSessionState::ConfSessionSetup);
    auto* hosted = new CTestConference(2, CSessionState::Active);
    hosted->host = activeFailed;
    list.AddConferenceSession(hostless);
    list.AddConferenceSession(hosted);
    // An earlier call in the list has the same dialog id, but this lookup considers only
    // conference hosts.
    EXPECT_EQ(activeFailed, list.FindHostSessionByDialogId(L"d1"));
    EXPECT_EQ(activeFailed, list.FindConferenceHostByProperty(L"transfer"));
    EXPECT_EQ(nullptr, list.FindConferenceHostByProperty(L"other"));
    EXPECT_EQ(hostless, list.GetConferenceInSetup());
    // The index is the position in the list, counted from 0, not the conference id.
    EXPECT_EQ(1, list.GetConferenceIndex(2));
    // Conferences count with the calls in a state.
    EXPECT_EQ(2, list.CountSessionsInState(CSessionState::Active));
}

class SessionListLineAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareSessionConfiguration();
        // These three values provide the forms in which the user's own identity may be written:
        // the account, the long user id and either user at the domain. They must be set before a
        // lookup compares owners.
        SetSessionConfigText(Config::Param::SipUserAccount, L"sip:2001@corp.example");
        SetSessionConfigText(Config::Param::LongFormUserId, L"alice.long");
        SetSessionConfigText(Config::Param::SipDomain, L"corp.example");
    }

    CTestCallSession* AddOnLine(int32_t lineAppearance, const wchar_t* owner)
    {
        CTestCallSession* call = AddCall(m_list, CSessionState::Active);
        call->lineAppearanceId = lineAppearance;
        call->lineAppearanceOwner = owner;
        return call;
    }

    CSessionList m_list;
};

TEST_F(SessionListLineAppearanceTest, OwnIdentityMatchesInEveryWrittenForm)
{
    CTestCallSession* other = AddOnLine(1, L"bob@corp.example");
    CTestCallSession* ownLong = AddOnLine(2, L"alice.long@corp.example");
    CTestCallSession* ownUser = AddOnLine(3, L"2001@corp.example");
    CTestCallSession* ownAccount = AddOnLine(4, L"sip:2001@corp.example");
    CTestCallSession* ownEmpty = AddOnLine(5, L"");

    struct SRow {
        int32_t line;
        const wchar_t* owner;
        CTestCallSession* expected;
    };
    // An empty owner in a query means the user's own appearance and finds a call stored under any
    // own form; equally, a query in one own form finds a call stored with another or with no
    // owner. Each call has its own line, so the line picks the candidate and the owner only
    // accepts or rejects it.
    const SRow rows[] = {
        {2, L"", ownLong},
        {3, L"", ownUser},
        {4, L"", ownAccount},
        {5, L"alice.long@corp.example", ownEmpty},
        {3, L"sip:2001@corp.example", ownUser},
        {1, L"", nullptr}, // someone else's appearance
        {1, L"bob@corp.example", other},
        {2, L"bob@corp.example", nullptr}, // a foreign owner matches exactly
        {3, L"2001@CORP.example", nullptr},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(row.expected, m_list.GetCallSessionFromLineAppearanceInformation(row.line, row.owner))
            << row.line << " " << Utils::CStringW(row.owner).GetString();
}

TEST_F(SessionListLineAppearanceTest, ConferencesAreAskedAfterTheCalls)
{
    CTestCallSession* call = AddOnLine(1, L"");
    auto* leg = new CTestCallSession(CSessionState::Active);
    auto* conference = new CTestConference(7, CSessionState::Active);
    conference->held = leg;
    conference->heldLineAppearance = 6;
    conference->host = leg;
    m_list.AddConferenceSession(conference);
    // The conference double does not own its leg; the test does.
    std::unique_ptr<CTestCallSession> legOwner(leg);

    LogCapture log;
    EXPECT_EQ(call, m_list.GetCallSessionFromLineAppearanceInformation(1, L""));
    EXPECT_EQ(leg, m_list.GetCallSessionFromLineAppearanceInformation(6, L""));
    EXPECT_NE(log.Text().find("GetCallSessionFromLineAppearanceInformation: Conference[7] owns line = 6, owner= ."),
              std::string::npos);
    EXPECT_EQ(nullptr, m_list.GetCallSessionFromLineAppearanceInformation(8, L""));

    EXPECT_EQ(conference, m_list.GetActiveConferenceSession());
    // Removing only unlinks the conference, so the test deletes it afterwards. The second removal
    // finds nothing and returns false.
    EXPECT_TRUE(m_list.RemoveConferenceSession(7));
    delete conference;
    EXPECT_FALSE(m_list.RemoveConferenceSession(7));
}

} // namespace
