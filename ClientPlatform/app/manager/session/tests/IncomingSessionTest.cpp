// Incoming calls: the refusals of a new INVITE with their SIP answers,
// automatic answering by mode and alert type, local forwarding and its
// failure, the no-answer timer, and the accept and deny requests.
#include "core/base/TextConversion.h"
#include "manager/session/CallSession.h"
#include "manager/session/tests/LoopbackMediaManager.h"
#include "manager/session/tests/SessionManagerFixture.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalSessionEvents.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using Control::CCallSession;

constexpr int32_t kInviteLine = 40;
constexpr int32_t kActiveLine = 11;
constexpr const wchar_t* kIntercomAlert = L"<cid:intercom@corp.test>;qelto-zq-alert-type=intercom";
constexpr const wchar_t* kExternalAlert = L"<cid:external@corp.test>;qelto-zq-alert-type=external";

// The parameters these tests read, at the values the tests start from.
void ResetIncomingConfiguration()
{
    const struct {
        int32_t number;
        const wchar_t* value;
    } values[] = {
        {Config::Param::SipUserAccount, L"sip:alice@corp.test"},
        {Config::Param::SipDomain, L"corp.test"},
        {Config::Param::MaxSessionAppearances, L"3"},
        {Config::Param::AutoAnswerMode, L"0"},
        {Config::Param::LoginMode, L"1"},
        {Config::Param::EnableSRTP, L"0"},
        {Config::Param::MediaEncryptionParameters, L"9"},
        {Config::Param::EnforceSipsUri, L"1"},
        {Config::Param::CallFwdAllActive, L"0"},
        {Config::Param::CallFwdBusyActive, L"0"},
        {Config::Param::CallFwdNoAnsActive, L"0"},
        {Config::Param::CallForwardStatus, L"0"},
        {Config::Param::CallForwardDelay, L"1"},
        {Config::Param::CallForwardAddress, L""},
        {Config::Param::CallFwdAllAddr, L""},
        {Config::Param::CallFwdBusyAddr, L""},
        {Config::Param::CallFwdNoAnsAddr, L""},
        {Config::Param::CallCoverageAddress, L""},
    };
    for (const auto& value : values)
        SetSessionConfigText(value.number, value.value);
}

class IncomingSessionTest : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        SessionManagerFixture::SetUp();
        ResetIncomingConfiguration();
        CLineAppearance own;
        own.id = 1;
        manager->GetLocalCallAppearances().Add(own);
    }
    void TearDown() override
    {
        SessionManagerFixture::TearDown();
        ResetIncomingConfiguration();
    }

    static Msg::CSignalIncomingCallEvent Invite()
    {
        Msg::CSignalIncomingCallEvent invite;
        invite.lineNumber = kInviteLine;
        invite.from = L"bob@corp.test";
        invite.fromDisplayText = L"Bob";
        invite.to = L"alice@corp.test";
        invite.zqLineID = 1;
        return invite;
    }

    CCallSession* Incoming(int32_t line = kInviteLine) const
    {
        for (Control::CCallSessionBase* call : sessions.GetCallSessions())
            if (call->GetUALineId() == line)
                return dynamic_cast<CCallSession*>(call);
        return nullptr;
    }
    // A second INVITE, on its own line and call appearance.
    static Msg::CSignalIncomingCallEvent SecondInvite()
    {
        Msg::CSignalIncomingCallEvent invite = Invite();
        invite.lineNumber = kInviteLine + 1;
        invite.zqLineID = 2;
        return invite;
    }

    // The one final answer the INVITE got, as "status reason".
    std::string OnlyDenial() const
    {
        if (signal.deniedSessions.size() != 1)
            return "denials: " + std::to_string(signal.deniedSessions.size());
        const auto& denied = signal.deniedSessions.front();
        return std::to_string(denied.sessionId) + ": " + std::to_string(denied.statusCode) + " " +
               Utils::WideToUtf8(denied.reason).GetString();
    }
    static std::string Answer(const char* statusAndReason)
    {
        return std::to_string(kInviteLine) + ": " + statusAndReason;
    }
};

