// Server conferences end to end: the program's own layers (the hub, the
// control layer with the program's components, the bridge) over the real
// core, with sipp (the kit's peers/sipp_ccmp_info_focus.xml) as the
// station's registrar and call server with a conference server controlled
// by CCMP in SIP INFO. A conference factory address is set, so the window's
// conference operations make a generic server conference:
// - the factory's focus answers with the conference it made (Call-Info of
//   purpose "isfocus"): the conference becomes the TRQS kind under its id,
//   subscribes to the roster and is created once the roster names the
//   user; a participant is dialled out (REFER), muted (a CCMP userRequest
//   in an INFO of the focus dialog), dropped (REFER ";method=BYE") and the
//   conference deleted on the server (a CCMP confRequest "delete" in an
//   INFO) as it ends;
// - the call panel's one-step conference of two calls: both calls join
//   that conference by a REFER of their dialogs;
// - a factory that redirects (302): the conference becomes a ZTL-2
//   conference under its id, reached at the redirect's target, with the
//   same participant steps, and ends without a deletion on the server.
// With the kit's peers/sipp_ccmp_info_focus_roster.xml, whose roster also
// tells the mute, the window's record of the conference follows the roster.
// The participant operations and the end have no control-layer entry yet:
// the test sends their requests on the core's bus as the control layer
// sends its own.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/ui/base/UiRecords.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "message/ConferenceMessages.h"
#include "testing/AppLogFolder.h"
#include "testing/AppSippStation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kServerConfPassword = "ccmp-secret-740";
constexpr int kServerConfTRQS = 1;
constexpr int kServerConfZTLII = 2;
constexpr int kServerConfCompleted = 0;

class ServerConferenceCoreTest : public AppTestKit::AppSippStation {
protected:
    void SetUp() override { Start(Scenario(), kServerConfPassword); }
    virtual const char* Scenario() const { return "sipp_ccmp_info_focus.xml"; }

    // The conference factory's address at sipp (its user names the branch).
    void SetFactory(const std::string& user)
    {
        SetParameter(Config::Param::ConferenceFactoryURI,
                     "sip:" + user + "@127.0.0.2:" + std::to_string(sipp.Port()) + ";transport=udp");
    }

