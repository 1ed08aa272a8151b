// The remote session manager against a started session manager on fakes:
// the dialog subscription and the dialog notifications turned into remote
// sessions and their events.
#include "testing/LogCapture.h"
#include "manager/session/RemoteSessionManager.h"
#include "manager/session/tests/SessionManagerFixture.h"
#include "message/CallEventMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

namespace {

namespace RP = Config::Param;
using Control::CRemoteSession;
using Control::CRemoteSessionManager;

constexpr const wchar_t* kOwn = L"2001@corp.test";
constexpr const wchar_t* kPrincipal = L"3003@corp.test";
constexpr int32_t kBridgedLine = 1; // the principal's line 1, at location 4 here
constexpr int32_t kBridgedLocation = 4;

struct SDialogText {
    const wchar_t* id;
    const wchar_t* state;
    const wchar_t* direction = L"recipient";
    int32_t line = kBridgedLine;
    const wchar_t* localIdentity = kPrincipal;
    const wchar_t* hold = nullptr;
    const wchar_t* remoteTarget = L"sip:5005@10.0.0.9";
    const wchar_t* alert = L"external";
};

Utils::CStringW DialogBody(const wchar_t* entity, std::initializer_list<SDialogText> dialogs)
{
    Utils::CStringW body;
    body.Format(L"<dialog-info state=\"full\" entity=\"sip:%ls\">", entity);
    for (const SDialogText& d : dialogs) {
        Utils::CStringW dialog;
        dialog.Format(L"<dialog id=\"%ls\" call-id=\"call-%ls\" local-tag=\"lt\" remote-tag=\"rt\" direction=\"%ls\">"
                      L"<state>%ls</state>",
                      d.id, d.id, d.direction, d.state);
        if (d.hold)
            dialog += Utils::CStringW(L"<qz:hold-state>") + d.hold + L"</qz:hold-state>";
        dialog += Utils::CStringW(L"<qz:alert-info>") + d.alert + L"</qz:alert-info>";
        Utils::CStringW parties;
        parties.Format(L"<local><identity>sip:%ls</identity><target uri=\"sip:%ls\">"
                       L"<param pname=\"+qelto-zq-line\" pval=\"%d\"/></target></local>"
                       L"<remote><identity display=\"Carol\">sip:5005@corp.test</identity>"
                       L"<target uri=\"%ls\"/></remote></dialog>",
                       d.localIdentity, d.localIdentity, d.line, d.remoteTarget);
        body += dialog + parties;
    }
    return body + L"</dialog-info>";
}

CLineAppearance Appearance(int32_t id, const wchar_t* owner, const wchar_t* label, int32_t location)
{
    CLineAppearance appearance;
    appearance.id = id;
    appearance.owner.Set(owner);
    appearance.label.Set(label);
    appearance.location.Set(location);
    return appearance;
}

class RemoteSessionTest : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        PrepareSessionConfiguration();
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        for (int32_t number : {RP::SipUserAccount, RP::LongFormUserId, RP::ShortFormUserId, RP::SipDomain})
            m_savedConfig.emplace_back(number, config.GetStringValue(number, L""));
        SetSessionConfigText(RP::SipUserAccount, kOwn);
        SetSessionConfigText(RP::LongFormUserId, L"");
        SetSessionConfigText(RP::ShortFormUserId, L"2001");
        SetSessionConfigText(RP::SipDomain, L"corp.test");
        SessionManagerFixture::SetUp();

