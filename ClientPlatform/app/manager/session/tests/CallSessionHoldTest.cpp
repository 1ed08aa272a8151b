// Hold and resume of a call session, their refusals, glare and Retry-After,
// transfers started from the call, the pending request and the reading of
// the far end's identity, on fakes.
#include "CallSessionFixture.h"
#include "SessionManagerFixture.h"

#include "manager/session/NumberFormatTable.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "media/AudioFormat.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRequestEvents.h"

#include <algorithm>
#include <functional>

using Control::CCallSession;

namespace {

class CallSessionHoldTest : public CCallSessionFixture {
protected:
    void TearDown() override
    {
        SetSessionConfigText(Config::Param::SipDomain, L"");
        SetSessionConfigText(Config::Param::LoginMode, L"1");
        SetSessionConfigText(Config::Param::UseNoHoldTransferType, L"1");
        Control::CNumberFormatTable::GetInstance().Clear();
    }

    // An outgoing call in the state, with a G.711 audio connection whose
    // far end is known.
    std::unique_ptr<CCallSession> CallIn(int32_t state)
    {
        auto session = MakeOutgoing();
        Utils::CAudioConnection audio;
        audio.remoteAddress = Utils::CHostAddress(L"192.0.2.10", 4000);
        audio.state.txState = Utils::MEDIA_STATE_ACTIVE;
        audio.state.rxState = Utils::MEDIA_STATE_ACTIVE;
        const Utils::CAudioFormat pcmu(0, 4, 8000, 20, 160, 1);
        audio.txCapabilities.AddFormat(&pcmu);
        audio.rxCapabilities.AddFormat(&pcmu);
        session->GetMediaSession().AddConnection(audio);
        session->SetState(state);
        return session;
    }

    static Msg::CURLData Address(const wchar_t* url, const wchar_t* display = L"", const wchar_t* parameters = L"",
                                 bool focus = false)
    {
        Msg::CURLData data;
        data.url = url;
        data.displayText = display;
        data.parameters = parameters;
        data.isfocus = focus;
        return data;
    }
    static Utils::CArray<Msg::CURLData> List(std::initializer_list<Msg::CURLData> entries)
    {
        Utils::CArray<Msg::CURLData> list;
        for (const Msg::CURLData& entry : entries)
            list.Add(entry);
        return list;
    }