    // The window completes a conference: the conference the core answers
    // with, created (the roster named the user); -1 when none.
    int CompleteConference()
    {
        control->completeConference(-1, -1);
        if (!Until([&] { return !bus.Of<Msg::CCreateConferenceResponse>().empty(); }))
            return -1;
        const auto& created = *bus.Of<Msg::CCreateConferenceResponse>().front();
        EXPECT_EQ(created.statusCode, 0u) << Logs();
        const int conference = created.conferenceId.IsSet() ? created.conferenceId.Get() : -1;
        EXPECT_TRUE(Until([&] { return control->GetConferenceSessionDetails(conference) != nullptr; }))
            << "the window's layer knows the conference";
        return conference;
    }
    // The generic conference the window's request made called the factory
    // address's user (its id, which the kind it became keeps, is the
    // created conference's: Advanced).
    bool MadeFor(const std::string& factoryUser) const
    {
        return sipp.MessagesMatching("INVITE sip:" + factoryUser + "@") >= 1;
    }
    void Send(Msg::CBaseRequest& request) { CClientPlatformAdaptor::GetInstance()->SendRequest(&request, true); }
    void Mute(int conference, const char* participant)
    {
        Msg::CMuteParticipantRequest mute;
        mute.conferenceId = conference;
        mute.participantIds.Add(Utils::MultiByteToWideString(participant));
        mute.muteState = true;
        Send(mute);
    }
    void End(int conference, bool onServer)
    {
        Msg::CEndConferenceRequest end;
        end.conferenceId = conference;
        end.dropAllParticipants = onServer;
        Send(end);
    }
    // Ended in the core, and gone from the window's layer.
    bool Ended(int conference)
    {
        return ConferenceEnded(conference) &&
               Until([&] { return control->GetConferenceSessionDetails(conference) == nullptr; });
    }
    bool Advanced(int conference, int kind)
    {
        return Until([&] {
            for (const auto& created : bus.Of<Msg::CConferenceCreatedEvent>())
                if (created->conferenceId == conference && created->conference.IsSet() &&
                    created->conference.Get().conferenceAdvancedType.IsSet() &&
                    created->conference.Get().conferenceAdvancedType.Get() == kind)
                    return true;
            return false;
        });
    }
    // The core told the party's entry into the conference's roster. The
    // station's own user enters first, as the conference is made, so only
    // the party's own entry shows the roster has it.
    bool Entered(int conference, const char* participant)
    {
        const Utils::CStringW id = Utils::MultiByteToWideString(participant);
        return Until([&] {
            for (const auto& entered : bus.Of<Msg::CConferenceParticipantEnteredEvent>())
                for (unsigned i = 0; entered->conferenceId == conference && i < entered->participants.GetCount(); ++i) {
                    const auto& party = *entered->participants.GetAt(static_cast<int>(i));
                    if (party.participantId.IsSet() && party.participantId.Get() == id)
                        return true;
                }
            return false;
        });
    }
    // A party dialled out, muted and dropped, each answered by sipp.
    void AddMuteAndDropAParty(int conference)
    {
        // The dial-out: a REFER to the conference naming the party, notified
        // done; the roster then has the party.
        Msg::CAddParticipantRequest add;
        add.conferenceId = conference;
        add.phoneNumber = L"sip:3001@127.0.0.2";
        Send(add);
        uint32_t status = 99;
        ASSERT_TRUE(Answered<Msg::CAddParticipantResponse>(conference, status)) << Logs();
        EXPECT_EQ(status, 0u) << Logs();
        ASSERT_TRUE(Entered(conference, "3001")) << Logs();

        // The mute: a CCMP userRequest in an INFO of the focus dialog, which
        // sipp answers only when it updates the party's audio to receive-only.
        Mute(conference, "3001");
        ASSERT_TRUE(Answered<Msg::CMuteParticipantResponse>(conference, status)) << Logs();
        EXPECT_EQ(status, 0u) << Logs();
        EXPECT_EQ(sipp.MessagesMatching("ccmp-user-response-message-type"), 1u) << sipp.Messages();

        // The drop: a REFER with ";method=BYE", accepted; the roster loses the
        // party.
        Msg::CDropParticipantRequest drop;
        drop.conferenceId = conference;
        drop.connectionId = -1;
        drop.participantId = L"3001";
        Send(drop);
        ASSERT_TRUE(Answered<Msg::CDropParticipantResponse>(conference, status)) << Logs();
        EXPECT_EQ(status, 0u) << Logs();
        EXPECT_EQ(sipp.MessagesMatching("Refer-To: *<?sip:3001@[^\\n]*;method=BYE"), 1u) << sipp.Messages();
        EXPECT_TRUE(Until([&] { return !bus.Of<Msg::CConferenceParticipantExitedEvent>().empty(); })) << Logs();
    }
    // sipp took the roster's un-SUBSCRIBE.
    bool Unsubscribed() const
    {
        return sipp.MessagesMatching("SIP/2.0 200 OK[^\\n]*\\n(?:[^\\n]+\\n)*Expires: 0") == 1;
    }
};

testing::Environment* const g_serverConfLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

TEST_F(ServerConferenceCoreTest, TheFactorysConferenceBecomesTrqsAndIsControlledOverCcmpInInfo)
{
    SetFactory("conference-factory");
    ASSERT_NO_FATAL_FAILURE(SignIn());
    const int conference = CompleteConference();
    ASSERT_NE(conference, -1) << Logs();
    EXPECT_TRUE(Advanced(conference, kServerConfTRQS)) << Logs();
    EXPECT_TRUE(MadeFor("conference-factory")) << Logs();
    EXPECT_EQ(sipp.MessagesMatching("SUBSCRIBE sip:trqs-room@[^\\n]*\\n(?:[^\\n]+\\n)*Event: *conference"), 1u)
        << sipp.Messages();

    ASSERT_NO_FATAL_FAILURE(AddMuteAndDropAParty(conference));

    // Ended for everyone: the deletion on the server in an INFO, which sipp
    // answers, the roster given up and the focus call ended.
    End(conference, true);
    ASSERT_TRUE(Ended(conference)) << Logs();
    EXPECT_TRUE(Until([&] {
        return sipp.MessagesMatching("ccmp-conf-response-message-type") == 1 && Unsubscribed() &&
               sipp.MessagesMatching("BYE sip:") == 1;
    })) << sipp.Messages();
}