        manager->GetLocalCallAppearances().Add(Appearance(1, kOwn, L"2001", 1));
        manager->GetBridgedCallAppearances().Add(Appearance(kBridgedLine, kPrincipal, L"3003", kBridgedLocation));
        remote = std::make_unique<CRemoteSessionManager>(kManagerId);
        ASSERT_TRUE(remote->Initialize(manager.get(), &signal, &sessions, &preserved, timers.ListenerId(), &features));
        remote->StartSubscription();
        TakeAll();
    }
    void TearDown() override
    {
        remote.reset();
        SessionManagerFixture::TearDown();
        for (const auto& saved : m_savedConfig)
            SetSessionConfigText(saved.first, saved.second.GetString());
    }

    // The capabilities update that names the principal's bridged line.
    void AnnounceBridgedAppearances(bool bridgedKnown, const wchar_t* principal = kPrincipal,
                                    const wchar_t* label = L"3003")
    {
        Msg::CCapabilitiesUpdatedEvent capabilities;
        capabilities.lineAppearance.Add(Appearance(1, kOwn, L"2001", 1));
        capabilities.lineAppearance.Add(Appearance(kBridgedLine, principal, label, kBridgedLocation));
        capabilities.BridgeApprAvailable = bridgedKnown;
        EXPECT_TRUE(remote->OnMessageReceived(capabilities));
    }
    bool Notify(const Utils::CStringW& body, const wchar_t* state = L"active")
    {
        Msg::CSignalDialogStateNotificationEvent notification;
        notification.state = state;
        notification.bodies.Add(body);
        return remote->OnNotificationFilter(notification);
    }
    void SetRingers(int32_t ringMode, int32_t buttonNumber)
    {
        Msg::CRingerOnOffListUpdatedEvent ringers;
        CRingerOnOffData entry;
        entry.address = L"3003";
        entry.buttonNumber = buttonNumber;
        entry.ringMode = ringMode;
        ringers.ringerOnOffList.Add(entry);
        EXPECT_TRUE(remote->OnMessageReceived(ringers));
    }
    bool Respond(int32_t code, int32_t minExpires = -1)
    {
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = 0; // the fake signal interface keeps line 0
        response.responseCode = code;
        response.minExpires = minExpires;
        return remote->OnSubscriptionResponseFilter(response);
    }
    // The type ids of the call events posted since the last call.
    std::vector<int> CallEvents()
    {
        std::vector<int> types;
        for (const Msg::MessagePtr& message : TakeAll())
            if (message->category == Msg::MSG_CATEGORY_CALL)
                types.push_back(message->typeId);
        return types;
    }
    std::vector<int32_t> ActivityStates()
    {
        std::vector<int32_t> states;
        for (const auto& event : Posted<Msg::CSubscriptionActivityEvent>())
            states.push_back(event->state);
        TakeAll();
        return states;
    }
    CRemoteSession* OnBridgedLine()
    {
        return static_cast<CRemoteSession*>(remote->GetSessionFromLineInfo(kBridgedLine, kPrincipal));
    }

    Control::CPreservedSessionList preserved;
    std::unique_ptr<CRemoteSessionManager> remote;

private:
    std::vector<std::pair<int32_t, Utils::CStringW>> m_savedConfig;
};

constexpr int kIncoming = 53;
constexpr int kCreated = 56;
constexpr int kUpdated = 58;
constexpr int kEstablished = 49;
constexpr int kEnded = 69;
constexpr int kHeld = 77;
constexpr int kUnheld = 80;

TEST_F(RemoteSessionTest, SubscriptionLifecycleReportsItsActivity)
{
    EXPECT_TRUE(signal.Called("StartSubscription"));
    EXPECT_TRUE(remote->GetSubscribeTimer().IsStarted());
    EXPECT_EQ(35, remote->GetSubscribeTimer().GetTimerId());

    EXPECT_TRUE(Respond(200));
    EXPECT_FALSE(remote->GetSubscribeTimer().IsStarted());
    EXPECT_EQ(std::vector<int32_t>{0}, ActivityStates());

    // 423: the server's minimum is asked for at once.
    signal.calls.clear();
    EXPECT_TRUE(Respond(423, 7200));
    EXPECT_EQ(7200, remote->GetSubscriptionDuration());
    EXPECT_TRUE(signal.Called("StartSubscription"));

    // A failed unsubscribe reports state 3 and ends the subscription here.
    signal.answers["StartUnsubscription"] = 64;
    remote->EndSubscription();
    EXPECT_EQ(std::vector<int32_t>{3}, ActivityStates());
    EXPECT_EQ(0, remote->GetOutboundSubscriptionCount());
    EXPECT_EQ(Control::CSubscriptionMgr::eRS_UNREGISTERING, remote->GetRegistrationState());
}