    CSteppedTimers bus{Msg::MSG_CATEGORY_CALL};
};

// --- hold and resume ------------------------------------------------------------------------

TEST_F(CallSessionHoldTest, HoldAndResumeTransitions)
{
    struct SRow {
        const char* trigger;
        int32_t from;
        bool preserved;
        std::function<int32_t(CCallSession&)> act;
        int32_t result;
        int32_t to;
        std::vector<std::string> reports;
        bool reInviteSent;
    };
    auto hold = [](CCallSession& s) { return s.Hold(false, Utils::MEDIA_DIRECTION_SEND_ONLY, 0, L"", L"", false); };
    auto holdTc = [](CCallSession& s) { return s.Hold(false, Utils::MEDIA_DIRECTION_SEND_ONLY, 0, L"", L"", true); };
    auto unhold = [](CCallSession& s) { return s.Unhold(false, L"", L"", false); };
    auto linked = MakeOutgoing(L"sip:6006@example.test");
    const SRow rows[] = {
        {"hold an active call", CSessionState::Active, false, hold, 0, CSessionState::Holding, {}, true},
        {"hold a held telecommuter call again",
         CSessionState::Held,
         false,
         holdTc,
         0,
         CSessionState::Holding,
         {},
         true},
        {"hold a held call", CSessionState::Held, false, hold, 0, CSessionState::Held, {}, false},
        {"hold while holding", CSessionState::Holding, false, hold, 2, CSessionState::Holding, {}, false},
        {"hold while transferring",
         CSessionState::Transferring,
         false,
         hold,
         61,
         CSessionState::Transferring,
         {},
         false},
        {"hold while the far end rings",
         CSessionState::Ringing,
         false,
         hold,
         1,
         CSessionState::Ringing,
         {"SessionHeld"},
         false},
        {"hold a preserved call", CSessionState::Active, true, hold, 0, CSessionState::Held, {"SessionHeld"}, false},
        {"resume a held call", CSessionState::Held, false, unhold, 0, CSessionState::Unholding, {}, true},
        {"resume while resuming", CSessionState::Unholding, false, unhold, 2, CSessionState::Unholding, {}, false},
        {"resume an active call", CSessionState::Active, false, unhold, 0, CSessionState::Active, {}, false},
        {"resume an active call with a linked call",
         CSessionState::Active,
         false,
         [&](CCallSession& s) {
             s.SetLinkedSession(linked.get());
             return unhold(s);
         },
         0,
         CSessionState::Unholding,
         {},
         true},
        {"resume a ringing call",
         CSessionState::Ringing,
         false,
         unhold,
         0,
         CSessionState::Ringing,
         {"SessionResumed"},
         false},
        {"resume an idle call", CSessionState::Inactive, false, unhold, 61, CSessionState::Inactive, {}, false},
        {"hold and resume a preserved call",
         CSessionState::Active,
         true,
         [&](CCallSession& s) { return hold(s) + unhold(s); },
         0,
         CSessionState::Active,
         {"SessionHeld", "SessionResumed"},
         false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.trigger);
        observer.events.clear();
        si.calls.clear();
        auto session = CallIn(row.from);
        session->SetCallPreserved(row.preserved);
        EXPECT_EQ(row.result, row.act(*session));
        EXPECT_EQ(row.to, session->GetStateId());
        EXPECT_EQ(row.reports, observer.events);
        EXPECT_EQ(row.reInviteSent, si.Called("CallHold") || si.Called("CallUnhold"));
    }
}

TEST_F(CallSessionHoldTest, HoldQueuedWhileRingingIsCancelledByResume)
{
    auto session = CallIn(CSessionState::Ringing);
    EXPECT_EQ(1, session->Hold(false, Utils::MEDIA_DIRECTION_SEND_ONLY, 0, L"", L"", false));
    EXPECT_TRUE(session->IsHoldRequestedWhileRinging());
    EXPECT_EQ(0, session->Unhold(false, L"", L"", false));
    EXPECT_FALSE(session->IsHoldRequestedWhileRinging());
}

// A hold or a resume that does not go through leaves the call as it was:
// its state, its audio's directions, the result the caller gets, and no
// re-INVITE but a refused one. A resume reserves the media it resumes on
// first (here none is reserved): when that fails nothing is sent.
TEST_F(CallSessionHoldTest, RequestsThatFailLeaveTheCallAsItWas)
{
    const struct {
        const char* what;
        int32_t from;
        bool hold;
        const char* refusedBy;
        int32_t mediaResult;
        int32_t result;
    } rows[] = {
        {"hold refused by the far end", CSessionState::Active, true, "CallHold", 0, 7},
        {"resume refused by the far end", CSessionState::Held, false, "CallUnhold", 0, 7},
        {"resume whose media cannot be reserved", CSessionState::Held, false, "", 1, Config::kResultVoipReserveFailed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        si.calls.clear();
        si.answers.clear();
        if (*row.refusedBy)
            si.answers[row.refusedBy] = 7;
        media.result = row.mediaResult;
        auto session = CallIn(row.from);
        Utils::CBaseMediaConnection* audio = session->GetMediaSession().GetConnectionAt(0);
        if (row.from == CSessionState::Held)
            audio->SetMediaDirection(Utils::MEDIA_DIRECTION_INACTIVE, true);
        const Utils::CMediaState before = audio->state;

        const int32_t result = row.hold ? session->Hold(false, Utils::MEDIA_DIRECTION_INACTIVE, 0, L"", L"", false)
                                        : session->Unhold(false, L"", L"", false);
        EXPECT_EQ(row.result, result);
        EXPECT_EQ(row.from, session->GetStateId());
        EXPECT_EQ(before.txState, audio->state.txState);
        EXPECT_EQ(before.rxState, audio->state.rxState);
        EXPECT_EQ(*row.refusedBy != 0, si.Called("CallHold") || si.Called("CallUnhold"));
    }
    media.result = 0;
    si.answers.clear();
}

TEST_F(CallSessionHoldTest, GroupPageCallIsEndedInsteadOfHeld)
{
    auto session = CallIn(CSessionState::Active);
    session->SetGroupPageCall(true);
    EXPECT_EQ(0, session->Hold(false, Utils::MEDIA_DIRECTION_SEND_ONLY, 0, L"", L"", false));
    EXPECT_FALSE(si.Called("CallHold"));
    EXPECT_TRUE(observer.Saw("SessionEnded(1)"));
}

// --- refusals, glare and Retry-After of a hold or resume ---------------------------------------

TEST_F(CallSessionHoldTest, RefusedHoldKeepsTheCallPreservedAndTellsTheSystem)
{
    for (int32_t code : {400, 405, 408, 415, 481, 488, 500, 503}) {
        SCOPED_TRACE(code);
        observer.events.clear();
        bus.TakePosted();
        auto session = CallIn(CSessionState::Holding);
        EXPECT_TRUE(session->ProcessHoldFailure(code, 0));
        EXPECT_EQ(CSessionState::Held, session->GetStateId());
        EXPECT_TRUE(session->IsCallPreserved());
        EXPECT_TRUE(session->GetMediaSession().preserved);
        EXPECT_EQ(std::vector<std::string>{"SessionHeld"}, observer.events);
        std::vector<Msg::MessagePtr> posted = bus.TakePosted();
        ASSERT_EQ(1u, posted.size());
        auto* event = dynamic_cast<Msg::CSendCallPreservedEvent*>(posted[0].get());
        ASSERT_NE(nullptr, event);
        EXPECT_TRUE(event->callPreserved);
        EXPECT_EQ(session->GetSessionId(), event->connectionId);
    }
    // A refused resume resumes locally; other codes and states are not this branch.
    auto resuming = CallIn(CSessionState::Unholding);
    resuming->SetCallPreserved(true);
    EXPECT_TRUE(resuming->ProcessHoldFailure(481, 0));
    EXPECT_EQ(CSessionState::Active, resuming->GetStateId());
    EXPECT_FALSE(resuming->IsCallPreserved());
    EXPECT_FALSE(CallIn(CSessionState::Holding)->ProcessHoldFailure(486, 0));
    EXPECT_FALSE(CallIn(CSessionState::Holding)->ProcessHoldFailure(503, 5));
    EXPECT_FALSE(CallIn(CSessionState::Active)->ProcessHoldFailure(488, 0));
}

TEST_F(CallSessionHoldTest, ForbiddenHoldResumesLocally)
{
    auto session = CallIn(CSessionState::Active);
    ASSERT_EQ(0, session->Hold(false, Utils::MEDIA_DIRECTION_SEND_ONLY, 0, L"", L"", false));
    observer.events.clear();
    EXPECT_TRUE(session->ProcessHoldFailure(403, 0));
    EXPECT_EQ(CSessionState::Active, session->GetStateId());
    EXPECT_TRUE(observer.Saw("SessionResumed"));
    ASSERT_FALSE(media.tones.empty());
    EXPECT_EQ(CCallSession::kToneError, media.tones.back().kind);
}

TEST_F(CallSessionHoldTest, GlareAndRetryAfterUndoTheRequestAndQueueItsRepeat)
{
    struct SRow {
        int32_t from;
        int32_t code;
        int32_t retryAfter;
        int32_t to;
        int32_t glareKind;
        int32_t retryKind;
        const char* report;
    };
    const SRow rows[] = {
        {CSessionState::Holding, 491, -1, CSessionState::Active, 1, 0, "HandleGlare"},
        {CSessionState::Unholding, 491, -1, CSessionState::Held, 2, 0, "HandleGlare"},
        {CSessionState::Active, 491, -1, CSessionState::Active, 4, 0, "HandleGlare"},
        {CSessionState::Holding, 503, 5, CSessionState::Active, 0, 1, "CreateRetryAfterTimer(5)"},
        {CSessionState::Unholding, 500, 2, CSessionState::Held, 0, 2, "CreateRetryAfterTimer(2)"},
        {CSessionState::Held, 503, 9, CSessionState::Held, 0, 3, "CreateRetryAfterTimer(9)"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.code << " in " << row.from);
        observer.events.clear();
        auto session = CallIn(row.from);
        EXPECT_TRUE(session->QueueRequestForRetry(row.code, row.retryAfter));
        EXPECT_EQ(row.to, session->GetStateId());
        EXPECT_EQ(row.glareKind, session->GetGlareRetryKind());
        EXPECT_EQ(row.retryKind, session->GetRetryAfterKind());
        EXPECT_EQ(std::vector<std::string>{row.report}, observer.events);
    }
    EXPECT_FALSE(CallIn(CSessionState::Held)->QueueRequestForRetry(491, -1));
    EXPECT_FALSE(CallIn(CSessionState::Ringing)->QueueRequestForRetry(503, 5));
    EXPECT_FALSE(CallIn(CSessionState::Active)->QueueRequestForRetry(503, 0));
}

// --- transfers ----------------------------------------------------------------------------

TEST_F(CallSessionHoldTest, AttendedTransferSwapsRolesForADirectoryNumberCall)
{
    const wchar_t* directoryNumber = L"Reason=Redirection;cause=NORMAL;qelto-zq-reason=\"kxz-directory-number\"";
    struct SRow {
        const char* name;
        bool redirected;
        bool join;
        bool noSwap;
        const wchar_t* loginMode;
        const wchar_t* noHoldTransfer;
        bool swapped;
    };
    const SRow rows[] = {
        {"plain call", false, false, false, L"1", L"1", false},
        {"directory-number call", true, false, false, L"1", L"1", true},
        {"join asked", true, true, false, L"1", L"1", false},
        {"no swap asked", true, false, true, L"1", L"1", false},
        {"telecommuter mode", true, false, false, L"3", L"1", false},
        {"no-hold transfer off", true, false, false, L"1", L"0", false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        SetSessionConfigText(Config::Param::LoginMode, row.loginMode);
        SetSessionConfigText(Config::Param::UseNoHoldTransferType, row.noHoldTransfer);
        si.attendedTransfers.clear();
        auto call = CallIn(CSessionState::Held);
        auto target = CallIn(CSessionState::Active);
        call->SetUALineId(7);
        target->SetUALineId(8);
        if (row.redirected)
            call->ParseRedirectReason(directoryNumber);
        EXPECT_EQ(0, call->AttendedTransfer(target.get(), row.join, row.noSwap));
        ASSERT_EQ(1u, si.attendedTransfers.size());
        const auto& sent = si.attendedTransfers[0];
        EXPECT_EQ(row.swapped ? 8 : 7, sent.transferToLine);
        EXPECT_EQ(row.swapped ? 7 : 8, sent.throughLine);
        EXPECT_EQ(row.swapped ? false : row.join, sent.join);
        CCallSession& sender = row.swapped ? *target : *call;
        EXPECT_EQ(CSessionState::Transferring, sender.GetStateId());
        EXPECT_EQ(CCallSession::kTransferAttended, sender.GetTransferRole());
        EXPECT_EQ(target->GetSessionId(), call->GetTransferPartnerSessionId());
    }
}

TEST_F(CallSessionHoldTest, TransferRequestsRefusedOrFailing)
{
    auto call = CallIn(CSessionState::Transferring);
    auto target = CallIn(CSessionState::Active);
    EXPECT_EQ(61, call->AttendedTransfer(target.get(), false, false));
    EXPECT_EQ(61, call->UnattendedTransfer(L"sip:4004@example.test"));
    EXPECT_TRUE(si.attendedTransfers.empty());

    auto held = CallIn(CSessionState::Held);
    si.answers["UnattendedTransfer"] = 9;
    EXPECT_EQ(9, held->UnattendedTransfer(L"sip:4004@example.test"));
    EXPECT_EQ(CSessionState::Held, held->GetStateId());
    si.answers.erase("UnattendedTransfer");
    EXPECT_EQ(0, held->UnattendedTransfer(L"sip:4004@example.test"));
    EXPECT_EQ(CSessionState::Transferring, held->GetStateId());
    EXPECT_EQ(CCallSession::kTransferUnattended, held->GetTransferRole());
}

TEST_F(CallSessionHoldTest, TransferReportsDecideWhetherTheCallStays)
{
    auto notify = [](const wchar_t* state, int32_t code) {
        Msg::CSignalReferNotificationEvent event;
        event.state = state;
        event.responseCode = code;
        return event;
    };
    auto transferring = [&] {
        auto call = CallIn(CSessionState::Held);
        auto target = CallIn(CSessionState::Active);
        EXPECT_EQ(0, call->AttendedTransfer(target.get(), false, false));
        return call;
    };

    // A final failure, reported or not as the subscription's end, keeps the
    // call and is reported once.
    for (auto event : {notify(L"terminated", 603), notify(L"active", 486)}) {
        auto call = transferring();
        observer.events.clear();
        call->ProcessReferNotificationEvent(event);
        EXPECT_EQ(CSessionState::Held, call->GetStateId());
        EXPECT_EQ((std::vector<std::string>{"SessionTransferred(" + std::to_string(event.responseCode) + ")"}),
                  observer.events);
    }
    // A provisional report changes nothing.
    auto ringing = transferring();
    ringing->ProcessReferNotificationEvent(notify(L"active", 180));
    EXPECT_EQ(CSessionState::Transferring, ringing->GetStateId());
    // A REFER the far end refuses.
    auto refused = transferring();
    Msg::CSignalReferResponseEvent response;
    response.responseCode = 403;
    observer.events.clear();
    refused->ProcessReferResponseEvent(response);
    EXPECT_EQ(CSessionState::Held, refused->GetStateId());
    EXPECT_EQ((std::vector<std::string>{"SessionTransferred(403)"}), observer.events);

    // Success ends the call and hands it back to its manager; the outcome
    // report stands for the end.
    auto done = transferring();
    observer.events.clear();
    done->ProcessReferNotificationEvent(notify(L"terminated", 200));
    EXPECT_EQ(CSessionState::Inactive, done->GetStateId());
    EXPECT_EQ((std::vector<std::string>{"SessionTransferred(200)", "SessionRemoved"}), observer.events);
}

// The resume's offer names the local port the call's media has then: the
// port it kept while held, or the one its media got anew after a blind
// transfer that failed (the REFER's acceptance ended the media, whose old
// port may still be taken).
TEST_F(CallSessionHoldTest, ResumeOffersThePortOfTheMediaItResumesOn)
{
    const struct {
        const char* how;
        bool failedBlindTransfer;
        const char* offered;
        int creations;
    } cases[] = {
        {"held with its media kept", false, "audio 127.0.0.1:1028", 0},
        {"held after a failed blind transfer", true, "audio 127.0.0.1:1030", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        si.resumeOffers.clear();
        media.calls.clear();
        auto call = CallIn(CSessionState::Active);
        call->GetMediaSession().mediaSessionId = 3;
        call->GetMediaSession().GetConnectionAt(0)->localAddress = Utils::CHostAddress(L"127.0.0.1", 1028);
        media.onCreateSession = [](Utils::CMediaSession* session) {
            session->GetConnectionAt(0)->localAddress = Utils::CHostAddress(L"127.0.0.1", 1030);
        };
        if (c.failedBlindTransfer) {
            ASSERT_EQ(0, call->UnattendedTransfer(L"sip:2999@example.test"));
            Msg::CSignalReferResponseEvent accepted;
            accepted.responseCode = 202;
            call->ProcessReferResponseEvent(accepted);
            Msg::CSignalReferNotificationEvent failed;
            failed.state = L"terminated";
            failed.responseCode = 404;
            call->ProcessReferNotificationEvent(failed);
        } else {
            call->SetState(CSessionState::Held);
        }
        ASSERT_EQ(CSessionState::Held, call->GetStateId());
        EXPECT_EQ(0, call->Unhold(false, L"", L"", false));
        ASSERT_EQ(1u, si.resumeOffers.size());
        EXPECT_EQ(std::vector<std::string>{c.offered}, si.resumeOffers[0]);
        EXPECT_EQ(c.creations, std::count(media.calls.begin(), media.calls.end(), "CreateSession"));
        media.onCreateSession = nullptr;
    }
}

TEST_F(CallSessionHoldTest, PartnerNoticeReturnsTheTransferringCallToHeld)
{
    auto call = CallIn(CSessionState::Held);
    auto target = CallIn(CSessionState::Active);
    ASSERT_EQ(0, call->AttendedTransfer(target.get(), false, false));
    call->OnTransferPartnerNotice(target->GetSessionId() + 1, L"session locally ended");
    EXPECT_EQ(CSessionState::Transferring, call->GetStateId());

    call->OnTransferPartnerNotice(target->GetSessionId(), L"session locally ended");
    EXPECT_EQ(CSessionState::Held, call->GetStateId());
    EXPECT_TRUE(observer.Saw("DeleteAttendedTransferTimers(" + std::to_string(call->GetSessionId()) + ")"));
    EXPECT_EQ(-1, call->GetTransferPartnerSessionId());
}

// --- pending request ------------------------------------------------------------------------

TEST_F(CallSessionHoldTest, SecondPendingRequestReplacesTheFirst)
{
    auto session = CallIn(CSessionState::Active);
    Msg::CHoldSessionRequest hold;
    hold.connectionId = session->GetSessionId();
    Msg::CUnholdSessionRequest unhold;
    unhold.connectionId = session->GetSessionId();
    const Msg::CBaseMessage* first = session->QueuePendingRequest(hold);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(static_cast<const Msg::CBaseMessage*>(&hold), first);
    session->QueuePendingRequest(unhold);
    std::unique_ptr<Msg::CBaseMessage> taken = session->DequeuePendingRequest();
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(unhold.typeId, taken->typeId);
    EXPECT_EQ(nullptr, session->DequeuePendingRequest());
}

// --- identity -----------------------------------------------------------------------------

TEST_F(CallSessionHoldTest, RemoteDisplayNameIsCleanedAndAddressesReplaced)
{
    SetSessionConfigText(Config::Param::SipDomain, L"corp.test");
    struct SRow {
        const char* name;
        std::vector<Msg::CURLData> pais;
        std::vector<Msg::CURLData> contacts;
        const wchar_t* fallback;
        int32_t updateMode;
        const wchar_t* replacement;
        const wchar_t* expected;
    };
    const SRow rows[] = {
        {"escapes and quotes", {}, {Address(L"sip:a@h", L"\"Sales %23%2A\"")}, L"", 0, L"", L"Sales #*"},
        {"fallback without contact name", {}, {Address(L"sip:a@h")}, L"Dana", 0, L"", L"Dana"},
        {"SIP domain cut", {}, {}, L"2002@corp.test", 0, L"", L"2002"},
        {"SIP domain cut with the character before it", {}, {}, L"Sales.corp.test", 0, L"", L"Sales"},
        {"asserted name", {Address(L"sip:5005@corp.test", L"Erin")}, {}, L"x", 0, L"", L"Erin"},
        {"asserted extension of a number", {Address(L"sip:5005@corp.test", L"", L"qoext=55")}, {}, L"x", 0, L"", L"55"},
        {"address keeps the old name", {}, {}, L"192.0.2.7", 0, L"ignored", L"Bob"},
        {"address replaced in update mode", {}, {}, L"192.0.2.7", 1, L"Frank", L"Frank"},
        {"address replacement is an address too", {}, {}, L"192.0.2.7", 1, L"192.0.2.8", L"Bob"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto session = MakeOutgoing(L"sip:5005@corp.test");
        session->SetRemoteDisplayName(L"Bob");
        Utils::CArray<Msg::CURLData> pais;
        for (const Msg::CURLData& entry : row.pais)
            pais.Add(entry);
        Utils::CArray<Msg::CURLData> contacts;
        for (const Msg::CURLData& entry : row.contacts)
            contacts.Add(entry);
        session->ReadRemoteDisplayName(pais, contacts, row.fallback, row.updateMode, row.replacement);
        EXPECT_EQ(Utils::CStringW(row.expected), session->GetRemoteDisplayName());
    }
}

TEST_F(CallSessionHoldTest, RemoteContactUpdates)
{
    auto session = MakeOutgoing(L"sip:2002@example.test");
    session->SetRemoteContactURL(L"sip:2002@example.test");

    // The same party at another address, and no contact at all: not a change.
    EXPECT_FALSE(session->UpdateRemoteContact(L"sip:2002@192.0.2.5"));
    EXPECT_EQ(L"sip:2002@192.0.2.5", session->GetRemoteContactURL());
    EXPECT_FALSE(session->UpdateRemoteContact(L""));
    EXPECT_EQ(L"sip:2002@192.0.2.5", session->GetDestinationURL());

    // An address-only destination takes the asserted identity of the same user.
    session->SetDestinationPAIURL(L"sip:2002@example.test");
    EXPECT_FALSE(session->UpdateRemoteContact(L"sip:2002@192.0.2.6"));
    EXPECT_EQ(L"sip:2002@example.test", session->GetDestinationURL());
    EXPECT_EQ(L"sip:2002@example.test", session->GetRemoteContactURL());

    // Another party.
    EXPECT_TRUE(session->UpdateRemoteContact(L"sip:3003@example.test"));
    EXPECT_EQ(L"sip:3003@example.test", session->GetDestinationURL());
    EXPECT_EQ(L"sip:3003@example.test", session->GetRemoteContactURL());
}

TEST_F(CallSessionHoldTest, ContactUpdateFromAFocusMarksAConference)
{
    auto session = CallIn(CSessionState::Active);
    Msg::CSignalRemoteUpdateContactInfoEvent event;
    event.from = L"sip:conf@example.test";
    event.contacts = List({Address(L"sip:conf@example.test", L"Conference", L"", true)});
    session->ProcessRemoteUpdateContactInfoEvent(event);
    EXPECT_TRUE(session->IsFocusOrBridge());
    EXPECT_TRUE(session->IsRemotePartyFocus());
    EXPECT_TRUE(observer.Saw("SessionUpdated"));

    session->SetConferenceId(4);
    event.contacts = List({Address(L"sip:conf@example.test")});
    session->ProcessRemoteUpdateContactInfoEvent(event);
    EXPECT_FALSE(session->IsFocusOrBridge());
    EXPECT_EQ(-1, session->GetConferenceId());
}

TEST_F(CallSessionHoldTest, DialogIdAndInfo)
{
    auto session = CallIn(CSessionState::Active);
    si.dialogCallId = L"abc@host";
    si.dialogLocalTag = L"l1";
    si.dialogRemoteTag = L"r2";
    EXPECT_EQ(L"abc@host;local-tag=l1;remote-tag=r2", session->GetDialogId());
    si.answers["GetLineDialogInfo"] = 1;
    EXPECT_EQ(L"", session->GetDialogId());
    EXPECT_EQ(L"abc@host;local-tag=l1;remote-tag=r2", session->GetStoredDialogId());

    EXPECT_TRUE(session->SendData(L"Signal=5", 4));
    si.answers["SendData"] = 1;
    EXPECT_FALSE(session->SendData(L"Signal=5", 4));

    Msg::CSignalRemoteInfoEvent info;
    info.body = L"<media_control/>";
    info.contentType = Msg::CSignalRemoteInfoEvent::CONTENT_MEDIA_CONTROL;
    session->ProcessRemoteInfoEvent(info);
    EXPECT_TRUE(observer.Saw("IncomingInfo(<media_control/>)"));
}

// --- a call of a session manager -----------------------------------------------------------

using CallSessionHoldOnManagerTest = SessionManagerFixture;

TEST_F(CallSessionHoldOnManagerTest, PreservationIsReportedForTheManagerAndClearedOnlyWhileItIsActive)
{
    auto* session = new CCallSession(manager.get(), manager.get(), L"sip:2002@corp.test", L"sip:2002@corp.test", L"",
                                     -1, L"", CCallSession::kMediaAudio, -1, false);
    sessions.AddCallSession(session);
    session->SetState(CSessionState::Holding);
    ASSERT_TRUE(session->ProcessHoldFailure(488, 0));
    auto posted = Posted<Msg::CSendCallPreservedEvent>();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(kManagerId, posted[0]->targetId);
    EXPECT_EQ(session->GetSessionId(), posted[0]->connectionId);

    // A refused resume on a manager that is no longer the active one keeps
    // the call marked preserved.
    manager->Stop(false);
    session->SetState(CSessionState::Unholding);
    ASSERT_TRUE(session->ProcessHoldFailure(481, 0));
    EXPECT_EQ(CSessionState::Active, session->GetStateId());
    EXPECT_TRUE(session->IsCallPreserved());
}

} // namespace
