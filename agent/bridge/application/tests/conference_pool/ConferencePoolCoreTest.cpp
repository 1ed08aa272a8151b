// The meet-me conference on the conference pool end to end: the program's
// own layers (the hub, the control layer with the program's components,
// the bridge) over the real core, with the kit's CCMP server (over HTTP)
// holding the pool's one conference and sipp (the kit's
// peers/sipp_kw_focus.xml) as the station's registrar and call server, in
// the ZTL environment, and as that conference's focus:
// - the pool reads the server's conference at registration and announces
//   it; the call panel's conference of a call (2002) with a number (2003)
//   builds the conference on it: the focus call to its moderator address,
//   the roster subscription, and both calls transferred into it;
// - the roster's NOTIFYs bring the two parties; a party is muted and
//   dropped over CCMP, and the roster follows (muted, gone);
// - ending the conference hangs up the focus call and gives the
//   conference back to the pool, which watches it again.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/conference/ConferenceResourceManager.h"
#include "message/ConferenceMessages.h"
#include "testing/AppLogFolder.h"
#include "testing/AppSippStation.h"
#include "testing/CcmpServerPeer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace P = Config::Param;
using TestPeers::CCcmpServer;

constexpr int kConferenceCompleted = 0;
constexpr int32_t kAdvancedAvailable = 2;
constexpr int32_t kResourceMonitored = 1;
constexpr const char* kPoolConference = "xcon:kw1@conf.test";