TEST_F(RemoteSessionTest, A423WithoutMinimumAsksForTheDoubledSetting)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const int32_t saved = config.GetIntValue(RP::OutboundSubscriptionRequestDuration, 86400);
    config.SetIntParameter(RP::OutboundSubscriptionRequestDuration, 3600);
    EXPECT_TRUE(Respond(423));
    EXPECT_EQ(7200, remote->GetSubscriptionDuration());
    config.SetIntParameter(RP::OutboundSubscriptionRequestDuration, saved);
}

TEST_F(RemoteSessionTest, RefusedSubscribeAndErrorResponsesEndTheSubscription)
{
    EXPECT_TRUE(Respond(403));
    EXPECT_EQ(std::vector<int32_t>{2}, ActivityStates());
    EXPECT_EQ(0, remote->GetOutboundSubscriptionCount());
    EXPECT_EQ(Control::CSubscriptionMgr::eRS_UNREGISTERED, remote->GetRegistrationState());

    // No notification is taken while unsubscribed.
    AnnounceBridgedAppearances(true);
    EXPECT_FALSE(Notify(DialogBody(kPrincipal, {{L"d1", L"trying"}})));
    EXPECT_EQ(0u, remote->GetRemoteSessionCount());

    signal.answers["StartSubscription"] = 1;
    remote->StartSubscription();
    EXPECT_EQ(std::vector<int32_t>{2}, ActivityStates());
    EXPECT_FALSE(remote->GetSubscribeTimer().IsStarted());
}

TEST_F(RemoteSessionTest, RemoteTargetWithoutHostIsAnonymous)
{
    AnnounceBridgedAppearances(true);
    const struct {
        const wchar_t* target;
        const wchar_t* shown;
    } cases[] = {
        {L"sip:1234", L"sip:anonymous@1234"},
        {L"1234", L"sip:anonymous@1234"},
        {L"sip:1234@10.0.0.9", L"sip:1234@10.0.0.9"},
    };
    int32_t line = 10;
    for (const auto& row : cases) {
        SDialogText dialog{L"x", L"trying"};
        dialog.line = ++line;
        dialog.remoteTarget = row.target;
        ASSERT_TRUE(Notify(DialogBody(kPrincipal, {dialog})));
        Control::IRemoteSession* made = remote->GetSessionFromLineInfo(line, kPrincipal);
        ASSERT_NE(nullptr, made) << row.target;
        EXPECT_EQ(Utils::CStringW(row.shown), made->GetDialog().remoteTarget);
    }
}

TEST_F(RemoteSessionTest, RingModeOfTheBridgedAppearance)
{
    AnnounceBridgedAppearances(true);
    EXPECT_EQ(1, remote->GetRingMode(L"3003", kBridgedLine)); // no ringer list: on
    SetRingers(3, kBridgedLocation);
    EXPECT_EQ(3, remote->GetRingMode(L"3003", kBridgedLine));
    EXPECT_EQ(1, remote->GetRingMode(L"3003", -1));
    EXPECT_EQ(0, remote->GetRingMode(L"3003", 2)); // no appearance: location -1, no entry

    // Abbreviated: the session's own ring mode (external 1) and one ring.
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {{L"d1", L"early"}})));
    auto incoming = Posted<Msg::CIncomingSessionEvent>();
    ASSERT_EQ(1u, incoming.size());
    EXPECT_EQ(1, incoming[0]->ringMode.Get());
    EXPECT_EQ(1, incoming[0]->numberOfRings.Get());
    EXPECT_FALSE(incoming[0]->ringDelay.IsSet());
    EXPECT_EQ(Utils::CStringW(L"incoming bridged call"), incoming[0]->subject);
    EXPECT_TRUE(incoming[0]->remoteSession);
    EXPECT_EQ(Utils::CStringW(L"5005@corp.test"), incoming[0]->remoteAddress);
    ASSERT_TRUE(incoming[0]->lineAppearance.IsSet());
    EXPECT_EQ(5, incoming[0]->lineAppearance.Get().state);
    EXPECT_EQ(2u, incoming[0]->lineAppearance.Get().midCallOptions.GetCount());
    TakeAll();

    // A ringer list without a matching entry: off, sent as ring mode 8.
    SetRingers(4, 9);
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {{L"d2", L"early", L"recipient", 7}})));
    incoming = Posted<Msg::CIncomingSessionEvent>();
    ASSERT_EQ(1u, incoming.size());
    EXPECT_EQ(8, incoming[0]->ringMode.Get());
    EXPECT_FALSE(incoming[0]->lineAppearance.IsSet()); // line 7 is not known here
}

