// The call session's construction, outgoing start (line, line appearance,
// INVITE), off-hook dialling, ringing and answering, on fakes.
#include "CallSessionFixture.h"

#include "manager/config/ResultCodes.h"
#include "manager/session/ContactDirectory.h"
#include "message/SignalLineEvents.h"

#include <string>
#include <vector>

using Control::CCallSession;

namespace {

Utils::CArray<Utils::CStringW> CallAlertInfo(std::initializer_list<const wchar_t*> parameters)
{
    Utils::CArray<Utils::CStringW> list;
    for (const wchar_t* parameter : parameters)
        list.Add(Utils::CStringW(parameter));
    return list;
}

Msg::CSignalLineReservationEvent LineReservationAnswer(int32_t responseCode)
{
    Msg::CSignalLineReservationEvent event;
    event.responseCode = responseCode;
    return event;
}

// A directory that knows one contact (id 5) with the given ring pattern.
class CRingPatternDirectory : public Control::IContactDirectory {
public:
    explicit CRingPatternDirectory(const wchar_t* pattern) : m_pattern(pattern) {}
    bool FindContactByHandle(const Utils::CStringW&, Control::SContactName& contact) override
    {
        contact.contactId = 5;
        return true;
    }
    bool GetRingPattern(int32_t contactId, Utils::CStringW& pattern) override
    {
        pattern = m_pattern;
        return contactId == 5;
    }

private:
    Utils::CStringW m_pattern;
};

class CallSessionTest : public CCallSessionFixture {
protected:
    void TearDown() override
    {
        Control::SetContactDirectory(nullptr);
        SetSessionConfigText(Config::Param::PersonalRingTonePattern, L"1");
        SetSessionConfigText(Config::Param::AutoAnswerMode, L"0");
        SetSessionConfigText(Config::Param::LoginMode, L"1");
    }
};

// --- construction -----------------------------------------------------------------------

TEST_F(CallSessionTest, OutgoingSessionReservesItsLine)
{
    auto session = MakeOutgoing();
    EXPECT_EQ(7, session->GetUALineId());
    EXPECT_EQ(CSessionState::Inactive, session->GetStateId());
    EXPECT_EQ(Control::CBaseSession::kOutgoingCall, session->GetSessionType());
    EXPECT_EQ(session->GetSessionId(), session->GetMediaSession().callSessionId);
    EXPECT_TRUE(session->GetGenerateEvents());

    // A given session id replaces the new one.
    CCallSession withId(&observer, &helper, L"sip:a@example.test", L"sip:a@example.test", L"", -1, L"",
                        CCallSession::kMediaAudio, 42, false);
    EXPECT_EQ(42, withId.GetSessionId());
    EXPECT_EQ(42, withId.GetMediaSession().callSessionId);

    // Without an owner there is no signal interface: no line, no crash.
    CCallSession orphan(nullptr, nullptr, L"sip:a@example.test", L"", -1, L"", CCallSession::kMediaAudio, false);
    EXPECT_EQ(-1, orphan.GetUALineId());
    EXPECT_FALSE(orphan.GetGenerateEvents());
    EXPECT_EQ(L"sip:a@example.test", orphan.GetRequestURL());
}

TEST_F(CallSessionTest, IncomingSessionTakesTheEventsLineAndFeatures)
{
    Msg::CSignalIncomingCallEvent event = IncomingEvent();
    event.replacesLineID = 4;
    event.isSAVPInSDP = true;
    event.qeltoTramelFeatures.Add(L"FeatureId=crm;Caption=;IsScreenPop=true;isAutoInvoke=TRUE;junk=1;novalue");
    event.qeltoTramelFeatures.Add(L"");
    event.qeltoTramelFeatures.Add(L"featureid=notes;caption=Notes");
    auto session = MakeIncoming(event);

    EXPECT_EQ(9, session->GetUALineId());
    EXPECT_EQ(L"2001@example.test", session->GetLocalURL());
    EXPECT_EQ(L"sip:3003@example.test", session->GetRequestURL());
    EXPECT_EQ(CSessionState::IncomingRinging, session->GetStateId());
    EXPECT_EQ(Control::CBaseSession::kIncomingCall, session->GetSessionType());
    EXPECT_EQ(2, session->GetLineAppearanceId());
    EXPECT_EQ(4, session->GetReplacesLineId());
    EXPECT_EQ(0, session->GetTransferPartnerSessionId());
    EXPECT_TRUE(session->IsOfferSAVP());
    EXPECT_TRUE(si.calls.empty()); // no line is reserved

    const auto& features = session->GetTramelFeatures();
    ASSERT_EQ(2u, features.GetCount());
    EXPECT_EQ(L"crm", features.GetAt(0)->featureId);
    EXPECT_EQ(L"Unnamed", features.GetAt(0)->caption);
    EXPECT_TRUE(features.GetAt(0)->isScreenPop);
    EXPECT_FALSE(features.GetAt(0)->isAutoInvoke); // only exactly "true"
    EXPECT_EQ(L"Notes", features.GetAt(1)->caption);
}

// --- outgoing start -------------------------------------------------------------------------

TEST_F(CallSessionTest, StartReservesTheLineAppearanceAndSendsTheInviteOnItsConfirmation)
{
    auto session = MakeOutgoing(L"sip:2002@example.test", 3);
    EXPECT_EQ(session->GetSessionId(), session->Start(true, 5, L"X-Hdr: 1", L"val"));

    ASSERT_EQ(1u, si.reservedAppearances.size());
    EXPECT_EQ(3, si.reservedAppearances[0].lineAppearanceId);
    EXPECT_EQ(L"sip:2001@example.test", si.reservedAppearances[0].owner);
    EXPECT_EQ(7, si.reservedAppearances[0].lineId);
    EXPECT_EQ(-1, si.reservedAppearances[0].expiry);
    EXPECT_EQ(L"X-Hdr: 1", si.reservedAppearances[0].requestHeaders);
    EXPECT_EQ(L"val", si.reservedAppearances[0].requestValue);
    EXPECT_TRUE(si.startedCalls.empty());
    EXPECT_EQ(CSessionState::LineReservingURIDialing, session->GetStateId());

    EXPECT_EQ(0, session->ProcessLineReservationEvent(LineReservationAnswer(200)));
    ASSERT_EQ(1u, si.startedCalls.size());
    EXPECT_EQ(L"sip:2002@example.test", si.startedCalls[0].remoteUser);
    EXPECT_EQ(7, si.startedCalls[0].lineId);
    EXPECT_EQ(-1, si.startedCalls[0].useLineId);
    EXPECT_EQ(CSessionState::Starting, session->GetStateId());
}

TEST_F(CallSessionTest, StartSendsTheInviteAtOnceWithoutLineAppearanceReservation)
{
    struct SCallCase {
        const char* name;
        bool reservationEnabled;
        int32_t lineAppearance;
        bool emergency;
        bool askReservation;
    } const cases[] = {
        {"reservation disabled", false, 3, false, true},
        {"no line appearance", true, -1, false, true},
        {"emergency call", true, 3, true, true},
        {"caller did not ask", true, 3, false, false},
    };
    for (const SCallCase& c : cases) {
        SCOPED_TRACE(c.name);
        si.startedCalls.clear();
        si.reservedAppearances.clear();
        auto session = MakeOutgoing(L"sip:2002@example.test", c.lineAppearance);
        session->SetLineAppearanceReservationEnabled(c.reservationEnabled);
        session->SetEmergencyCall(c.emergency);
        EXPECT_EQ(session->GetSessionId(), session->Start(c.askReservation, 5, L"H", L"V"));
        EXPECT_TRUE(si.reservedAppearances.empty());
        ASSERT_EQ(1u, si.startedCalls.size());
        EXPECT_FALSE(si.startedCalls[0].partOfConference);
        EXPECT_EQ(L"H", si.startedCalls[0].requestHeaders);
        EXPECT_EQ(L"V", si.startedCalls[0].requestValue);
        EXPECT_EQ(5, si.startedCalls[0].adjunctOrigination);
        EXPECT_EQ(CSessionState::Starting, session->GetStateId());
    }
}

TEST_F(CallSessionTest, StartFailures)
{
    // No observer.
    CCallSession silent(nullptr, &helper, L"sip:a@example.test", L"", 1, L"", CCallSession::kMediaAudio, false);
    EXPECT_EQ(-1, silent.Start(true, 0, L"", L""));
    EXPECT_TRUE(si.reservedAppearances.empty());

    // The line appearance is refused.
    auto refused = MakeOutgoing();
    si.answers["ReserveLineAppearance"] = 1;
    EXPECT_EQ(-1, refused->Start(true, 0, L"", L""));
    EXPECT_EQ(CSessionState::Inactive, refused->GetStateId());

    // The INVITE is refused.
    auto invite = MakeOutgoing(L"sip:2002@example.test", -1);
    si.answers["StartCallSession"] = 1;
    EXPECT_EQ(-1, invite->Start(true, 0, L"", L""));
    EXPECT_EQ(CSessionState::Inactive, invite->GetStateId());

    // No line can be reserved.
    si.nextLine = -1;
    auto lineless = MakeOutgoing();
    EXPECT_EQ(-1, lineless->Start(true, 0, L"", L""));
}

TEST_F(CallSessionTest, ConferenceLegStartedAfterTheReservationIsMarkedAsSuch)
{
    auto session = MakeOutgoing();
    session->Start(true, 0, L"", L"");
    session->SetConferenceId(4);
    session->SetConferenceType(1);
    session->ProcessLineReservationEvent(LineReservationAnswer(200));
    ASSERT_EQ(1u, si.startedCalls.size());
    EXPECT_TRUE(si.startedCalls[0].partOfConference);
}

// --- off-hook dialling and line reservation answers ---------------------------------------------

TEST_F(CallSessionTest, OffHookDiallingWaitsForTheReservationBeforeTheInvite)
{
    auto session = MakeOutgoing(L"", 2);
    session->GoOffHook(false);
    ASSERT_EQ(1u, media.tones.size());
    EXPECT_EQ(CCallSession::kToneDial, media.tones[0].kind);
    ASSERT_EQ(1u, si.reservedAppearances.size());
    EXPECT_EQ(-1, si.reservedAppearances[0].expiry);
    EXPECT_EQ(CSessionState::LineReserving, session->GetStateId());

    // Digits complete before the reservation answer.
    EXPECT_EQ(session->GetSessionId(), session->StartOffHook());
    EXPECT_EQ(CSessionState::LineReservingDigitStringComplete, session->GetStateId());
    EXPECT_TRUE(si.startedCalls.empty());

    EXPECT_EQ(0, session->ProcessLineReservationEvent(LineReservationAnswer(200)));
    EXPECT_EQ(1u, si.startedCalls.size());
    EXPECT_EQ(CSessionState::Starting, session->GetStateId());
}

TEST_F(CallSessionTest, OffHookToneAndReservationVariants)
{
    {
        SCOPED_TRACE("reservation confirmed before the digits");
        auto session = MakeOutgoing(L"", 2);
        session->GoOffHook(false);
        session->ProcessLineReservationEvent(LineReservationAnswer(200));
        EXPECT_EQ(CSessionState::LineReserved, session->GetStateId());
        EXPECT_EQ(session->GetSessionId(), session->StartOffHook());
        EXPECT_EQ(1u, si.startedCalls.size());
    }
    {
        SCOPED_TRACE("edit dialing: no tone, reservation without expiry");
        si.reservedAppearances.clear();
        media.tones.clear();
        auto session = MakeOutgoing(L"", 2);
        session->SetEditDialing(true);
        session->GoOffHook(false);
        EXPECT_TRUE(media.tones.empty());
        ASSERT_EQ(1u, si.reservedAppearances.size());
        EXPECT_EQ(0, si.reservedAppearances[0].expiry);
    }
    {
        SCOPED_TRACE("no reservation: public dial tone, state unchanged");
        si.reservedAppearances.clear();
        media.tones.clear();
        auto session = MakeOutgoing(L"", 2);
        session->SetLineAppearanceReservationEnabled(false);
        session->GoOffHook(false);
        ASSERT_EQ(1u, media.tones.size());
        EXPECT_EQ(CCallSession::kTonePublicDial, media.tones[0].kind);
        EXPECT_TRUE(si.reservedAppearances.empty());
        EXPECT_EQ(CSessionState::Inactive, session->GetStateId());
    }
    {
        SCOPED_TRACE("telecommuter login: no dial tone");
        media.tones.clear();
        SetSessionConfigText(Config::Param::LoginMode, L"3");
        auto session = MakeOutgoing(L"", 2);
        session->GoOffHook(false);
        EXPECT_TRUE(media.tones.empty());
    }
}

TEST_F(CallSessionTest, ReservationErrorWhileDiallingFailsTheCallWhenTheDigitsAreComplete)
{
    auto session = MakeOutgoing(L"", 2);
    session->GoOffHook(false);
    EXPECT_EQ(1, session->ProcessLineReservationEvent(LineReservationAnswer(486)));
    EXPECT_EQ(CSessionState::LineReserving, session->GetStateId());
    EXPECT_TRUE(observer.events.empty());

    media.tones.clear();
    EXPECT_EQ(-1, session->StartOffHook());
    EXPECT_EQ(CSessionState::Failed, session->GetStateId());
    ASSERT_EQ(1u, media.tones.size());
    EXPECT_EQ(CCallSession::kToneReorder, media.tones[0].kind);
    const int32_t code = Config::SipStatusToResultCode(486);
    EXPECT_EQ(code, session->GetFailureResultCode());
    EXPECT_TRUE(observer.Saw("SessionFailed(" + std::to_string(code) + ",0)"));
    EXPECT_TRUE(si.startedCalls.empty());
}

TEST_F(CallSessionTest, ReservationErrorAfterTheAddressFailsTheCallAtOnce)
{
    auto session = MakeOutgoing();
    session->SetProperty(L"priority-call", L"on");
    session->Start(true, 0, L"", L"");
    EXPECT_EQ(1, session->ProcessLineReservationEvent(LineReservationAnswer(503)));
    EXPECT_EQ(CSessionState::Failed, session->GetStateId());
    EXPECT_EQ(CCallSession::kToneReorder, media.tones.back().kind);
    const int32_t code = Config::SipStatusToResultCode(503);
    EXPECT_EQ((std::vector<std::string>{"FeatureInvocationResult(priority-call,off,1)",
                                        "SessionFailed(" + std::to_string(code) + ",0)"}),
              observer.events);
    EXPECT_TRUE(session->GetProperties().empty());
}

TEST_F(CallSessionTest, LateReservationTimeoutOfAnEmergencyCallIsIgnored)
{
    for (int32_t code : {408, 487}) {
        auto session = MakeOutgoing();
        session->SetEmergencyCall(true);
        session->SetState(CSessionState::Active);
        EXPECT_EQ(0, session->ProcessLineReservationEvent(LineReservationAnswer(code)));
        EXPECT_EQ(CSessionState::Active, session->GetStateId());
    }
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(CallSessionTest, EmergencyOffHookCallCancelsTheLineReservation)
{
    auto session = MakeOutgoing(L"sip:911@example.test", 2);
    session->SetEmergencyCall(true);
    si.answers["CancelLineReservation"] = 1; // a refusal is only logged
    EXPECT_EQ(session->GetSessionId(), session->StartOffHook());
    EXPECT_EQ(std::vector<int32_t>{7}, si.cancelledReservations);
    EXPECT_EQ(1u, si.startedCalls.size());
}

TEST_F(CallSessionTest, JoinStartsTheJoiningDialog)
{
    auto session = MakeOutgoing();
    EXPECT_EQ(session->GetSessionId(), session->Join(L"call-1", L"ft", L"tt", 0, L"", L""));
    EXPECT_TRUE(si.Called("JoinCallSession"));
    EXPECT_EQ(CSessionState::Joining, session->GetStateId());

    auto refused = MakeOutgoing();
    si.answers["JoinCallSession"] = 1;
    EXPECT_EQ(-1, refused->Join(L"call-1", L"ft", L"tt", 0, L"", L""));
    EXPECT_EQ(CSessionState::Inactive, refused->GetStateId());
}

// --- ringing ------------------------------------------------------------------------------

TEST_F(CallSessionTest, RingKindsAndFeatureProperties)
{
    struct SCallCase {
        const wchar_t* parameter; // nullptr: no alert info at all
        int32_t playedKind;       // the kind passed to PlayAlert
        const wchar_t* property;  // set to "on"; nullptr for none
    } const cases[] = {
        {nullptr, 0, nullptr},
        {L"info=<http://x>", 0, nullptr},
        {L"qelto-zq-alert-type=Intercom", 5, L"auto-intercom"},
        {L"<http://ring.example.test/tone?id=2>;qelto-zq-alert-type=intercom", 5, L"auto-intercom"},
        {L"qelto-zq-alert-type=external", 1, L"external"},
        {L"qelto-zq-alert-type=dac-external", 1, nullptr},
        {L"qelto-zq-alert-type=priority", 3, L"priority-call"},
        {L"qelto-zq-alert-type=dac-priority", 3, L"priority-call"},
        {L"qelto-zq-alert-type=transfer-recall", 3, L"transfer-recall"},
        {L"qelto-zq-alert-type=hold-recall", 3, L"priority-call"},
        {L"qelto-zq-alert-type=no-ring", 8, nullptr},
        {L"qelto-zq-alert-type=auto-callback", 3, nullptr},
        {L"qelto-zq-alert-type=internal", 0, nullptr},
    };
    for (const SCallCase& c : cases) {
        SCOPED_TRACE(c.parameter ? Utils::WideToUtf8(c.parameter).GetString() : "none");
        media.tones.clear();
        auto session = MakeIncoming();
        const auto info = c.parameter ? CallAlertInfo({L"<http://ring>", c.parameter}) : CallAlertInfo({});
        EXPECT_EQ(0, session->StartRinging(info, 1));
        ASSERT_EQ(1u, media.tones.size());
        EXPECT_EQ(c.playedKind, media.tones[0].kind);
        EXPECT_EQ(session->GetToneId(), media.nextToneId - 1);
        if (c.property) {
            ASSERT_EQ(1u, session->GetProperties().size());
            EXPECT_EQ(c.property, session->GetProperties()[0].GetName());
            EXPECT_EQ(L"on", session->GetProperties()[0].GetValue());
        } else {
            EXPECT_TRUE(session->GetProperties().empty());
        }
        EXPECT_EQ(CSessionState::IncomingRinging, session->GetStateId());
    }
    EXPECT_EQ(std::vector<std::string>{"FeatureStateUpdate(auto-callback,off)"}, observer.events);
}

TEST_F(CallSessionTest, AlertTypeCodes)
{
    const std::pair<const wchar_t*, int32_t> cases[] = {
        {L"priority", 0},      {L"internal", 1},      {L"External", 2},
        {L"no-ring", 3},       {L"hold-recall", 4},   {L"transfer-recall", 5},
        {L"intercom", 6},      {L"auto-callback", 7}, {L"dac-priority", 8},
        {L"dac-internal", 9},  {L"dac-external", 10}, {L"acd-internal", 11},
        {L"acd-external", 12}, {L"priority-x", -1},   {L"", -1},
    };
    for (const auto& c : cases) {
        const Utils::CStringW parameter = Utils::CStringW(L"qelto-zq-alert-type=") + c.first;
        EXPECT_EQ(c.second, CCallSession::GetAlertTypeCode(CallAlertInfo({parameter.GetString()})))
            << parameter.GetString();
    }
    EXPECT_EQ(-1, CCallSession::GetAlertTypeCode(CallAlertInfo({})));
}

TEST_F(CallSessionTest, PersonalRingPatternSelectsTheAlertTable)
{
    const std::pair<const wchar_t*, int32_t> cases[] = {
        {L"1", 0}, {L"5", 4}, {L"9", 8}, {L"0", 0}, {L"10", 0}, {L"-3", 0}, {L"abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(c.first).GetString());
        SetSessionConfigText(Config::Param::PersonalRingTonePattern, c.first);
        media.alertTableIndexes.clear();
        MakeIncoming()->StartRinging(CallAlertInfo({}), 1);
        EXPECT_EQ(std::vector<int32_t>{c.second}, media.alertTableIndexes);
    }

    // The contact's own pattern wins over the configured one, with the same
    // bounds.
    SetSessionConfigText(Config::Param::PersonalRingTonePattern, L"3");
    for (const auto& c : {std::make_pair(L"7", 6), std::make_pair(L"12", 0)}) {
        CRingPatternDirectory directory(c.first);
        Control::SetContactDirectory(&directory);
        media.alertTableIndexes.clear();
        auto session = MakeIncoming();
        ASSERT_EQ(5, session->GetContactId());
        session->StartRinging(CallAlertInfo({}), 1);
        EXPECT_EQ(std::vector<int32_t>{c.second}, media.alertTableIndexes);
        Control::SetContactDirectory(nullptr);
    }
}

TEST_F(CallSessionTest, AutoAnswerPlaysItsToneInsteadOfRinging)
{
    SetSessionConfigText(Config::Param::AutoAnswerMode, L"1");
    auto session = MakeIncoming();
    EXPECT_EQ(0, session->StartRinging(CallAlertInfo({L"qelto-zq-alert-type=intercom"}), 1));
    EXPECT_EQ(std::vector<int32_t>{CCallSession::kToneAutoAnswer}, media.audio->tones);
    EXPECT_TRUE(media.tones.empty()); // no alert
    EXPECT_EQ(std::vector<int32_t>{100}, sleeper.waits);
    EXPECT_EQ(CSessionState::IncomingRinging, session->GetStateId());
}

TEST_F(CallSessionTest, RingingIndication)
{
    // With or without the media description, a ringing indication the
    // network refused plays no alert and fails the ringing.
    for (const bool withoutMedia : {false, true}) {
        for (const int32_t answer : {0, 1}) {
            SCOPED_TRACE(std::string(withoutMedia ? "without" : "with") + " media, answer " + std::to_string(answer));
            si.answers["CallRinging"] = answer;
            si.ringingWithMedia.clear();
            media.tones.clear();
            auto session = MakeIncoming();
            session->SetRingWithoutMedia(withoutMedia);
            EXPECT_EQ(answer == 0 ? 0 : 1, session->StartRinging(CallAlertInfo({}), 1));
            EXPECT_EQ(std::vector<bool>{!withoutMedia}, si.ringingWithMedia);
            EXPECT_EQ(answer == 0 ? 1u : 0u, media.tones.size());
        }
    }
    si.answers.erase("CallRinging");

    // An ignored call rings no more.
    si.ringingWithMedia.clear();
    auto ignored = MakeIncoming();
    ignored->Ignore();
    EXPECT_EQ(0, ignored->StartRinging(CallAlertInfo({}), 1));
    EXPECT_TRUE(si.ringingWithMedia.empty());
}

TEST_F(CallSessionTest, DisplayInfoFromRingSetsPropertiesWithoutRinging)
{
    auto session = MakeIncoming();
    session->GetDisplayInfoFromRing(CallAlertInfo({L"qelto-zq-alert-type=transfer-recall"}));
    EXPECT_TRUE(session->HasProperty(L"transfer-recall"));
    auto external = MakeIncoming();
    external->GetDisplayInfoFromRing(CallAlertInfo({L"qelto-zq-alert-type=external"}));
    EXPECT_TRUE(external->GetProperties().empty());
    EXPECT_TRUE(media.tones.empty());
    EXPECT_TRUE(si.ringingWithMedia.empty());
}

// --- answer, deny, redirect --------------------------------------------------------------------

TEST_F(CallSessionTest, AnswerByState)
{
    auto session = MakeIncoming();
    EXPECT_EQ(0, session->Answer(3, L"resp"));
    ASSERT_EQ(1u, si.answered.size());
    EXPECT_EQ(9, si.answered[0].lineId);
    EXPECT_EQ(3, si.answered[0].lineIdParam);
    EXPECT_EQ(L"resp", si.answered[0].responseId);
    EXPECT_EQ(CSessionState::Active, session->GetStateId());
    // A request that meets the answer's transaction is sent again on the ACK.
    EXPECT_TRUE(session->IsResendCachedRequestOnAck());

    // Already answered: success, nothing sent again.
    EXPECT_EQ(0, session->Answer(3, L"resp"));
    EXPECT_EQ(1u, si.answered.size());

    // Not an incoming call that rings: denied.
    auto outgoing = MakeOutgoing();
    outgoing->SetState(CSessionState::Ringing);
    EXPECT_EQ(61, outgoing->Answer(0, L""));
    EXPECT_EQ(1u, si.answered.size());

    // Refused by the network: the call keeps ringing.
    si.answers["AnswerCallSession"] = 1;
    auto refused = MakeIncoming();
    EXPECT_EQ(1, refused->Answer(0, L""));
    EXPECT_EQ(CSessionState::IncomingRinging, refused->GetStateId());
    EXPECT_FALSE(refused->IsResendCachedRequestOnAck());
}

TEST_F(CallSessionTest, AnswerWithReplacesStartsANewDialog)
{
    auto session = MakeOutgoing();
    EXPECT_EQ(0, session->Answer(Control::SReplacesRecord{L"cid", L"ft", L"tt"}));
    ASSERT_EQ(1u, si.answered.size());
    EXPECT_EQ(L"cid", si.answered[0].replacesCallId);
    EXPECT_EQ(CSessionState::Starting, session->GetStateId());

    si.answers["AnswerCallSession"] = 1;
    auto refused = MakeOutgoing();
    EXPECT_EQ(1, refused->Answer(Control::SReplacesRecord{L"cid", L"ft", L"tt"}));
    EXPECT_EQ(CSessionState::Inactive, refused->GetStateId());
}

TEST_F(CallSessionTest, DenyAndRedirect)
{
    auto session = MakeIncoming();
    EXPECT_TRUE(session->Deny(486, L"Busy"));
    ASSERT_EQ(1u, si.deniedSessions.size());
    EXPECT_EQ(9, si.deniedSessions[0].sessionId);
    EXPECT_EQ(486, si.deniedSessions[0].statusCode);
    EXPECT_EQ(L"Busy", si.deniedSessions[0].reason);
    si.answers["DenySession"] = 1;
    EXPECT_FALSE(session->Deny(603, L"Decline"));

    EXPECT_EQ(0, session->Redirect(L"sip:vm@example.test"));
    EXPECT_TRUE(si.Called("Redirect"));
    session->SetState(CSessionState::Active);
    si.calls.clear();
    EXPECT_EQ(61, session->Redirect(L"sip:vm@example.test"));
    EXPECT_FALSE(si.Called("Redirect"));
}

TEST_F(CallSessionTest, RedirectAndScreeningLegsTakeTheNewLine)
{
    auto session = MakeOutgoing();
    si.answers["AcceptRedirect"] = 12;
    EXPECT_EQ(12, session->StartToRedirectTarget(9));
    EXPECT_EQ(12, session->GetUALineId());
    si.answers["AcceptCallManagementScreening"] = -1;
    EXPECT_EQ(-1, session->StartToScreenTarget(9));
    EXPECT_EQ(-1, session->GetUALineId());
}

// --- feature indications -------------------------------------------------------------------

TEST_F(CallSessionTest, FeatureIndications)
{
    auto session = MakeOutgoing();
    for (const wchar_t* name : {L"whisper-page", L"mct", L"priority-call", L"one-touch-recording", L"other"})
        session->SetProperty(name, L"on");

    session->ReportFeatureState(L"off");
    EXPECT_EQ((std::vector<std::string>{"FeatureStateUpdate(whisper-page,off)", "FeatureStateUpdate(mct,off)",
                                        "FeatureStateUpdate(one-touch-recording,off)"}),
              observer.events);

    // Only before the call is up.
    observer.events.clear();
    session->SetState(CSessionState::Active);
    session->EndFeatureIndications(1);
    EXPECT_TRUE(observer.events.empty());
    EXPECT_EQ(5u, session->GetProperties().size());

    session->SetState(CSessionState::Starting);
    session->EndFeatureIndications(2);
    EXPECT_EQ((std::vector<std::string>{"FeatureInvocationResult(whisper-page,off,2)",
                                        "FeatureInvocationResult(priority-call,off,2)"}),
              observer.events);
    EXPECT_TRUE(session->GetProperties().empty());
}

} // namespace
