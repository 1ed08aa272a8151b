// The session side of the feature calls on the real session manager: how a
// feature's call is announced and which call an automatic callback ends.
#include "manager/ztl/FeatureSessions.h"
#include "manager/session/tests/OutgoingFixture.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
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

} // namespace