TEST_F(RemoteSessionTest, EarlyThenConfirmedThenHoldChanges)
{
    AnnounceBridgedAppearances(true);
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {{L"d1", L"early"}})));
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {{L"d1", L"early"}})));
    EXPECT_EQ(std::vector<int>{kIncoming}, CallEvents());
    ASSERT_EQ(1u, remote->GetRemoteSessionCount());
    CRemoteSession* session = OnBridgedLine();
    ASSERT_NE(nullptr, session);
    EXPECT_EQ(session, remote->GetFirstRingingRemoteSession());
    session->SetToneId(7);

    SDialogText answered{L"d1", L"confirmed"};
    answered.hold = L"not-held";
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {answered})));
    const auto established = Posted<Msg::CEstablishedEvent>();
    EXPECT_EQ((std::vector<int>{kEstablished, kUpdated, kUnheld}), CallEvents());
    ASSERT_EQ(1u, established.size());
    ASSERT_TRUE(established[0]->lineAppearance.IsSet());
    EXPECT_EQ(2, established[0]->lineAppearance.Get().state);                    // bridgeOnCall
    EXPECT_EQ(4, *established[0]->lineAppearance.Get().midCallOptions.GetAt(0)); // bridgeJoin
    EXPECT_EQ(CSessionState::Active, session->GetRingState());
    EXPECT_EQ(0, session->GetToneId());
    EXPECT_EQ(nullptr, remote->GetFirstRingingRemoteSession());

    answered.hold = L"held";
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {answered})));
    answered.hold = L"not-held";
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {answered})));
    answered.hold = nullptr;
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {answered})));
    EXPECT_EQ((std::vector<int>{kHeld, kUnheld, kUpdated}), CallEvents());
}

TEST_F(RemoteSessionTest, EarlyBackToTryingEndsTheRingingSessionAsMissed)
{
    AnnounceBridgedAppearances(true);
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {{L"d1", L"early"}})));
    const int32_t first = OnBridgedLine()->GetSessionId();
    OnBridgedLine()->SetToneId(5);
    TakeAll();

    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {{L"d1", L"trying", L"initiator"}})));
    const auto ended = Posted<Msg::CSessionEndedEvent>();
    const auto created = Posted<Msg::CSessionCreatedEvent>();
    EXPECT_EQ((std::vector<int>{kEnded, kCreated}), CallEvents());
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(first, ended[0]->connectionId);
    EXPECT_TRUE(ended[0]->missed);
    EXPECT_EQ(5, ended[0]->toneId.Get());
    ASSERT_EQ(1u, created.size());
    EXPECT_NE(first, created[0]->connectionId);
    EXPECT_EQ(Utils::CStringW(L"session created by principal on bridged line appearance"), created[0]->subject);
    EXPECT_EQ(1, created[0]->lineAppearance.Get().state); // bridgeConnecting
    EXPECT_EQ(nullptr, remote->FindRemoteSession(first));
    EXPECT_EQ(1u, remote->GetRemoteSessionCount());
}

