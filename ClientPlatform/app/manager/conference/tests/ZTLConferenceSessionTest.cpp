// The call server's conference on fakes (the call sessions' fixture of the
// session manager): the focus and leg event tables driven by their signal
// ids, joins by attended transfer with and without the focus swap, the
// drop REFER, hold and resume, its end, the line appearance with the
// station's default owner, and the factory's paths to it.
#include "manager/conference/ZTLConferenceSession.h"
#include "manager/conference/ConferenceFactory.h"
#include "manager/conference/tests/RecordingConferenceObserver.h"
#include "manager/session/tests/CallSessionFixture.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/SessionState.h"
#include "message/CallEventMessages.h"
#include "message/SignalLineEvents.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRequestEvents.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Control::CCallSession;
using Control::CZTLConferenceSession;
using Reports = std::vector<std::string>;
using EventMaker = std::function<std::unique_ptr<Msg::CSignalBaseEvent>(int32_t line)>;

// Both lines are also what the recorded transfers are compared with, so the direction of a
// transfer can be read from them.
constexpr int32_t kBridgeLine = 1;
constexpr int32_t kJoiningLine = 2;

// Returns a maker and not an event, so that a table row can be written before the line is known
// and each dispatch gets a fresh event.
template <class Event>
EventMaker On()
{
    return [](int32_t line) {
        auto event = std::make_unique<Event>();
        event->lineNumber = line;
        return event;
    };
}

// Like On(), for event types that also have a response code. The code is captured by value, so the
// maker can be kept in a table.
template <class Event>
EventMaker Status(int32_t status)
{
    return [status](int32_t line) {
        auto event = std::make_unique<Event>();
        event->lineNumber = line;
        event->responseCode = status;
        return event;
    };
}

EventMaker Notified(const wchar_t* state, int32_t status)
{
    // The pointer is captured, not the text behind it, so the state must outlive the maker. The
    // string literals passed in this file do.
    return [state, status](int32_t line) {
        auto event = std::make_unique<Msg::CSignalReferNotificationEvent>();
        event->lineNumber = line;
        event->state = state;
        event->responseCode = status;
        return event;
    };
}

// A contact update whose first contact is (or is not) a focus.
EventMaker ContactUpdate(bool isFocus)
{
    return [isFocus](int32_t line) {
        auto event = std::make_unique<Msg::CSignalRemoteUpdateContactInfoEvent>();
        event->lineNumber = line;
        Msg::CURLData contact;
        contact.url = L"sip:bridge@server.test";
        contact.isfocus = isFocus;
        event->contacts.Add(contact);
        return event;
    };
}

class ZTLConferenceTest : public CCallSessionFixture {
protected:
    // Puts a call straight into the wanted state, with one audio connection and no signaling. The
    // calls vector owns it through a unique_ptr, so the returned reference stays valid when later
    // calls make the vector grow.
    CCallSession& Call(const wchar_t* to, int32_t line, int32_t state, bool focus)
    {
        calls.push_back(MakeOutgoing(to));
        CCallSession& call = *calls.back();
        call.SetUALineId(line);
        call.GetMediaSession().AddConnection(Utils::CAudioConnection());
        call.SetState(state);
        // The property is what makes a call a real focus for the conference. It decides which of
        // two calls transfers when a party joins.
        if (focus)
            call.SetProperty(L"isfocus", L"on");
        return call;
    }
    std::unique_ptr<CZTLConferenceSession> MakeConference()
    {
        return std::make_unique<CZTLConferenceSession>(&conferences, &observer, &helper);
    }
    // The bridge's call as the focus, in the state.
    std::unique_ptr<CZTLConferenceSession> WithFocus(int32_t state, bool isFocus)
    {
        auto conference = MakeConference();
        bridge = &Call(L"sip:bridge@server.test", kBridgeLine, state, isFocus);
        // The first call joined becomes the focus at once, hence 0 and not a pending result. The
        // second argument 0 leaves the call in the given state; 1 would take a held call off hold.
        EXPECT_EQ(0, conference->JoinParticipant(bridge, 0));
        return conference;
    }
    // The bridge (a real focus, held) with a second call being joined: the
    // second call stands in the focus role and the bridge's dialog is the
    // leg that transfers.
    std::unique_ptr<CZTLConferenceSession> Joining()
    {
        auto conference = WithFocus(CSessionState::Held, true);
        joining = &Call(L"sip:2003@example.test", kJoiningLine, CSessionState::Active, false);
        // 2 means that the transfer is under way. The join is settled later by an event on the
        // bridge's line.
        EXPECT_EQ(2, conference->JoinParticipant(joining, 1));
        return conference;
    }
    void Dispatch(CZTLConferenceSession& conference, const EventMaker& make, int32_t line)
    {
        // The event is destroyed when this statement ends, so a test cannot look at it afterwards.
        conference.OnSignalingEvent(*make(line));
    }

