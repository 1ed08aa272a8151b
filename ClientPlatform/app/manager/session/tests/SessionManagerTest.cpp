#include "manager/session/tests/SessionManagerFixture.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <string>

namespace {

namespace P = Config::Param;

class SessionManagerTest : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        PrepareSessionConfiguration();
        SetSessionConfigText(P::LoginMode, L"1");
        SetSessionConfigText(P::SipUserAccount, L"sip:2001@corp.test");
        SetSessionConfigText(P::LongFormUserId, L"");
        SessionManagerFixture::SetUp();
    }

    bool Journaled(const std::string& entry) const
    {
        return std::find(journal->begin(), journal->end(), entry) != journal->end();
    }

    template <class T>
    static T LineEvent(int32_t line)
    {
        T event;
        event.lineNumber = line;
        event.targetId = kManagerId;
        return event;
    }
};

TEST_F(SessionManagerTest, InitializeFailsWithoutAnyOfItsNeighbours)
{
    struct CCase {
        const char* missing;
        bool signal, remote, features, audio;
    };
    const CCase cases[] = {
        {"signal interface", false, true, true, true},
        {"remote session manager", true, false, true, true},
        {"feature manager", true, true, false, true},
        {"audio manager", true, true, true, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.missing);
        BuildManager();
        auto audio = std::move(media.audio);
        if (c.audio)
            media.audio = std::move(audio);
        EXPECT_FALSE(manager->Initialize(L"", c.signal ? &signal : nullptr, nullptr,
                                         c.remote ? &remoteSessions : nullptr, c.features ? &features : nullptr,
                                         &sessions, nullptr, L"corp.test", timers.ListenerId()));
        if (!media.audio)
            media.audio = std::make_unique<CFakeAudioManager>();
    }
}

TEST_F(SessionManagerTest, AnEndRequestBeforeStartIsRefusedAsInvalidStateAndHandledAfterIt)
{
    BuildManager();
    ASSERT_TRUE(InitializeManager());
    Control::CCallSession* call = AddCall(9, 4);
    const int32_t id = call->GetSessionId();
    auto request = Request<Msg::CEndSessionRequest>();
    request.connectionId = id;

    Deliver(request);
    auto responses = Posted<Msg::CEndSessionResponse>();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->statusCode, 21u);
    EXPECT_EQ(sessions.FindCallSession(id), call);

    manager->Start(false);
    Deliver(request);
    responses = Posted<Msg::CEndSessionResponse>();
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_NE(responses[1]->statusCode, 21u);
    EXPECT_FALSE(Posted<Msg::CSessionEndedEvent>().empty());
}

TEST_F(SessionManagerTest, StartFailsWithoutASignalInterface)
{
    BuildManager();
    EXPECT_FALSE(manager->Initialize(L"", nullptr, nullptr, &remoteSessions, &features, &sessions, nullptr,
                                     L"corp.test", timers.ListenerId()));
    EXPECT_FALSE(manager->Start(false));
    EXPECT_FALSE(manager->IsStarted());
}

TEST_F(SessionManagerTest, InitializeGivesThePasswordToTheCCMPAdaptorOnlyAndSetsUpTheDigitCollector)
{
    SetSessionConfigText(P::SipUserPassword, L"s3cret-pw");
    SetSessionConfigText(P::ConferenceServerAddress, L"");
    BuildManager();
    // The adaptor refuses, so the failure is logged too.
    refuseCCMPLogin = true;
    LogCapture log;
    ASSERT_TRUE(InitializeManager());
    manager->Start(false);
    EXPECT_TRUE(log.Contains("Unable to initialize CCMP Adaptor with user info"));
    EXPECT_FALSE(log.Contains("s3cret-pw"));
    ASSERT_NE(ccmp, nullptr);
    EXPECT_EQ(ccmp->account, L"sip:2001@corp.test");
    EXPECT_EQ(ccmp->password, L"s3cret-pw");
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->adaptor, ccmp);
    EXPECT_EQ(dialPlan->observer, manager.get());
    EXPECT_EQ(dialPlan->listenerId, timers.ListenerId());
    SetSessionConfigText(P::SipUserPassword, L"");
}

TEST_F(SessionManagerTest, RegistrationStateComesFromTheOwnSignalingManager)
{
    regState = 5;
    EXPECT_EQ(manager->GetRegState(), 5);
    LogCapture log;
    BuildManager();
    regState = -1;
    EXPECT_EQ(manager->GetRegState(), 0);
    EXPECT_TRUE(log.Contains("GetRegState - No Signalling Manager Id"));
}