// ----- the refusals, one row per check in the order they run -----

struct RefusalCase;

class IncomingRefusalTest : public IncomingSessionTest, public ::testing::WithParamInterface<RefusalCase> {
public:
    Control::CSessionManager& Manager() { return *manager; }
    CFakeSignalInterface& Signal() { return signal; }
    CCallSession* Call(int32_t state, int32_t line, int32_t appearance) { return AddCall(state, line, appearance); }
};

struct RefusalCase {
    const char* name;
    std::function<void(IncomingRefusalTest&, Msg::CSignalIncomingCallEvent&)> arrange;
    const char* answer;
};

// Every row starts from a started manager with an active call on
// appearance 2 and changes the one thing its check looks at.
TEST_P(IncomingRefusalTest, RefusesWithTheExactAnswerAndListsNothing)
{
    Call(CSessionState::Active, kActiveLine, 2);
    Msg::CSignalIncomingCallEvent invite = Invite();
    GetParam().arrange(*this, invite);
    const size_t before = sessions.GetCallSessionCount();
    Deliver(invite);

    EXPECT_EQ(Answer(GetParam().answer), OnlyDenial());
    EXPECT_EQ(before, sessions.GetCallSessionCount());
    EXPECT_TRUE(Posted<Msg::CIncomingSessionEvent>().empty());
    EXPECT_TRUE(Posted<Msg::CSessionCreatedEvent>().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, IncomingRefusalTest,
    ::testing::Values(
        RefusalCase{"NotStarted",
                    [](IncomingRefusalTest& test, Msg::CSignalIncomingCallEvent&) { test.Manager().Stop(false); },
                    "503 Service Unavailable"},
        RefusalCase{"SessionLimit",
                    [](IncomingRefusalTest&, Msg::CSignalIncomingCallEvent&) {
                        SetSessionConfigText(Config::Param::MaxSessionAppearances, L"1");
                    },
                    "486 Busy"},
        RefusalCase{"GroupPageDuringCall",
                    [](IncomingRefusalTest&, Msg::CSignalIncomingCallEvent& invite) {
                        invite.privAutoAnswer = true;
                        invite.historyInfo = L"<sip:page@corp.test>;Reason=Group Page Termination";
                    },
                    "486 Busy"},
        RefusalCase{"UnsecuredOfferOnSecureOnlyPhone",
                    [](IncomingRefusalTest& test, Msg::CSignalIncomingCallEvent&) {
                        SetSessionConfigText(Config::Param::EnableSRTP, L"1");
                        SetSessionConfigText(Config::Param::MediaEncryptionParameters, L"1");
                        test.Signal().answers["GetTransportType"] = 2;
                    },
                    "488 Not Acceptable Here"},
        RefusalCase{"AppearanceInUseWithoutReplaces",
                    [](IncomingRefusalTest&, Msg::CSignalIncomingCallEvent& invite) { invite.zqLineID = 2; },
                    "380 Alternative Service"},
        RefusalCase{"UnknownAppearanceInQeltoEnvironment",
                    [](IncomingRefusalTest& test, Msg::CSignalIncomingCallEvent& invite) {
                        test.Manager().OnFeatureSetDiscovered(true);
                        invite.zqLineID = 7;
                    },
                    "400 Bad Request (Invalid qelto-zq-line)"},
        RefusalCase{"FromOwnAddress",
                    [](IncomingRefusalTest&, Msg::CSignalIncomingCallEvent& invite) {
                        Msg::CURLData contact;
                        contact.url = L"alice@corp.test";
                        invite.contacts.Add(contact);
                    },
                    "403 Decline"},
        RefusalCase{"OfferWithoutUsableMedia",
                    [](IncomingRefusalTest&, Msg::CSignalIncomingCallEvent& invite) {
                        invite.AddConnection(Utils::CAudioConnection());
                    },
                    "488 Not Acceptable Here"},
        RefusalCase{"EmergencyCallOnReplacedAppearance",
                    [](IncomingRefusalTest& test, Msg::CSignalIncomingCallEvent& invite) {
                        test.Manager().OnFeatureSetDiscovered(true);
                        test.Call(CSessionState::Active, 12, 1)->SetEmergencyCall(true);
                        invite.replacesLineID = 12;
                    },
                    "380 Alternative Service"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(IncomingSessionTest, CallOverTheLimitIsAnnouncedAsMissedUnlessForwardingTakesIt)
{
    SetSessionConfigText(Config::Param::MaxSessionAppearances, L"1");
    AddCall(CSessionState::Active, kActiveLine, 2);
    Deliver(Invite());

    const auto rejected = Posted<Msg::CSessionRejectedEvent>();
    ASSERT_EQ(1u, rejected.size());
    EXPECT_EQ(Utils::CStringW(L"486 Busy call Rejected"), rejected[0]->subject);
    EXPECT_TRUE(rejected[0]->missedCallEntry);
    EXPECT_EQ(Utils::CStringW(L"bob@corp.test"), rejected[0]->remoteAddress);

    // With unconditional and busy forwarding on, the call is forwarded instead.
    signal.deniedSessions.clear();
    SetSessionConfigText(Config::Param::CallFwdAllActive, L"1");
    SetSessionConfigText(Config::Param::CallFwdBusyActive, L"1");
    SetSessionConfigText(Config::Param::CallForwardStatus, L"3");
    SetSessionConfigText(Config::Param::CallFwdAllAddr, L"carol");
    Deliver(Invite());
    EXPECT_TRUE(signal.deniedSessions.empty());
    EXPECT_TRUE(signal.Called("Redirect"));
    EXPECT_EQ(1u, Posted<Msg::CRedirectCreatedEvent>().size());
    EXPECT_EQ(1u, sessions.GetCallSessionCount());
}

// ----- automatic answering -----

struct AutoAnswerCase {
    const wchar_t* mode;
    const wchar_t* alertInfo; // none when null
    bool eventAutoAnswer;
    bool answered;
};

class IncomingAutoAnswerTest : public IncomingSessionTest, public ::testing::WithParamInterface<AutoAnswerCase> {};

TEST_P(IncomingAutoAnswerTest, AnswersByModeAndAlertType)
{
    const AutoAnswerCase& c = GetParam();
    SetSessionConfigText(Config::Param::AutoAnswerMode, c.mode);
    Msg::CSignalIncomingCallEvent invite = Invite();
    if (c.alertInfo)
        invite.alertInfoParams.Add(c.alertInfo);
    invite.autoAnswer = c.eventAutoAnswer;
    Deliver(invite);

    CCallSession* call = Incoming();
    ASSERT_NE(nullptr, call);
    EXPECT_EQ(c.answered, signal.Called("AnswerCallSession"));
    EXPECT_EQ(c.answered ? CSessionState::Active : CSessionState::IncomingRinging, call->GetStateId());
    EXPECT_EQ(c.answered, !Posted<Msg::CSessionCreatedEvent>().empty());
    EXPECT_EQ(!c.answered, !Posted<Msg::CIncomingSessionEvent>().empty());
    EXPECT_TRUE(signal.deniedSessions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    ModeByAlert, IncomingAutoAnswerTest,
    ::testing::Values(AutoAnswerCase{L"0", nullptr, false, false}, AutoAnswerCase{L"0", kIntercomAlert, false, false},
                      AutoAnswerCase{L"0", nullptr, true, true}, AutoAnswerCase{L"1", kIntercomAlert, false, true},
                      AutoAnswerCase{L"1", kExternalAlert, false, false},
                      AutoAnswerCase{L"2", kIntercomAlert, false, false}, AutoAnswerCase{L"2", nullptr, false, false},
                      AutoAnswerCase{L"3", kExternalAlert, false, true}, AutoAnswerCase{L"3", nullptr, false, true},
                      AutoAnswerCase{L"3", kIntercomAlert, false, false}));

// The video line of an offer with video is prepared in this side's
// direction: send and receive, or receive only (forced) for a group page.
TEST_F(IncomingSessionTest, VideoLineOfAnIncomingCallTakesTheCallsDirection)
{
    struct SRow {
        const char* name;
        bool groupPage;
        int32_t tx;
        int32_t rx;
    } const rows[] = {
        {"a call", false, Utils::MEDIA_STATE_ACTIVE, Utils::MEDIA_STATE_ACTIVE},
        {"a group page", true, Utils::MEDIA_STATE_MUTED, Utils::MEDIA_STATE_ACTIVE},
    };
    // A media manager that agrees on the audio formats of the offer.
    CLoopbackMediaManager loopbackMedia;
    extendPorts = [&loopbackMedia](Control::CSessionManagerPorts& ports) { ports.media = &loopbackMedia; };
    BuildManager();
    ASSERT_TRUE(InitializeManager());
    manager->Start(false);
    CLineAppearance own;
    own.id = 1;
    manager->GetLocalCallAppearances().Add(own);

    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Msg::CSignalIncomingCallEvent invite = Invite();
        if (row.groupPage) {
            invite.privAutoAnswer = true;
            invite.historyInfo = L"<sip:page@corp.test;Reason=Group Page Termination;cause=Page>";
        }
        Utils::CAudioConnection audio;
        audio.remoteAddress = Utils::CHostAddress(L"127.0.0.2", 40000);
        audio.SetRemoteMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, true);
        const Utils::CAudioFormat pcmu(0, 4, 8000, 20, 160, 1);
        audio.txCapabilities.AddFormat(&pcmu);
        Utils::CVideoConnection video;
        video.remoteAddress = Utils::CHostAddress(L"127.0.0.2", 40002);
        video.SetRemoteMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, true);
        invite.AddConnection(audio);
        invite.AddConnection(video);
        Deliver(invite);

        CCallSession* call = Incoming();
        ASSERT_NE(call, nullptr) << OnlyDenial();
        const Utils::CBaseMediaConnection* ownVideo = call->GetVideoConnection();
        ASSERT_NE(ownVideo, nullptr);
        EXPECT_EQ(row.tx, ownVideo->state.txState);
        EXPECT_EQ(row.rx, ownVideo->state.rxState);
        manager->SessionRemoved(call);
    }
    manager.reset();
}

TEST_F(IncomingSessionTest, CallWithoutAppearanceLeavesOtherCallsWithoutOneAlone)
{
    manager->GetLocalCallAppearances().DeleteAll();
    const int32_t other = AddCall(CSessionState::Active, kActiveLine, -1)->GetSessionId();
    Msg::CSignalIncomingCallEvent invite = Invite();
    invite.zqLineID = -1;
    Deliver(invite);

    EXPECT_NE(nullptr, sessions.FindCallSession(other));
    ASSERT_NE(nullptr, Incoming());
    EXPECT_EQ(CSessionState::IncomingRinging, Incoming()->GetStateId());
}

// ----- INVITEs that would be left unanswered -----

TEST_F(IncomingSessionTest, FailedLocalForwardingRefusesTheInviteAsTemporarilyUnavailable)
{
    SetSessionConfigText(Config::Param::CallFwdAllActive, L"1");
    SetSessionConfigText(Config::Param::CallForwardStatus, L"1");
    SetSessionConfigText(Config::Param::CallFwdAllAddr, L"carol");
    signal.answers["Redirect"] = 1;
    Deliver(Invite());

    EXPECT_EQ(Answer("480 Temporarily Unavailable"), OnlyDenial());
    EXPECT_EQ(nullptr, Incoming());
    EXPECT_TRUE(Posted<Msg::CRedirectCreatedEvent>().empty());
    EXPECT_TRUE(Posted<Msg::CIncomingSessionEvent>().empty());
}

TEST_F(IncomingSessionTest, AutoAnswerThatFailsBeforeAnsweringRefusesTheInviteAsBusy)
{
    // The call replaces a UA line that no call holds any more, so the answer
    // stops before it reaches the network.
    SetSessionConfigText(Config::Param::AutoAnswerMode, L"3");
    Msg::CSignalIncomingCallEvent invite = Invite();
    invite.zqLineID = -1;
    invite.replacesLineID = 42;
    Deliver(invite);

    EXPECT_EQ(Answer("486 Busy"), OnlyDenial());
    EXPECT_FALSE(signal.Called("AnswerCallSession"));
    EXPECT_EQ(nullptr, Incoming());
    EXPECT_TRUE(Posted<Msg::CSessionCreatedEvent>().empty());
}

TEST_F(IncomingSessionTest, AutoAnswerRefusedByTheNetworkEndsTheInviteOnce)
{
    SetSessionConfigText(Config::Param::AutoAnswerMode, L"3");
    signal.answers["AnswerCallSession"] = 1;
    Deliver(Invite());

    EXPECT_EQ(Answer("487 Request Terminated"), OnlyDenial());
    EXPECT_EQ(nullptr, Incoming());
    EXPECT_TRUE(Posted<Msg::CSessionCreatedEvent>().empty());
}

// ----- the no-answer timer -----

TEST_F(IncomingSessionTest, NoAnswerForwardingFiresAfterTheDelayOnlyWithATarget)
{
    SetSessionConfigText(Config::Param::CallFwdNoAnsActive, L"1");
    SetSessionConfigText(Config::Param::CallForwardStatus, L"4");
    SetSessionConfigText(Config::Param::CallCoverageAddress, L"coverage");
    Deliver(Invite());
    ASSERT_NE(nullptr, Incoming());

    // Without a forwarding target the timer runs out without effect, even
    // with a coverage address.
    Step(13);
    EXPECT_FALSE(signal.Called("Redirect"));
    EXPECT_NE(nullptr, Incoming());

    SetSessionConfigText(Config::Param::CallFwdNoAnsAddr, L"carol");
    Deliver(SecondInvite());
    ASSERT_NE(nullptr, Incoming(kInviteLine + 1));
    Step(11); // 1200 ms for a delay of one ring
    EXPECT_FALSE(signal.Called("Redirect"));
    Step(1);
    EXPECT_TRUE(signal.Called("Redirect"));
    EXPECT_EQ(nullptr, Incoming(kInviteLine + 1));
    for (const auto& denied : signal.deniedSessions)
        EXPECT_NE(denied.sessionId, kInviteLine + 1) << "the redirection was its final answer";
    EXPECT_FALSE(Posted<Msg::CSessionEndedEvent>().empty());
}

// ----- accept and deny requests -----

TEST_F(IncomingSessionTest, AcceptAnswersTheRingingCallAndReportsItEstablished)
{
    Deliver(Invite());
    CCallSession* call = Incoming();
    ASSERT_NE(nullptr, call);
    auto accept = Request<Msg::CAcceptSessionRequest>();
    accept.connectionId = call->GetSessionId();
    accept.remoteOffHook = true;
    Deliver(accept);

    const auto responses = Posted<Msg::CAcceptSessionResponse>();
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(0u, responses[0]->statusCode);
    EXPECT_EQ(CSessionState::Active, call->GetStateId());
    const auto established = Posted<Msg::CEstablishedEvent>();
    ASSERT_FALSE(established.empty());
    EXPECT_TRUE(established.back()->remoteOffHook.Get());
    EXPECT_EQ(1u, Posted<Msg::CCallStateActiveEvent>().size());

    // Without a usable audio device the answer is refused.
    media.audio->available = false;
    Deliver(SecondInvite());
    ASSERT_NE(nullptr, Incoming(kInviteLine + 1));
    accept.connectionId = Incoming(kInviteLine + 1)->GetSessionId();
    Deliver(accept);
    EXPECT_EQ(515u, Posted<Msg::CAcceptSessionResponse>().back()->statusCode);
}

TEST_F(IncomingSessionTest, DenyRejectsWithTheExactStatusAndIgnoreOnlyQuietsTheCall)
{
    Deliver(Invite());
    CCallSession* call = Incoming();
    ASSERT_NE(nullptr, call);
    auto deny = Request<Msg::CDenySessionRequest>();
    deny.connectionId = call->GetSessionId();
    deny.denialCode = 1;
    deny.reason = L"not now";
    Deliver(deny);
    EXPECT_EQ(Answer("403 Authorization Denied"), OnlyDenial());
    EXPECT_EQ(0u, Posted<Msg::CDenySessionResponse>().back()->statusCode);

    deny.connectionId = 999;
    Deliver(deny);
    EXPECT_EQ(23u, Posted<Msg::CDenySessionResponse>().back()->statusCode);

    // An ignore of an id that is nothing still answers and posts.
    deny.denialCode = 0;
    Deliver(deny);
    EXPECT_EQ(0u, Posted<Msg::CDenySessionResponse>().back()->statusCode);
    const auto denied = Posted<Msg::CSessionDeniedEvent>();
    ASSERT_EQ(1u, denied.size());
    EXPECT_EQ(999, denied[0]->connectionId);
    EXPECT_EQ(1u, signal.deniedSessions.size());
}

TEST_F(IncomingSessionTest, AcceptOfABridgedCallTakesItOverOnceWithReplaces)
{
    CFakeRemoteSession& ringing = remoteSessions.AddRemote(500);
    ringing.dialog.callId = L"call-1";
    ringing.dialog.localTag = L"local";
    ringing.dialog.remoteTag = L"remote";
    ringing.dialog.localIdentity = L"boss";
    ringing.dialog.localLine = 4;
    ringing.dialog.remoteIdentity = L"carol@corp.test";
    ringing.dialog.remoteTarget = L"sip:carol@10.0.0.9";
    ringing.ringState = CSessionState::IncomingRinging;
    ringing.ringing = true;
    CFakeRemoteSession& broken = remoteSessions.AddRemote(501);
    broken.dialog.remoteIdentity = L"dave@corp.test";

    auto accept = Request<Msg::CAcceptSessionRequest>();
    accept.connectionId = 501;
    Deliver(accept);
    accept.connectionId = 500;
    Deliver(accept);
    Deliver(accept);

    const auto responses = Posted<Msg::CAcceptSessionResponse>();
    ASSERT_EQ(3u, responses.size());
    EXPECT_EQ(22u, responses[0]->statusCode); // no remote target
    EXPECT_EQ(0u, responses[1]->statusCode);
    EXPECT_EQ(0u, responses[2]->statusCode); // already answered: nothing new
    EXPECT_EQ(1, static_cast<int>(std::count(signal.calls.begin(), signal.calls.end(), "AnswerCallSession")));
    CCallSession* call = dynamic_cast<CCallSession*>(sessions.FindCallSession(500));
    ASSERT_NE(nullptr, call);
    EXPECT_EQ(4, call->GetLineAppearanceId());
    EXPECT_EQ(Utils::CStringW(L"boss@corp.test"), call->GetLineAppearanceOwner());
    EXPECT_EQ(std::vector<int32_t>{501}, remoteSessions.removed);
    EXPECT_EQ(0, ringing.ringState); // the bridged ringing stopped

    // An answer the network refused keeps neither the bridged session nor a call.
    CFakeRemoteSession& refused = remoteSessions.AddRemote(502);
    refused.dialog = ringing.dialog;
    refused.dialog.callId = L"call-2";
    signal.answers["AnswerCallSession"] = 1;
    accept.connectionId = 502;
    Deliver(accept);
    const auto refusal = Posted<Msg::CAcceptSessionResponse>();
    ASSERT_EQ(4u, refusal.size());
    EXPECT_EQ(22u, refusal[3]->statusCode);
    EXPECT_EQ((std::vector<int32_t>{501, 502}), remoteSessions.removed);
    EXPECT_EQ(nullptr, sessions.FindCallSession(502));
}

// Ignoring a bridged call stops its alert once: ringing again later stops
// only the alert that plays then, never the id given up before.
TEST_F(IncomingSessionTest, IgnoredBridgedCallStopsItsAlertOnce)
{
    CFakeRemoteSession& bridged = remoteSessions.AddRemote(500);
    bridged.ringing = true;
    bridged.toneId = 7;
    auto ignore = Request<Msg::CDenySessionRequest>();
    ignore.connectionId = 500;
    ignore.denialCode = 0;
    Deliver(ignore);
    EXPECT_EQ(std::vector<int32_t>{7}, media.stoppedTones);
    EXPECT_EQ(0, bridged.toneId);

    EXPECT_TRUE(manager->StartRinging());
    EXPECT_EQ(std::vector<int32_t>{7}, media.stoppedTones);
    const int32_t alert = bridged.toneId;
    EXPECT_GT(alert, 0);
    EXPECT_TRUE(manager->StartRinging());
    EXPECT_EQ((std::vector<int32_t>{7, alert}), media.stoppedTones);
}

TEST_F(IncomingSessionTest, AddressWithoutHostTakesTheOwnHost)
{
    EXPECT_EQ(Utils::CStringW(L"bob@corp.test"), manager->QualifyWithOwnHost(L"bob"));
    EXPECT_EQ(Utils::CStringW(L"bob@other.test"), manager->QualifyWithOwnHost(L"bob@other.test"));
    EXPECT_EQ(Utils::CStringW(L""), manager->QualifyWithOwnHost(L""));
}

// ----- the fast-response time-out -----

TEST_F(IncomingSessionTest, FastResponseTimeOutKeepsStableCallsAndEndsTheRest)
{
    CCallSession* holding = AddCall(CSessionState::Holding, 21, 2);
    CCallSession* unholding = AddCall(CSessionState::Unholding, 22, 3);
    CCallSession* held = AddCall(CSessionState::Held, 23, 4);
    const int32_t ringingId = AddCall(CSessionState::Ringing, 24, 5)->GetSessionId();
    CFakeConferenceSession* holdingConference = AddConference(7, CSessionState::Holding, 31);
    AddConference(8, CSessionState::ConfSessionSetup, 32);
    Deliver(Msg::CSignalFastResponseEvent());

    EXPECT_TRUE(manager->IsNetworkErrorDetected());
    EXPECT_EQ(CSessionState::Active, holding->GetStateId());
    EXPECT_EQ(CSessionState::Held, unholding->GetStateId());
    EXPECT_EQ(CSessionState::Held, held->GetStateId());
    EXPECT_EQ(nullptr, sessions.FindCallSession(ringingId));
    EXPECT_EQ(CSessionState::Active, holdingConference->state);
    EXPECT_EQ(nullptr, sessions.FindConferenceSession(8));
    EXPECT_TRUE(std::find(journal->begin(), journal->end(), "features.EnableAlerting(0)") != journal->end());
}

TEST_F(IncomingSessionTest, RingingStopsWhileRegistrationIsInactiveAndResumesUnlessACallIsBusy)
{
    Deliver(Invite());
    CCallSession* call = Incoming();
    ASSERT_NE(nullptr, call);
    const size_t alerts = media.tones.size();

    Msg::CRegistrationStateChangeEvent registration;
    registration.state = 1;
    Deliver(registration);
    EXPECT_FALSE(media.stoppedTones.empty());
    EXPECT_FALSE(manager->StartRinging());

    registration.state = 0;
    Deliver(registration);
    EXPECT_GT(media.tones.size(), alerts); // alerting again

    // An active call keeps a ringing call quiet.
    AddCall(CSessionState::Active, kActiveLine, 2);
    EXPECT_FALSE(manager->StartRinging());
}

} // namespace