    // Conferences made in a test body are destroyed before these members, so the observer and the
    // calls they point to are still there during their destruction.
    CRecordingConferenceObserver conferences;
    std::vector<std::unique_ptr<CCallSession>> calls;
    CCallSession* bridge = nullptr;
    CCallSession* joining = nullptr;
};

// Each row builds a conference that has a focus and no legs, sends it one event on the focus line
// and checks the reports and whether the conference is over.
TEST_F(ZTLConferenceTest, FocusEventsEndTheConferenceReportTheDropAndFollowTheFocusCall)
{
    struct Case {
        const char* name;
        int32_t focusState;
        // Whether the focus call has the isfocus property. Without it a media change ends the
        // conference; with it the same event changes nothing.
        bool isFocus;
        EventMaker event;
        Reports reports;
        bool ended;
    };
    // The outcome depends on state and code together. A disconnect ends an active or held
    // conference but not a starting one. A 408 ends it while holding or unholding, not while
    // active, and a 486 does not even while holding. For a drop, the acceptance with 202 and the
    // interim 100 report nothing. The terminated notification decides, 200 giving "drop(0)" and
    // 603 "drop(1)", while a refusal with 403 reports "drop(1)" at once.
    const std::vector<Case> cases = {
        {"media change, still a focus",
         CSessionState::Active,
         true,
         On<Msg::CSignalRemoteMediaChangeEvent>(),
         {},
         false},
        {"media change without isfocus",
         CSessionState::Active,
         false,
         On<Msg::CSignalRemoteMediaChangeEvent>(),
         {"ended"},
         true},
        {"remote disconnect while active",
         CSessionState::Active,
         true,
         On<Msg::CSignalRemoteDisconnectEvent>(),
         {"ended"},
         true},
        {"local disconnect while held",
         CSessionState::Held,
         true,
         On<Msg::CSignalLocalDisconnectEvent>(),
         {"ended"},
         true},
        {"disconnect while starting",
         CSessionState::Starting,
         true,
         On<Msg::CSignalRemoteDisconnectEvent>(),
         {},
         false},
        {"408 while holding", CSessionState::Holding, true, Status<Msg::CSignalRemoteErrorEvent>(408), {"ended"}, true},
        {"408 while unholding",
         CSessionState::Unholding,
         true,
         Status<Msg::CSignalRemoteErrorEvent>(408),
         {"ended"},
         true},
        {"408 while active", CSessionState::Active, true, Status<Msg::CSignalRemoteErrorEvent>(408), {}, false},
        {"486 while holding", CSessionState::Holding, true, Status<Msg::CSignalRemoteErrorEvent>(486), {}, false},
        {"drop notified 200", CSessionState::Active, true, Notified(L"terminated", 200), {"drop(0)"}, false},
        {"drop notified 603", CSessionState::Active, true, Notified(L"terminated", 603), {"drop(1)"}, false},
        {"drop notified 100", CSessionState::Active, true, Notified(L"active", 100), {}, false},
        {"drop refused", CSessionState::Active, true, Status<Msg::CSignalReferResponseEvent>(403), {"drop(1)"}, false},
        {"drop accepted", CSessionState::Active, true, Status<Msg::CSignalReferResponseEvent>(202), {}, false},
        {"contact update, still a focus", CSessionState::Active, true, ContactUpdate(true), {}, false},
        {"contact update without isfocus", CSessionState::Active, true, ContactUpdate(false), {"ended"}, true},
        {"an INFO", CSessionState::Active, true, On<Msg::CSignalRemoteInfoEvent>(), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The observer belongs to the fixture and is shared by the rows, so the lines of the
        // previous row have to go first.
        conferences.reports.clear();
        auto conference = WithFocus(c.focusState, c.isFocus);
        Dispatch(*conference, c.event, kBridgeLine);
        EXPECT_EQ(c.reports, conferences.reports);
        EXPECT_EQ(c.ended, conference->IsFinished());
        // Ending and letting go of the focus belong together; a finished conference that still
        // pointed to its call would fail here.
        EXPECT_EQ(c.ended, conference->GetFocusSession() == nullptr);
        // Nothing reaches a conference that ended.
        Dispatch(*conference, On<Msg::CSignalRemoteDisconnectEvent>(), kBridgeLine);
        // The extra disconnect is sent in all rows but judged for ended ones only, since a
        // conference that is still active may rightly end on it.
        if (c.ended)
            EXPECT_EQ(c.reports, conferences.reports);
    }
}

// The events go in on the bridge's line, because with a real focus the bridge's dialog is the leg
// and the joining call already has the focus role.
TEST_F(ZTLConferenceTest, LegEventsCarryTheOutcomeOfTheTransferToTheBridge)
{
    struct Case {
        const char* name;
        EventMaker event;
        Reports reports;
        // The focus afterwards: the joining call, the bridge or none.
        const char* focus;
        size_t legs;
    };
    // A terminated notification settles the join: 200 keeps the joining call as focus and reports
    // session -1, while 486 gives the role back to the bridge and reports its session, 1. A 486 to
    // the REFER itself reports the same failure but also ends the conference. A remote error
    // removes the leg without a report, and a remote disconnect leaves the leg in place.
    const std::vector<Case> cases = {
        {"notified, subscription still active", Notified(L"active", 200), {}, "joining", 1},
        {"notified 200, terminated", Notified(L"terminated", 200), {"updated", "resumed", "join(0,-1)"}, "joining", 0},
        {"notified 486, terminated", Notified(L"terminated", 486), {"join(1,1)"}, "bridge", 0},
        {"refer accepted", Status<Msg::CSignalReferResponseEvent>(202), {}, "joining", 1},
        {"refer refused", Status<Msg::CSignalReferResponseEvent>(486), {"join(1,1)", "ended"}, "none", 0},
        {"remote error", Status<Msg::CSignalRemoteErrorEvent>(500), {}, "joining", 0},
        {"remote disconnect", On<Msg::CSignalRemoteDisconnectEvent>(), {}, "joining", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bridge's call is session 1 in each case.
        Control::CBaseSession::ResetSessionIdCounter(1);
        auto conference = Joining();
        // Drops what building the conference and starting the join reported, so the row sees its
        // own event alone.
        conferences.reports.clear();
        observer.events.clear();
        Dispatch(*conference, c.event, kBridgeLine);
        EXPECT_EQ(c.reports, conferences.reports);
        // Compares pointers. A null focus and a call that is neither of the two both read "none".
        const std::string focus = conference->GetFocusSession() == joining  ? "joining"
                                  : conference->GetFocusSession() == bridge ? "bridge"
                                                                            : "none";
        EXPECT_EQ(c.focus, focus);
        EXPECT_EQ(c.legs, conference->GetLegs().size());
    }
}

TEST_F(ZTLConferenceTest, ASuccessfulJoinEndsTheTransferredDialogAndAFailedOneHoldsTheBridgeAgain)
{
    auto conference = Joining();
    ASSERT_EQ(1u, si.attendedTransfers.size());
    // The bridge's dialog is the one transferred, towards the joining call. This is the mirror
    // image of the transfer to a focus without isfocus.
    EXPECT_EQ(kBridgeLine, si.attendedTransfers[0].transferToLine);
    EXPECT_EQ(kJoiningLine, si.attendedTransfers[0].throughLine);
    Dispatch(*conference, Notified(L"terminated", 200), kBridgeLine);
    // The transferred dialog has done its work and is removed. The conference is active although
    // the bridge was held, because its focus is now the active joining call.
    EXPECT_TRUE(observer.Saw("SessionRemoved"));
    EXPECT_EQ(conference->GetConferenceId(), joining->GetConferenceId());
    EXPECT_EQ(CSessionState::Active, conference->GetConferenceState());

    // Joining() points bridge and joining at two new calls. The first pair stays alive in the
    // calls vector, which the first conference still needs. Both conferences use the same line
    // numbers, which does no harm as Dispatch() names the conference directly.
    auto failed = Joining();
    Dispatch(*failed, Notified(L"terminated", 486), kBridgeLine);
    EXPECT_EQ(CSessionState::Held, bridge->GetStateId());
    // A failed join costs the party, not the conference: the bridge is its focus again, held as
    // before.
    EXPECT_FALSE(failed->IsFinished());
}

TEST_F(ZTLConferenceTest, TheFirstCallBecomesTheFocusAndNothingIsTransferred)
{
    auto conference = MakeConference();
    EXPECT_EQ(2, conference->GetConferenceMode());
    EXPECT_EQ(CSessionState::Inactive, conference->GetConferenceState());
    CCallSession& held = Call(L"sip:2002@example.test", 3, CSessionState::Held, false);
    EXPECT_EQ(0, conference->JoinParticipant(&held, 1));
    EXPECT_EQ(&held, conference->GetFocusSession());
    EXPECT_TRUE(si.attendedTransfers.empty());
    EXPECT_EQ(std::vector<int32_t>{3}, si.resumedLines);
    EXPECT_EQ(CSessionState::Active, conference->GetConferenceState());
    EXPECT_EQ(conference->GetConferenceId(), held.GetConferenceId());
    EXPECT_TRUE(conference->HasLine(3));
    EXPECT_TRUE(conference->HasParticipant(held.GetSessionId()));

    // Without taking it off hold the conference takes the call's state.
    auto second = MakeConference();
    CCallSession& other = Call(L"sip:2004@example.test", 4, CSessionState::Held, false);
    EXPECT_EQ(0, second->JoinParticipant(&other, 0));
    EXPECT_EQ(CSessionState::Held, second->GetConferenceState());
}

TEST_F(ZTLConferenceTest, AJoinedCallTransfersItselfToAFocusWithoutIsfocus)
{
    auto conference = WithFocus(CSessionState::Held, false);
    CCallSession& party = Call(L"sip:2003@example.test", kJoiningLine, CSessionState::Active, false);
    EXPECT_EQ(2, conference->JoinParticipant(&party, 1));
    ASSERT_EQ(1u, si.attendedTransfers.size());
    EXPECT_EQ(kJoiningLine, si.attendedTransfers[0].transferToLine);
    EXPECT_EQ(kBridgeLine, si.attendedTransfers[0].throughLine);
    EXPECT_EQ(bridge, conference->GetFocusSession());
    ASSERT_EQ(1u, conference->GetLegs().size());
    EXPECT_EQ(&party, conference->GetLegs()[0].call);
    EXPECT_EQ(Utils::CStringW(L"2003"), conference->GetLegs()[0].participantUserId);
}

// A focus call that is already transferring refuses the join before anything changes, so there is
// no leg, no new focus and no transfer to undo.
TEST_F(ZTLConferenceTest, AJoinWhileAnotherTransferRunsAnswers4AndLeavesTheFocus)
{
    auto conference = WithFocus(CSessionState::Transferring, true);
    CCallSession& party = Call(L"sip:2003@example.test", kJoiningLine, CSessionState::Active, false);
    EXPECT_EQ(4, conference->JoinParticipant(&party, 1));
    EXPECT_EQ(bridge, conference->GetFocusSession());
    EXPECT_TRUE(conference->GetLegs().empty());
    EXPECT_TRUE(si.attendedTransfers.empty());
}

TEST_F(ZTLConferenceTest, DropReferTargetsTheFocusWithMethodBye)
{
    LogCapture log;
    auto none = MakeConference();
    // Without a focus there is nobody to send the REFER to, so the drop fails at once with 1.
    EXPECT_EQ(1, none->DropParticipant(L"sip:2003@example.test"));
    EXPECT_NE(std::string::npos, log.Text().find("Unable to proceed with conference drop operation."));

    auto conference = WithFocus(CSessionState::Active, true);
    // Neither the number nor the address passed in chooses the target; the REFER is aimed at the
    // focus. It uses the address called until a remote contact is known, then the contact, with
    // ";method=BYE" added to either.
    EXPECT_EQ(2, conference->DropParticipant(-1));
    bridge->SetRemoteContactURL(L"sip:conf-7@10.0.0.9:5060");
    EXPECT_EQ(2, conference->DropParticipant(L"ignored"));
    EXPECT_EQ(
        (std::vector<Utils::CStringW>{L"sip:bridge@server.test;method=BYE", L"sip:conf-7@10.0.0.9:5060;method=BYE"}),
        si.unattendedTargets);
    // A drop leaves the focus call active and does not put it in the transferring state, which
    // would make a following join answer 4.
    EXPECT_EQ(CSessionState::Active, bridge->GetStateId());

    si.result = 1;
    EXPECT_EQ(1, conference->DropParticipant(-1));
    // A missing focus and a REFER that could not be issued both return 1, so the log text is what
    // tells them apart.
    EXPECT_NE(std::string::npos, log.Text().find("Problem occured trying to issue CSIPUAInterface.Refer"));
}

TEST_F(ZTLConferenceTest, HoldAndResumeGoThroughTheFocusCall)
{
    auto conference = WithFocus(CSessionState::Active, true);
    // A conference that is not held refuses to resume, and a second hold while the first is still
    // running is refused as well; both return 1. A resume during holding is accepted.
    EXPECT_EQ(1, conference->Unhold());
    EXPECT_EQ(0, conference->Hold(1));
    EXPECT_EQ(std::vector<int32_t>{kBridgeLine}, si.heldLines);
    EXPECT_EQ(CSessionState::Holding, conference->GetConferenceState());
    EXPECT_EQ(1, conference->Hold(1));
    EXPECT_EQ(0, conference->Unhold());
    EXPECT_EQ(std::vector<int32_t>{kBridgeLine}, si.resumedLines);
    EXPECT_EQ(CSessionState::Unholding, conference->GetConferenceState());
    // The states seen so far are the in-between ones, Holding and Unholding. No signal event has
    // confirmed them, so nothing may be reported yet.
    EXPECT_TRUE(conferences.reports.empty());

    // A preserved call is held and resumed at once, and its preservation
    // ends with the resume.
    auto preserved = WithFocus(CSessionState::Active, true);
    preserved->SetCallPreserved(true);
    EXPECT_EQ(0, preserved->Hold(1));
    EXPECT_EQ(CSessionState::Held, preserved->GetConferenceState());
    // Starts after the hold, so the single event expected below can come from the resume alone.
    TestBus::BusCapture bus;
    EXPECT_EQ(0, preserved->Unhold());
    EXPECT_EQ(CSessionState::Active, preserved->GetConferenceState());
    EXPECT_EQ((Reports{"held", "resumed"}), conferences.reports);
    EXPECT_FALSE(preserved->IsCallPreserved());
    const auto posted = bus.Of<Msg::CSendCallPreservedEvent>();
    ASSERT_EQ(1u, posted.size());
    EXPECT_FALSE(posted[0]->callPreserved);
}

// Ends a conference in the middle of a join, the case with the most to give back: a focus, a leg
// and an extra participant.
TEST_F(ZTLConferenceTest, EndingReportsEachPartyLeavingAndHandsTheCallsBack)
{
    auto conference = Joining();
    CConferenceParticipant joined;
    joined.participantId.Set(L"sip:2009@example.test");
    // Adds a participant who has an id and no call here, to show that leaving is reported for such
    // parties too.
    conference->JoinNewParticipant(joined);
    conferences.reports.clear();
    observer.events.clear();
    EXPECT_EQ(0, conference->End(0));
    // The exits come before "ended", in this order. The call still being joined, 2003, has no line
    // of its own.
    EXPECT_EQ((Reports{"exited(sip:bridge@server.test)", "exited(sip:2009@example.test)", "ended"}),
              conferences.reports);
    EXPECT_EQ(nullptr, conference->GetFocusSession());
    EXPECT_TRUE(conference->GetLegs().empty());
    EXPECT_EQ(CSessionState::Inactive, conference->GetConferenceState());
    EXPECT_TRUE(observer.Saw("SessionRemoved"));
}

TEST_F(ZTLConferenceTest, ACallWithoutAnOwnerOfItsOwnIsFoundUnderTheStationsDefaultOwner)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    ASSERT_EQ(0,
              config.SetParameter(Config::Param::SipUserAccount, Utils::CStringW(L"sip:alice@corp.test"), false, true));
    struct Case {
        const wchar_t* shortForm;
        const wchar_t* owner;
    };
    for (const Case& c : {Case{L"2001", L"2001@corp.test"}, Case{L"", L"sip:alice@corp.test"}}) {
        ASSERT_EQ(0, config.SetParameter(Config::Param::ShortFormUserId, Utils::CStringW(c.shortForm), false, true));
        auto conference = WithFocus(CSessionState::Active, true);
        // The empty owner makes the lookup fall back on the default. Appearance 5 must match
        // together with the owner, so another user's 5 finds nothing.
        bridge->SetLineAppearance(5, Utils::CStringW());
        EXPECT_EQ(bridge, conference->GetSessionForLineAppearance(5, c.owner));
        EXPECT_EQ(nullptr, conference->GetSessionForLineAppearance(5, L"someone@corp.test"));
        EXPECT_EQ(5, conference->GetLineAppearanceId());
    }
    // The configuration is one shared instance, so a short form left in it would change the
    // default owner for tests that run later.
    config.SetParameter(Config::Param::ShortFormUserId, Utils::CStringW(), false, true);
}

TEST_F(ZTLConferenceTest, PromotionBuildsTheCallServersConferenceAroundACallWhoseFocusNamesNoConference)
{
    Control::CConferenceFactory factory(&conferences, &observer, &helper, L"corp.test");
    CCallSession& call = Call(L"sip:bridge@server.test", kBridgeLine, CSessionState::Active, true);
    LogCapture log;
    Msg::CSignalRemoteConnectEvent focus;
    // The contact has no user part, hence names no conference. That leads to the call server's own
    // type, with mode 3 where a conference built directly has mode 2.
    focus.focusContact = L"sip:server.test;isfocus";
    // The factory hands over a raw pointer that the caller owns; the unique_ptr deletes it, also
    // when an assertion leaves the test early.
    std::unique_ptr<Control::CBaseConferenceSession> promoted(
        factory.PromoteSessionToConference(&call, focus, L"sip:", -1, -1));
    auto* ztl = dynamic_cast<CZTLConferenceSession*>(promoted.get());
    ASSERT_NE(nullptr, ztl);
    EXPECT_EQ(3, ztl->GetConferenceMode());
    EXPECT_EQ(CSessionState::Active, ztl->GetConferenceState());
    EXPECT_EQ(&call, ztl->GetFocusSession());
    EXPECT_EQ(ztl->GetConferenceId(), call.GetConferenceId());
    // After the promotion the call no longer writes its own history record or events.
    EXPECT_FALSE(call.GetGenerateCallHistoryRecord());
    EXPECT_FALSE(call.GetGenerateEvents());
    EXPECT_NE(std::string::npos, log.Text().find("PromoteSessionToConference(). Session id= 1."));
    // Ends the conference so that the call is free again for the attempts below.
    ztl->End(0);

    // A meet-me code or a CCMP conference's URI asks for a server
    // conference, which this factory (no conference server, no pool, no
    // CCMP) cannot build.
    Msg::CSignalRemoteConnectEvent meetMe;
    meetMe.focusContact = L"sip:8041739552@server.test;isfocus";
    EXPECT_EQ(nullptr, factory.PromoteSessionToConference(&call, meetMe, L"sip:", -1, -1));
    // The meet-me code must stay out of the log even when the promotion fails.
    EXPECT_EQ(std::string::npos, log.Text().find("8041739552"));
    Msg::CSignalRemoteConnectEvent ccmp;
    ccmp.conferenceUri = L"sip:conf@server.test;token=9";
    EXPECT_EQ(nullptr, factory.PromoteSessionToConference(&call, ccmp, L"sip:", -1, -1));
    // A null call gives a null conference, not a crash, even with a focus that could be promoted.
    EXPECT_EQ(nullptr, factory.PromoteSessionToConference(nullptr, focus, L"sip:", -1, -1));
}

TEST_F(ZTLConferenceTest, InTheZtlEnvironmentTheCallServersConferenceIsTheDefaultAndTheMeetMeFallback)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    Control::CConferenceFactory factory(&conferences, &observer, &helper, L"corp.test");
    factory.SetQeltoEnvironment(true);
    // With an empty address the ZTL-1 conference is made directly. With an address the KW type is
    // tried first and fails because CCMP is not initialized, then ZTL-1 takes its place. The
    // caller gets 0 and the same type both times, so the log alone shows which path ran.
    for (const wchar_t* server : {L"", L"conf.corp.test"}) {
        ASSERT_EQ(0, config.SetParameter(Config::Param::ConferenceServerAddress, Utils::CStringW(server), false, true));
        LogCapture log;
        Control::CBaseConferenceSession* made = nullptr;
        EXPECT_EQ(0, factory.CreateOutgoingConference(0, 2, made, L"sip:"));
        std::unique_ptr<Control::CBaseConferenceSession> conference(made);
        auto* ztl = dynamic_cast<CZTLConferenceSession*>(conference.get());
        ASSERT_NE(nullptr, ztl);
        EXPECT_EQ(CSessionState::Inactive, ztl->GetConferenceState());
        const std::string text = log.Text();
        const bool kw = *server != L'\0';
        // Comparing with the flag checks both directions: the text must be there with a server
        // address and must be absent without one.
        EXPECT_EQ(kw, text.find("Create KW Type Conference .") != std::string::npos);
        EXPECT_EQ(kw, text.find("CCMPOverHHTP is not initialized.") != std::string::npos);
        EXPECT_EQ(kw,
                  text.find("Create KW Type Conference failed, fall back to ZTL-1 conference.") != std::string::npos);
        EXPECT_NE(std::string::npos, text.find("Create ZTL-1 Conference ."));
    }
    // Puts the address back to empty in the shared configuration, so that later tests do not take
    // the server path.
    config.SetParameter(Config::Param::ConferenceServerAddress, Utils::CStringW(), false, true);
}

} // namespace