TEST_F(RemoteSessionTest, TerminatedDialogEndsItsSessionOnly)
{
    AnnounceBridgedAppearances(true);
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {{L"d1", L"confirmed"}, {L"d9", L"terminated", L"recipient", 3}})));
    const auto created = Posted<Msg::CSessionCreatedEvent>();
    EXPECT_EQ(std::vector<int>{kCreated}, CallEvents()); // unknown terminated dialog: nothing
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(Utils::CStringW(L"session answered by bridged user"), created[0]->subject);
    EXPECT_FALSE(created[0]->outgoing);

    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {{L"d1", L"terminated"}})));
    const auto ended = Posted<Msg::CSessionEndedEvent>();
    EXPECT_EQ(std::vector<int>{kEnded}, CallEvents());
    ASSERT_EQ(1u, ended.size());
    EXPECT_TRUE(ended[0]->missed); // the stored dialog was incoming
    EXPECT_FALSE(ended[0]->toneId.IsSet());
    EXPECT_EQ(0, ended[0]->lineAppearance.Get().state);
    EXPECT_EQ(0u, remote->GetRemoteSessionCount());
}

TEST_F(RemoteSessionTest, UnknownOrInvalidDialogsAreDroppedWithoutEvents)
{
    AnnounceBridgedAppearances(true);
    EXPECT_TRUE(Notify(L"<dialog-info")); // does not read
    EXPECT_TRUE(Notify(DialogBody(kPrincipal, {{L"d1", L"proceeding"}})));
    EXPECT_TRUE(Notify(DialogBody(L"9999@corp.test", {{L"d2", L"early"}}))); // not an owner
    EXPECT_TRUE(CallEvents().empty());
    EXPECT_EQ(0u, remote->GetRemoteSessionCount());
    EXPECT_EQ(0u, remote->GetPendingDialogEventCount());
}

TEST_F(RemoteSessionTest, BodyWithAnAgentPasswordIsNotLogged)
{
    AnnounceBridgedAppearances(true);
    LogCapture log;
    SDialogText dialog{L"d1", L"trying"};
    dialog.remoteTarget = L"sip:5005@10.0.0.9;qelto-zq-agent-password=Agent-Pw-Wren";
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {dialog})));
    EXPECT_EQ(1u, remote->GetRemoteSessionCount());
    EXPECT_EQ(std::string::npos, log.Text().find("Agent-Pw-Wren"));
}

TEST_F(RemoteSessionTest, NotificationsAboutUnknownEntitiesWaitForTheirAppearances)
{
    ASSERT_TRUE(Notify(DialogBody(L"4004@corp.test", {{L"d1", L"early", L"recipient", 2, L"4004@corp.test"}})));
    EXPECT_EQ(1u, remote->GetPendingDialogEventCount());
    EXPECT_TRUE(CallEvents().empty());

    // Appearances of another principal leave it waiting.
    AnnounceBridgedAppearances(false);
    remote->ReprocessPendingDialogEvents();
    EXPECT_EQ(1u, remote->GetPendingDialogEventCount());

    AnnounceBridgedAppearances(false, L"4004@corp.test", L"4004");
    remote->ReprocessPendingDialogEvents();
    EXPECT_EQ(0u, remote->GetPendingDialogEventCount());
    EXPECT_EQ(std::vector<int>{kIncoming}, CallEvents());
    EXPECT_NE(nullptr, remote->GetSessionFromLineInfo(2, L"4004@corp.test"));

    // Once the appearances are known, strangers are dropped.
    AnnounceBridgedAppearances(true);
    ASSERT_TRUE(Notify(DialogBody(L"5555@corp.test", {{L"d2", L"early"}})));
    EXPECT_EQ(0u, remote->GetPendingDialogEventCount());
}

TEST_F(RemoteSessionTest, NotificationKeptAgainForAStartingCallWaitsForTheNextWalk)
{
    // A call of ours is starting on the principal's line: its notification
    // is processed and kept again; the walk over the waiting ones ends.
    auto* starting = new Control::CCallSession(manager.get(), manager.get(), L"sip:5005@corp.test", L"Carol", 2,
                                               L"4004@corp.test", Control::CCallSession::kMediaAudio, false);
    starting->SetState(CSessionState::Starting);
    starting->SetSignalInterface(&signal);
    sessions.AddCallSession(starting);
    ASSERT_TRUE(Notify(DialogBody(L"4004@corp.test", {{L"d1", L"trying", L"initiator", 2, L"4004@corp.test"}})));
    ASSERT_EQ(1u, remote->GetPendingDialogEventCount());

    AnnounceBridgedAppearances(false, L"4004@corp.test", L"4004");
    remote->ReprocessPendingDialogEvents();
    EXPECT_EQ(1u, remote->GetPendingDialogEventCount());
    EXPECT_EQ(std::vector<int>{kCreated}, CallEvents());

    remote->DropPendingDialogEvents();
    EXPECT_EQ(0u, remote->GetPendingDialogEventCount());
}

