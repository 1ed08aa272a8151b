// The session side of the feature calls on the real session manager: how a
// feature's call is announced, which call an automatic callback ends, and
// how a feature call's result reaches the invocation that placed it.
#include "manager/ztl/FeatureSessions.h"
#include "manager/session/tests/OutgoingFixture.h"
#include "manager/signal/FeatureRegistry.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/ztl/FeatureManager.h"
#include "manager/ztl/tests/FeatureTestKit.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/SignalLineEvents.h"

namespace {

class FeatureSessionsTest : public OutgoingFixture {
protected:
    // The session tests load the parameter table afresh: the loopback
    // stations of this program find their settings again.
    void TearDown() override
    {
        OutgoingFixture::TearDown();
        ASSERT_TRUE(LoadLoopbackConfiguration(*Config::CConfigurationManager::GetInstance()));
    }
};

TEST_F(FeatureSessionsTest, APickUpCallIsAnnouncedAsIncoming)
{
    Control::CSessionFeatureSessions side(*manager, &sessions);
    AddLocalAppearances({1, 2});
    for (const bool pickup : {true, false}) {
        SCOPED_TRACE(pickup);
        int32_t line = -1;
        ASSERT_EQ(0, side.StartFeatureCall(L"sip:2002@corp.test", L"sip:2001@corp.test;qelto-zq-fnu=call-pickup",
                                           L"call-pickup", L"on", pickup, line));
        EXPECT_NE(-1, line);
        const auto created = Posted<Msg::CSessionCreatedEvent>();
        ASSERT_FALSE(created.empty());
        EXPECT_EQ(!pickup, created.back()->outgoing);
        TakeAll();
    }
}

TEST_F(FeatureSessionsTest, ACallbackEndsTheCallBeingSetUpElseTheBusyOne)
{
    Control::CSessionFeatureSessions side(*manager, &sessions);
    EXPECT_FALSE(side.EndCallbackSession()) << "no call to end";

    // A call that the far end refused as busy.
    Control::CCallSession* busy = AddCall(::CSessionState::Starting, 5);
    Msg::CSignalRemoteErrorEvent refusal;
    refusal.responseCode = 486;
    ASSERT_EQ(0, busy->ProcessErrorEvent(refusal));
    ASSERT_EQ(::CSessionState::Failed, busy->GetStateId());
    const int32_t busyId = busy->GetSessionId();
    const int32_t ringingId = AddCall(::CSessionState::Ringing, 6)->GetSessionId();

    ASSERT_TRUE(side.EndCallbackSession());
    EXPECT_EQ(nullptr, sessions.FindCallSession(ringingId)) << "the call ringing out goes first";
    EXPECT_NE(nullptr, sessions.FindCallSession(busyId));
    ASSERT_TRUE(side.EndCallbackSession());
    EXPECT_EQ(nullptr, sessions.FindCallSession(busyId));
    EXPECT_FALSE(side.EndCallbackSession());
}

// The parties the call server reported join the conference whose host call
// has the dialog, with their addresses and names.
TEST_F(FeatureSessionsTest, NoHoldConferencePartiesJoinTheConferenceOfTheDialog)
{
    Control::CSessionFeatureSessions side(*manager, &sessions);
    Control::CCallSession* host = AddCall(::CSessionState::Active, 4);
    host->SetConferenceId(5);
    auto* conference = new CFakeZTLConference;
    conference->conferenceId = 5;
    conference->host = host;
    conference->signalInterface = &signal;
    sessions.AddConferenceSession(conference);
    Utils::CArray<Msg::CURLData> parties;
    Msg::CURLData party;
    party.url = L"sip:3003@pbx.test";
    party.displayText = L"Carol";
    parties.Add(party);

    side.NoHoldConferenceEstablished(host->GetDialogId(), parties);
    ASSERT_EQ(1u, conference->newParticipants.size());
    EXPECT_EQ(Utils::CStringW(L"sip:3003@pbx.test"), conference->newParticipants[0].participantAddress.Get());
    EXPECT_EQ(Utils::CStringW(L"Carol"), conference->newParticipants[0].participantName.Get());
    EXPECT_EQ(1u, Posted<Msg::CNoHoldConferenceEstablishedEvent>().size());
}

// The pick-up button's call ends before it is answered, once by the user
// and once refused by the far end: the call's result, reported through the
// session manager, finds the invocation by the call's line and turns the
// button off, and the invocation is no longer held.
TEST_F(FeatureSessionsTest, AFeatureCallsResultReachesItsInvocation)
{
    Control::CFeatureRegistry registry;
    Control::CFeatureManager features(0, &registry);
    CFakePresenceManager presence{journal, "presence"};
    // The session manager reports to the real feature manager.
    BuildManager();
    ASSERT_TRUE(features.Initialize(&presence, manager.get(), &signal, &sessions, timers.ListenerId()));
    ASSERT_TRUE(manager->Initialize(L"", &signal, nullptr, &remoteSessions, &features, &sessions, nullptr, L"corp.test",
                                    timers.ListenerId()));
    manager->Start(false);
    features.SetUserName(L"sip:alice@corp.test");
    Control::CBaseFeature pickup;
    pickup.SetFnu(L"call-pickup");
    ASSERT_TRUE(features.AddFeature(pickup, Control::CFeatureManager::MODE_NONE));
    AddLocalAppearances({1, 2});

    const struct {
        const char* what;
        bool refused;
    } cases[] = {{"ended by the user", false}, {"refused by the far end", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        features.OnMessageReceived(InvocationRequest(7, L"call-pickup", {}));
        Control::CBaseFeature& entry = *features.GetFeatureList().FindByName(L"call-pickup");
        ASSERT_EQ(Utils::CStringW(L"on"), entry.state);
        const int32_t line = entry.m_nSessionId;
        ASSERT_NE(nullptr, features.FindPendingInvocation(line));
        auto* call = dynamic_cast<Control::CCallSession*>(sessions.FindSessionByLine(line));
        ASSERT_NE(nullptr, call);
        if (c.refused) {
            Msg::CSignalRemoteErrorEvent refusal;
            refusal.lineNumber = line;
            refusal.responseCode = 486;
            call->ProcessErrorEvent(refusal);
        }
        manager->EndSession(call->GetSessionId());
        EXPECT_EQ(Utils::CStringW(L"off"), entry.state);
        EXPECT_EQ(nullptr, features.FindPendingInvocation(line));
        TakeAll();
    }
    manager.reset();
}

} // namespace