TEST_F(SessionManagerTest, ConferenceResourceHelperAvailabilityReachesTheFactory)
{
    CFakeConferenceResources resources;
    manager->OnConferenceResourcesAvailable(&resources);
    EXPECT_TRUE(factory->resourceAvailable);
    resources.available = false;
    manager->SetConferenceResourceHelper(&resources);
    EXPECT_FALSE(factory->resourceAvailable);
    manager->SetConferenceResourceHelper(nullptr);
    EXPECT_FALSE(factory->resourceAvailable);
}

TEST_F(SessionManagerTest, ConfigurationUpdatesOfTheDigitTimeoutAndThePhoneLock)
{
    SetSessionConfigText(P::LineReservationTimer, L"12");
    Msg::CConfigurationUpdatedEvent update;
    update.configCategory = 26;
    update.param = P::LineReservationTimer;
    Deliver(update);
    EXPECT_EQ(dialPlan->noDigitsSeconds, 12);

    SetSessionConfigText(P::PhoneLockState, L"1");
    SetSessionConfigText(P::EnablePhoneLock, L"0");
    update.configCategory = 13;
    update.param = P::PhoneLockState;
    Deliver(update);
    EXPECT_FALSE(manager->IsPhoneLocked());
    SetSessionConfigText(P::EnablePhoneLock, L"1");
    Deliver(update);
    EXPECT_TRUE(manager->IsPhoneLocked());
    SetSessionConfigText(P::EnablePhoneLock, L"0");
    SetSessionConfigText(P::PhoneLockState, L"0");
}

TEST_F(SessionManagerTest, RecoveryRenegotiatesOnlyEstablishedCallsWithALine)
{
    AddCall(9, 4);
    AddCall(8, 5);
    LogCapture log;
    manager->UpdateSessionsAfterRecovery();
    const std::string text = log.Text();
    const std::string renegotiate = "Need to try renegotiate media.";
    const size_t first = text.find(renegotiate);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(renegotiate, first + 1), std::string::npos);
}

TEST_F(SessionManagerTest, StartStoresTheLocalAddressAndTheEnvironment)
{
    EXPECT_EQ(media.localAddress, L"127.0.0.1");
    EXPECT_TRUE(manager->AreLocalAddressesKnown());
    manager->Start(true);
    EXPECT_TRUE(manager->IsQeltoEnvironment());
    EXPECT_TRUE(dialPlan->qelto);
    EXPECT_TRUE(factory->qelto);
}

TEST_F(SessionManagerTest, TimersGoToTheirHandlersByIdAndUnknownIdsAreIgnored)
{
    struct CCase {
        int id;
        const char* call; // what the digit collector notes; null for nothing
    };
    const CCase cases[] = {{11, "OnNoDigitsTimeout"}, {12, "OnInterDigitTimeout"}, {13, nullptr}, {99, nullptr}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.id);
        dialPlan->calls.clear();
        Msg::CTimerMessage timer;
        timer.Init(c.id, timers.ListenerId(), 1000, L"test", kManagerId);
        EXPECT_TRUE(Deliver(timer));
        if (c.call)
            EXPECT_EQ(dialPlan->calls, std::vector<std::string>{c.call});
        else
            EXPECT_TRUE(dialPlan->calls.empty());
    }
    EXPECT_TRUE(TakeAll().empty());
}

TEST_F(SessionManagerTest, QualifyAddressCompletesAUserWithTheSipDomain)
{
    struct CCase {
        const wchar_t* domain;
        const wchar_t* address;
        const wchar_t* expected;
    };
    const CCase cases[] = {
        {L"corp.test", L"2002", L"2002@corp.test"},
        {L"corp.test", L"sip:2002", L"2002@corp.test"},
        {L"corp.test", L"sip:2002@other.test", L"sip:2002@other.test"},
        {L"corp.test", L"", L""},
        {L"0.0.0.0", L"2002", L"2002"},
        {L"", L"2002", L"2002"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.address);
        // A configuration update of the SIP category for SipDomain reloads it.
        SetSessionConfigText(P::SipDomain, c.domain);
        Msg::CConfigurationUpdatedEvent update;
        update.configCategory = 26;
        update.param = P::SipDomain;
        Deliver(update);
        Utils::CStringW address = c.address;
        EXPECT_EQ(manager->QualifyAddress(address), c.expected);
        EXPECT_EQ(address, c.expected);
    }
    SetSessionConfigText(P::SipDomain, L"");
}