TEST_F(RemoteSessionTest, LocalCallsCreateNoRemoteSessionsButArePreserved)
{
    AnnounceBridgedAppearances(true);
    Control::CCallSession* ringing = AddCall(CSessionState::IncomingRinging, 40, 1);
    SDialogText own{L"own1", L"early", L"recipient", 1, kOwn};
    ASSERT_TRUE(Notify(DialogBody(kOwn, {own})));
    EXPECT_EQ(0u, remote->GetRemoteSessionCount());
    own.state = L"confirmed";
    ASSERT_TRUE(Notify(DialogBody(kOwn, {own})));
    EXPECT_EQ(1u, remote->GetRemoteSessionCount()); // created silently
    EXPECT_TRUE(CallEvents().empty());
    EXPECT_EQ(0u, preserved.GetCount()); // ringing calls are not preserved
    ASSERT_TRUE(remote->RemoveRemoteSession(remote->GetRemoteSessionAt(0)->GetSessionId()));
    EXPECT_FALSE(remote->RemoveRemoteSession(9999));

    // An active call's dialog is preserved and not reported.
    ringing->SetState(CSessionState::Active);
    ASSERT_TRUE(Notify(DialogBody(kOwn, {own})));
    EXPECT_EQ(0u, remote->GetRemoteSessionCount());
    ASSERT_EQ(1u, preserved.GetCount());
    EXPECT_FALSE(preserved.GetSessions()[0]->IsPreserved());

    // Ended here while alive in the network: the dialog reappearing without
    // the call releases the line appearance.
    remote->SetPreservedDialog(1, L"");
    EXPECT_TRUE(preserved.GetSessions()[0]->IsPreserved());
    const int32_t id = ringing->GetSessionId();
    sessions.RemoveCallSession(id);
    delete ringing;
    signal.calls.clear();
    ASSERT_TRUE(Notify(DialogBody(kOwn, {own})));
    EXPECT_TRUE(signal.Called("ClearLineAppearance"));
    EXPECT_EQ(std::vector<int>{kCreated}, CallEvents());

    own.state = L"terminated";
    ASSERT_TRUE(Notify(DialogBody(kOwn, {own})));
    EXPECT_EQ(0u, preserved.GetCount());
}

TEST_F(RemoteSessionTest, EndRemoteSessionsEndsEveryOne)
{
    AnnounceBridgedAppearances(true);
    ASSERT_TRUE(Notify(DialogBody(kPrincipal, {{L"d1", L"early"}, {L"d2", L"confirmed", L"initiator", 2}})));
    OnBridgedLine()->SetToneId(3);
    TakeAll();
    remote->EndRemoteSessions();
    const auto ended = Posted<Msg::CSessionEndedEvent>();
    ASSERT_EQ(2u, ended.size());
    EXPECT_TRUE(ended[0]->missed);
    EXPECT_EQ(3, ended[0]->toneId.Get());
    EXPECT_FALSE(ended[1]->missed);
    EXPECT_FALSE(ended[1]->toneId.IsSet());
    EXPECT_EQ(0u, remote->GetRemoteSessionCount());
}

TEST_F(RemoteSessionTest, TerminatedSubscriptionEndsIt)
{
    EXPECT_FALSE(Notify(DialogBody(kPrincipal, {}), L"terminated"));
    EXPECT_EQ(Control::CSubscriptionMgr::eRS_UNREGISTERED, remote->GetRegistrationState());
    EXPECT_EQ(0, remote->GetOutboundSubscriptionCount());
    // Ended while wanted: tried again later.
    EXPECT_TRUE(remote->GetResubscriptionTimer().IsStarted());
}

} // namespace