std::string PoolText(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

class ConferencePoolCoreTest : public AppTestKit::AppSippStation {
protected:
    void SetUp() override
    {
        if (!Start("sipp_kw_focus.xml", "pool-secret-635", "wav:pool-station", 700.0))
            return;
        ServerHoldsThePoolsConference();
        std::string error;
        if (!ccmp.Start(error))
            QELTO_PEER_MISSING() << "CCMP server peer not available: " << error;
        // The KW kind on the pool: a conference server and no factory
        // address; the pool's one conference, read over plain HTTP.
        SetParameter(P::ConferenceFactoryURI, "");
        SetParameter(P::ConferenceServerAddress, "127.0.0.1");
        SetParameter(P::ConferenceServerPort, std::to_string(ccmp.Port()));
        SetParameter(P::ConferenceServiceAddress, "ccmp");
        SetParameter(P::UseSecureHTTPForConferencingService, "0");
        SetParameter(P::MaxNumConferenceResources, "1");
    }

    // The server's one conference, inactive, with its moderator and
    // participant addresses at sipp; CCMP user requests are answered 200.
    void ServerHoldsThePoolsConference()
    {
        const std::string at = "@127.0.0.2:" + std::to_string(sipp.Port()) + ";transport=udp";
        ccmp.Rule("blueprints", "-", {ccmp.Body(CCcmpServer::Blueprints({"xcon:bp-audio@conf.test"}))});
        ccmp.Rule("confs", "-", {ccmp.Body(CCcmpServer::Confs({kPoolConference}))});
        ccmp.Rule("conf", kPoolConference,
                  {ccmp.Body(CCcmpServer::Conf(
                      kPoolConference,
                      {{"sip:kw1-mod" + at, "MODERATOR", "2468"}, {"sip:kw1" + at, "CONFEREE", "1357"}}, "false"))});
        ccmp.Rule("user", "*", {ccmp.Body(CCcmpServer::User())});
    }

    std::string Logs() const override { return AppSippStation::Logs() + AppLogFolder::Text(); }
    // The CCMP requests of the kind received so far: operation and body.
    std::vector<std::string> CcmpOperations(const std::string& kind) const
    {
        std::vector<std::string> operations;
        for (const auto& request : ccmp.Received())
            if (request.kind == kind)
                operations.push_back(request.operation + " " + request.body);
        return operations;
    }
    // The roster as the core reported it: participant id -> muted.
    std::map<std::string, bool> Roster(int conferenceId) const
    {
        std::map<std::string, bool> roster;
        for (const auto& message : bus.Of<Msg::CBaseMessage>()) {
            if (const auto* entered = dynamic_cast<const Msg::CConferenceParticipantEnteredEvent*>(message.get())) {
                if (entered->conferenceId != conferenceId)
                    continue;
                for (unsigned i = 0; i < entered->participants.GetCount(); ++i) {
                    const CConferenceParticipant& participant = *entered->participants.GetAt(static_cast<int>(i));
                    roster[PoolText(participant.participantId.Get())] =
                        participant.participantMuted.IsSet() && participant.participantMuted.Get();
                }
            } else if (const auto* updated =
                           dynamic_cast<const Msg::CConferenceParticipantUpdatedEvent*>(message.get())) {
                if (updated->conferenceId != conferenceId || !updated->participant.IsSet())
                    continue;
                const CConferenceParticipant& participant = updated->participant.Get();
                roster[PoolText(participant.participantId.Get())] =
                    participant.participantMuted.IsSet() && participant.participantMuted.Get();
            } else if (const auto* exited =
                           dynamic_cast<const Msg::CConferenceParticipantExitedEvent*>(message.get())) {
                if (exited->conferenceId != conferenceId)
                    continue;
                for (unsigned i = 0; i < exited->participantIds.GetCount(); ++i)
                    roster.erase(PoolText(*exited->participantIds.GetAt(static_cast<int>(i))));
            }
        }
        return roster;
    }
    bool PoolConferenceIn(int32_t state)
    {
        return Until([&] {
            const Utils::CArray<CConferenceResource> pool =
                Control::CConferenceResourceManager::GetInstance()->GetResources();
            return pool.GetSize() == 1 && pool.GetAt(0)->state == state;
        });
    }

    CCcmpServer ccmp{home.Path()};
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

TEST_F(ConferencePoolCoreTest, TheCallPanelsConferenceRunsOnThePoolsConferenceAndGivesItBack)
{
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(Until([&] {
        for (const auto& available : bus.Of<Msg::CConferenceResourcesAvailableEvent>())
            if (available->conferenceType == kAdvancedAvailable)
                return true;
        return false;
    })) << Logs();

    // The call panel's conference of the call with a number: the second
    // call first, then the conference on the pool's conference, which both
    // calls join by a transfer to its participant address.
    const auto [first, second] = OneStepConference("2002", "2003");
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    const int conference = CreatedConference(0);
    ASSERT_NE(conference, -1) << Logs();
    ASSERT_TRUE(Until([&] { return !conferenceResults.empty(); })) << Logs();
    EXPECT_EQ(conferenceResults.front(), kConferenceCompleted) << Logs();
    EXPECT_EQ(sipp.MessagesMatching("INVITE sip:kw1-mod@"), 1u) << sipp.Messages();
    EXPECT_EQ(sipp.MessagesMatching("SUBSCRIBE sip:[^\\n]*\\n(?:[^\\n]+\\n)*Event: *conference"), 1u)
        << sipp.Messages();
    EXPECT_EQ(sipp.MessagesMatching("REFER sip:[^\\n]*\\n(?:[^\\n]+\\n)*Refer-To: *<?sip:kw1@"), 2u) << sipp.Messages();
    EXPECT_TRUE(PoolConferenceIn(Control::CConferenceResourceManager::RESOURCE_ACTIVE)) << Logs();

    // The roster's NOTIFYs bring both parties beside the station.
    ASSERT_TRUE(Until([&] { return Roster(conference).size() >= 3; })) << Logs();
    EXPECT_EQ((std::map<std::string, bool>{{"alice", false}, {"2002", false}, {"2003", false}}), Roster(conference))
        << Logs();

    // Mute over CCMP; the roster shows it muted once the server says so
    // (its NOTIFY follows the focus call's next re-offer).
    Msg::CMuteParticipantRequest mute;
    mute.conferenceId = conference;
    mute.participantIds.Add(Utils::CStringW(L"2002"));
    mute.muteState = true;
    CClientPlatformAdaptor::GetInstance()->SendRequest(&mute, true);
    uint32_t status = 99;
    ASSERT_TRUE(Answered<Msg::CMuteParticipantResponse>(conference, status)) << Logs();
    EXPECT_EQ(status, 0u) << Logs();
    control->holdConference(conference);
    ASSERT_TRUE(Until([&] { return Roster(conference)["2002"]; })) << Logs();
    EXPECT_FALSE(Roster(conference)["2003"]);

    // The drop over CCMP; the roster loses the party.
    Msg::CDropParticipantRequest drop;
    drop.conferenceId = conference;
    drop.participantId = L"2002";
    CClientPlatformAdaptor::GetInstance()->SendRequest(&drop, true);
    ASSERT_TRUE(Answered<Msg::CDropParticipantResponse>(conference, status)) << Logs();
    EXPECT_EQ(status, 0u) << Logs();
    control->resumeConference(conference);
    ASSERT_TRUE(Until([&] { return Roster(conference).count("2002") == 0; })) << Logs();
    EXPECT_EQ((std::map<std::string, bool>{{"alice", false}, {"2003", false}}), Roster(conference)) << Logs();
    // A mute and a drop, each of the party.
    const std::vector<std::string> users = CcmpOperations("user");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].substr(0, users[0].find(' ')), "update") << users[0];
    EXPECT_EQ(users[1].substr(0, users[1].find(' ')), "delete") << users[1];
    for (const std::string& user : users)
        EXPECT_NE(user.find("sip:2002@127.0.0.2"), std::string::npos) << user;

    // The end: the remaining party's call hangs the conference up (the
    // dropped party's call has left the window's record with the roster),
    // the focus call ends, and the pool watches its conference again until
    // the server reports it inactive.
    control->disconnectCall(second, -1);
    ASSERT_TRUE(ConferenceEnded(conference)) << Logs();
    EXPECT_TRUE(Until([&] { return sipp.MessagesMatching("BYE sip:kw1@") == 1; })) << sipp.Messages();
    EXPECT_TRUE(PoolConferenceIn(kResourceMonitored)) << Logs();
}

} // namespace