TEST_F(SessionManagerTest, OwnLineOwnerForms)
{
    SetSessionConfigText(P::LongFormUserId, L"john.doe");
    struct CCase {
        const wchar_t* owner;
        bool own;
    };
    const CCase cases[] = {
        {L"", true},
        {L"sip:2001@corp.test", true},
        {L"2001@corp.test", true},
        {L"john.doe@corp.test", true},
        {L"2002@corp.test", false},
        {L"2001@other.test", false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(manager->IsOwnLineOwner(cases[i].owner), cases[i].own) << "case " << i;
    SetSessionConfigText(P::LongFormUserId, L"");
}

TEST_F(SessionManagerTest, LineAppearanceStateOfASession)
{
    EXPECT_EQ(manager->GetLineAppearanceState(nullptr), 0);
    Control::CCallSession* call = AddCall(0, 4);
    struct CCase {
        int32_t state;
        bool inConference;
        bool groupPage;
        bool hotline;
        int32_t expected;
    };
    const CCase cases[] = {
        {0, false, false, false, 4},  {5, false, false, false, 4},  {7, false, false, false, 6},
        {8, false, false, false, 5},  {14, false, false, false, 7}, {9, false, false, false, 7},
        {6, false, false, false, 7},  {10, true, false, false, 10}, {9, false, true, false, 8},
        {9, false, false, true, 12},  {11, false, false, false, 9}, {12, true, false, false, 11},
        {13, false, false, false, 0}, {15, false, false, false, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.state);
        call->SetState(c.state);
        if (c.inConference)
            call->SetConferenceId(3);
        else
            call->ClearConferenceId();
        call->SetGroupPageCall(c.groupPage);
        call->SetHotlineCall(c.hotline);
        EXPECT_EQ(manager->GetLineAppearanceState(call), c.expected);
    }
}

TEST_F(SessionManagerTest, MidCallOptionsFollowTheAppearanceState)
{
    Control::CCallSession* call = AddCall(9, 4);
    struct CCase {
        int32_t appearanceState;
        bool preserved;
        bool inConference;
        std::vector<int32_t> options;
    };
    const CCase cases[] = {
        {0, false, false, {}},           {13, false, false, {}},          {2, false, false, {4}},
        {5, false, false, {0, 1}},       {7, false, false, {2, 9, 6, 5}}, {7, true, false, {2, 9}},
        {9, false, false, {3}},          {11, false, false, {3}},         {10, false, false, {2, 9, 7}},
        {10, false, true, {2, 9, 7, 8}}, {10, true, true, {2, 9, 8}},     {4, false, false, {9}},
        {12, false, false, {9}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.appearanceState);
        call->SetCallPreserved(c.preserved);
        if (c.inConference)
            call->SetConferenceId(3);
        else
            call->ClearConferenceId();
        Utils::CArray<etCALL_OPTION> options;
        options.Add(1); // whatever was there goes
        manager->SetMidCallOptions(call, c.appearanceState, options);
        std::vector<int32_t> got;
        for (unsigned i = 0; i < options.GetCount(); ++i)
            got.push_back(*options.GetAt(static_cast<int>(i)));
        EXPECT_EQ(got, c.options);
    }
}

TEST_F(SessionManagerTest, EstablishedAndEndedEventsCarryTheCallAppearance)
{
    CLineAppearance appearance;
    appearance.id = 1;
    manager->GetLocalCallAppearances().Add(appearance);
    Control::CCallSession* call = AddCall(9, 4, 1);

    manager->GenerateEstablishedEvent(call->GetSessionId(), -1, L"Bob");
    auto established = Posted<Msg::CEstablishedEvent>();
    ASSERT_EQ(established.size(), 1u);
    EXPECT_EQ(established[0]->targetId, kManagerId);
    EXPECT_EQ(established[0]->connectionId, call->GetSessionId());
    ASSERT_TRUE(established[0]->lineAppearance.IsSet());
    EXPECT_EQ(established[0]->lineAppearance.Get().state, 7);
    EXPECT_EQ(established[0]->lineAppearance.Get().midCallOptions.GetCount(), 4u);

    manager->GenerateEstablishedEvent(call->GetSessionId(), 0, L"Bob");
    EXPECT_EQ(Posted<Msg::CEstablishedEvent>().back()->lineAppearance.Get().state, 10);

    manager->GenerateSessionEndedEvent(call->GetSessionId(), L"ended");
    auto ended = Posted<Msg::CSessionEndedEvent>();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]->cause, L"ended");
    EXPECT_EQ(ended[0]->lineAppearance.Get().state, 0);
    EXPECT_EQ(ended[0]->lineAppearance.Get().midCallOptions.GetCount(), 0u);
    EXPECT_EQ(manager->FindLineAppearance(1, L"")->state, 0);
}