// The call panel's one-step conference: the call with 2002 and a call to
// 3001 become the server conference's parties, each call joining it by a
// REFER of its dialog to the conference.
TEST_F(ServerConferenceCoreTest, TheCallPanelsConferenceOfTwoCallsMovesBothIntoTheServerConference)
{
    SetFactory("conference-factory");
    ASSERT_NO_FATAL_FAILURE(SignIn());
    const auto [first, second] = OneStepConference("2002", "3001");
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);

    ASSERT_TRUE(Until([&] { return !conferenceResults.empty(); })) << Logs();
    EXPECT_EQ(conferenceResults.front(), kServerConfCompleted) << Logs();
    ASSERT_FALSE(bus.Of<Msg::CCreateConferenceResponse>().empty());
    const auto& created = *bus.Of<Msg::CCreateConferenceResponse>().front();
    ASSERT_EQ(created.statusCode, 0u) << Logs();
    const int conference = created.conferenceId.Get();
    EXPECT_TRUE(Advanced(conference, kServerConfTRQS)) << Logs();
    for (const int call : {first, second})
        EXPECT_TRUE(Until([&] {
            for (const auto& moved : bus.Of<Msg::CMoveSessionToConferenceResponse>())
                if (moved->connectionId == call && moved->statusCode == 0)
                    return true;
            return false;
        })) << "call "
            << call << Logs();
    EXPECT_EQ(sipp.MessagesMatching("REFER sip:party@[^\\n]*\\n(?:[^\\n]+\\n)*Refer-To: *<?sip:trqs-room@"), 2u)
        << sipp.Messages();

    End(conference, true);
    ASSERT_TRUE(Ended(conference)) << Logs();
}

TEST_F(ServerConferenceCoreTest, AFactoryThatRedirectsMakesAZtlTwoConferenceUnderTheSameId)
{
    SetFactory("redirect-factory");
    ASSERT_NO_FATAL_FAILURE(SignIn());
    const int conference = CompleteConference();
    ASSERT_NE(conference, -1) << Logs();
    EXPECT_EQ(sipp.MessagesMatching("SIP/2.0 302"), 1u) << sipp.Messages();
    EXPECT_EQ(sipp.MessagesMatching("INVITE sip:ztl2-room@"), 1u) << sipp.Messages();
    EXPECT_EQ(sipp.MessagesMatching("SUBSCRIBE sip:ztl2-room@[^\\n]*\\n(?:[^\\n]+\\n)*Event: *conference"), 1u)
        << sipp.Messages();
    EXPECT_TRUE(Advanced(conference, kServerConfZTLII)) << Logs();
    EXPECT_TRUE(MadeFor("redirect-factory")) << Logs();
    ASSERT_NO_FATAL_FAILURE(AddMuteAndDropAParty(conference));

    // Ended here: the roster given up and the focus call ended; nothing
    // is deleted on the server.
    End(conference, true);
    ASSERT_TRUE(Ended(conference)) << Logs();
    EXPECT_TRUE(Until([&] { return Unsubscribed() && sipp.MessagesMatching("BYE sip:ztl2-room@") == 1; }))
        << sipp.Messages();
    EXPECT_EQ(sipp.MessagesMatching("ccmp-conf-request-message-type"), 0u) << sipp.Messages();
}

// The same conference server, whose roster also tells a party's mute.
class ServerConferenceRosterCoreTest : public ServerConferenceCoreTest {
protected:
    const char* Scenario() const override { return "sipp_ccmp_info_focus_roster.xml"; }
    // The party of the window's record of the conference with the number;
    // false when the record or the party is missing.
    bool Party(int conference, const QString& number, SessionDetails& party)
    {
        const auto record = control->GetConferenceSessionDetails(conference);
        for (const SessionDetails& participant : record ? record->participants : QList<SessionDetails>())
            if (participant.getRemotePartyNumber() == number) {
                party = participant;
                return true;
            }
        return false;
    }
};

// The window's record follows the roster's notifications: the dialled-out
// party appears under its name, shows muted once the roster says so, and is
// gone when the roster loses it; the station's own user is never listed.
TEST_F(ServerConferenceRosterCoreTest, TheWindowsConferenceRecordFollowsTheRoster)
{
    SetFactory("conference-factory");
    ASSERT_NO_FATAL_FAILURE(SignIn());
    const int conference = CompleteConference();
    ASSERT_NE(conference, -1) << Logs();
    SessionDetails party;
    EXPECT_FALSE(Party(conference, "alice", party));

    Msg::CAddParticipantRequest add;
    add.conferenceId = conference;
    add.phoneNumber = L"sip:3001@127.0.0.2";
    Send(add);
    ASSERT_TRUE(Until([&] { return Party(conference, "3001", party); })) << Logs();
    EXPECT_EQ(party.displayName, "Party 3001");
    EXPECT_FALSE(party.muted);
    EXPECT_EQ(control->GetConferenceSessionDetails(conference)->participants.size(), 1);

    Mute(conference, "3001");
    EXPECT_TRUE(Until([&] { return Party(conference, "3001", party) && party.muted; })) << Logs();

    Msg::CDropParticipantRequest drop;
    drop.conferenceId = conference;
    drop.connectionId = -1;
    drop.participantId = L"3001";
    Send(drop);
    EXPECT_TRUE(Until([&] {
        const auto record = control->GetConferenceSessionDetails(conference);
        return record && record->participants.isEmpty();
    })) << Logs();

    End(conference, true);
    ASSERT_TRUE(Ended(conference)) << Logs();
}

} // namespace