TEST_F(SessionManagerTest, NetworkErrorKeepsActiveAndHeldCallsAndSettlesTheTransitionalOnes)
{
    Control::CCallSession* active = AddCall(9, 1);
    Control::CCallSession* holding = AddCall(10, 2);
    Control::CCallSession* held = AddCall(11, 3);
    Control::CCallSession* unholding = AddCall(12, 4);
    CFakeConferenceSession* conference = AddConference(7, 10, 5);

    Msg::CSignalNetworkErrorEvent other;
    other.targetId = kManagerId + 1;
    Deliver(other);
    EXPECT_FALSE(manager->IsNetworkErrorDetected());
    EXPECT_EQ(holding->GetStateId(), 10);

    Msg::CSignalNetworkErrorEvent error;
    error.targetId = kManagerId;
    Deliver(error);
    EXPECT_TRUE(manager->IsNetworkErrorDetected());
    EXPECT_EQ(active->GetStateId(), 9);
    EXPECT_EQ(holding->GetStateId(), 9);
    EXPECT_EQ(held->GetStateId(), 11);
    EXPECT_EQ(unholding->GetStateId(), 11);
    EXPECT_EQ(conference->state, 9);
    EXPECT_TRUE(Journaled("features.EnableAlerting(0)"));

    // A registration response clears the error again.
    Msg::CSignalRegisterResponseEvent registered;
    registered.targetId = kManagerId;
    Deliver(registered);
    EXPECT_FALSE(manager->IsNetworkErrorDetected());
}

TEST_F(SessionManagerTest, LineEventsGoToTheConferenceOfTheLineExceptInLoginMode2)
{
    CFakeConferenceSession* conference = AddConference(7, 9, 5);
    Deliver(LineEvent<Msg::CSignalRemoteAlertEvent>(5));
    EXPECT_EQ(conference->eventTypes, std::vector<int>{Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT});
    EXPECT_TRUE(Journaled("features.OnSignalingEvent"));

    journal->clear();
    SetSessionConfigText(P::LoginMode, L"2");
    Deliver(LineEvent<Msg::CSignalRemoteAlertEvent>(5));
    EXPECT_EQ(conference->eventTypes.size(), 1u);
    EXPECT_FALSE(Journaled("features.OnSignalingEvent"));
    // Registration responses are still handled.
    Msg::CSignalNetworkErrorEvent error;
    error.targetId = kManagerId;
    Deliver(error);
    Msg::CSignalRegisterResponseEvent registered;
    Deliver(registered);
    EXPECT_FALSE(manager->IsNetworkErrorDetected());
    SetSessionConfigText(P::LoginMode, L"1");
}

TEST_F(SessionManagerTest, LineEventForALineNothingHoldsChangesNothing)
{
    Control::CCallSession* call = AddCall(9, 4);
    CFakeConferenceSession* conference = AddConference(7, 9, 5);
    Deliver(LineEvent<Msg::CSignalRemoteDisconnectEvent>(6));
    EXPECT_EQ(call->GetStateId(), 9);
    EXPECT_TRUE(conference->eventTypes.empty());
    EXPECT_TRUE(TakeAll().empty());
}

TEST_F(SessionManagerTest, RedirectOfAConferenceReplacesItWithTheFactorysSuccessor)
{
    AddConference(7, 9, 5);
    factory->successor = std::make_unique<CFakeConferenceSession>();
    factory->successor->conferenceId = 8;
    Deliver(LineEvent<Msg::CSignalRemoteRedirectEvent>(5));
    EXPECT_EQ(sessions.FindConferenceSession(7), nullptr);
    EXPECT_NE(sessions.FindConferenceSession(8), nullptr);
}

TEST_F(SessionManagerTest, FeatureSetDiscoveryClearsThePreservationOfActiveCalls)
{
    Control::CCallSession* active = AddCall(9, 1);
    Control::CCallSession* held = AddCall(11, 2);
    active->SetCallPreserved(true);
    held->SetCallPreserved(true);
    CFakeConferenceSession* conference = AddConference(7, 9, 5);
    conference->preserved = true;

    Msg::CFeatureSetDiscovered elsewhere;
    elsewhere.qeltoEnvironment = true;
    elsewhere.signalingManagerId = kManagerId + 1;
    Deliver(elsewhere);
    EXPECT_TRUE(active->IsCallPreserved());

    Msg::CFeatureSetDiscovered discovered;
    discovered.qeltoEnvironment = true;
    discovered.signalingManagerId = kManagerId;
    Deliver(discovered);
    EXPECT_FALSE(active->IsCallPreserved());
    EXPECT_TRUE(held->IsCallPreserved());
    EXPECT_FALSE(conference->preserved);
    auto posted = Posted<Msg::CSendCallPreservedEvent>();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0]->connectionId, active->GetSessionId());
    EXPECT_FALSE(posted[0]->callPreserved);
    EXPECT_EQ(posted[1]->conferenceId, 7);
}

TEST_F(SessionManagerTest, RegistrationStateSwitchesAlerting)
{
    Msg::CRegistrationStateChangeEvent inactive;
    inactive.state = 1;
    Deliver(inactive);
    EXPECT_TRUE(manager->IsRegistrationInactive());
    EXPECT_TRUE(Journaled("features.EnableAlerting(0)"));

    journal->clear();
    Msg::CRegistrationStateChangeEvent active;
    active.state = 0;
    Deliver(active);
    EXPECT_FALSE(manager->IsRegistrationInactive());
    EXPECT_TRUE(Journaled("features.EnableAlerting(1)"));
}

TEST_F(SessionManagerTest, LoginStatusSetsTheLoggedInFlag)
{
    Msg::CLoginStatusEvent status;
    status.registered = true;
    Deliver(status);
    EXPECT_TRUE(manager->IsLoggedIn());
    status.registered = false;
    Deliver(status);
    EXPECT_FALSE(manager->IsLoggedIn());
    EXPECT_TRUE(Journaled("features.EnableAlerting(0)"));
}

// A call whose deletion and signal events the test sees.
class CTrackedCall : public Control::CCallSession {
public:
    CTrackedCall(Control::CSessionManager* manager, bool* deleted)
        : CCallSession(manager, manager, L"sip:2002@corp.test", L"Bob", 1, L"", kMediaAudio, false), m_deleted(deleted)
    {
    }
    // A call the fixture deletes after the test's end tracks nothing: its
    // flag would be gone by then.
    ~CTrackedCall() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override { events.push_back(event.typeId); }
    std::vector<int> events;

private:
    bool* m_deleted;
};

TEST_F(SessionManagerTest, LineEventsReachTheCallOfTheirLine)
{
    auto* call = new CTrackedCall(manager.get(), nullptr);
    call->SetUALineId(4);
    call->SetSignalInterface(&signal);
    sessions.AddCallSession(call);
    Deliver(LineEvent<Msg::CSignalRemoteConnectEvent>(4));
    Deliver(LineEvent<Msg::CSignalRemoteConnectEvent>(6));
    EXPECT_EQ(call->events, std::vector<int>{Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT});
}

TEST_F(SessionManagerTest, SessionsDisposedOfDuringADispatchAreDeletedWhenItReturns)
{
    bool deleted = false;
    auto* call = new CTrackedCall(manager.get(), &deleted);
    call->SetUALineId(4);
    const int32_t id = call->GetSessionId();
    sessions.AddCallSession(call);
    CFakeConferenceSession* conference = AddConference(7, 9, 5);
    bool deletedInside = true;
    conference->onEvent = [&] {
        manager->DisposeSession(call);
        deletedInside = deleted;
    };
    Deliver(LineEvent<Msg::CSignalRemoteAlertEvent>(5));
    EXPECT_FALSE(deletedInside);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(sessions.FindCallSession(id), nullptr);

    // Outside a dispatch the session waits for the end of the next one.
    bool second = false;
    manager->DisposeSession(new CTrackedCall(manager.get(), &second));
    EXPECT_FALSE(second);
    Deliver(LineEvent<Msg::CSignalRemoteAlertEvent>(6));
    EXPECT_TRUE(second);
}

} // namespace
