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
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/conference/ConferenceResourceManager.h"
#include "manager/config/ConfigurationManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "message/ConferenceMessages.h"
#include "message/SignalManagerEvents.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/BusCapture.h"
#include "testing/CcmpServerPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SignalingAvailable.h"
#include "testing/SippCallServer.h"
#include "testing/SippPeer.h"
#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/TreePaths.h"
#include "voiceengine/audio/AudioDevice.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace P = Config::Param;
using TestPeers::CCcmpServer;

constexpr const char* kPassword = "pool-secret-635";
constexpr int kEstablished = 4;
constexpr int kConferenceCompleted = 0;
constexpr int32_t kStationUserName = 740;
constexpr const char* kStationDevice = "wav:pool-station";
constexpr int kToneRate = 16000;
constexpr int32_t kAdvancedAvailable = 2;
constexpr int32_t kResourceMonitored = 1;
constexpr const char* kPoolConference = "xcon:kw1@conf.test";

std::string PoolText(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

class ConferencePoolCoreTest : public ::testing::Test, protected AppTestKit::HubFollower {
protected:
    void SetUp() override
    {
        std::string error;
        if (!sipp.StartKitScenario("sipp_kw_focus.xml", "", error, TestPeers::SippCallServerOptions(sipp)))
            QELTO_PEER_MISSING() << error;
        ServerHoldsThePoolsConference();
        if (!ccmp.Start(error))
            QELTO_PEER_MISSING() << "CCMP server peer not available: " << error;
        station = std::make_unique<AppTestKit::AppStation>(kPassword);
        ASSERT_TRUE(TestAudio::WriteTestWav(home.Path() + "/tone.wav",
                                            TestAudio::MakeTone(kToneRate, 700.0, 60000, 8000), kToneRate));
        qvoe::RegisterWavDevice(kStationDevice, home.Path() + "/tone.wav", "");
        ASSERT_TRUE(layers->Start([this](WEQAUserInterfaceController* started) {
            hub = started;
            Follow(hub);
        })) << coreLog.Text();
        control = layers->control;
        const std::string server = "127.0.0.2:" + std::to_string(sipp.Port()) + ";transport=udp";
        Set(P::SipControllerList, server);
        Set(kStationUserName, "sip:alice@127.0.0.2");
        Set(P::DiscoverQeltoEnvironment, "1");
        // The KW kind on the pool: a conference server and no factory
        // address; the pool's one conference, read over plain HTTP.
        Set(P::ConferenceFactoryURI, "");
        Set(P::ConferenceServerAddress, "127.0.0.1");
        Set(P::ConferenceServerPort, std::to_string(ccmp.Port()));
        Set(P::ConferenceServiceAddress, "ccmp");
        Set(P::UseSecureHTTPForConferencingService, "0");
        Set(P::MaxNumConferenceResources, "1");
        const auto audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        ASSERT_TRUE(audio->SetPlaybackDeviceName(Utils::NarrowToWide(kStationDevice)));
        ASSERT_TRUE(audio->SetMicrophoneDeviceName(Utils::NarrowToWide(kStationDevice)));
    }
    void TearDown() override
    {
        layers.reset();
        station.reset();
        qvoe::UnregisterWavDevice(kStationDevice);
        EXPECT_EQ(coreLog.Text().find(kPassword), std::string::npos);
    }

    static void Set(int32_t parameter, const std::string& value)
    {
        ASSERT_EQ(Config::CConfigurationManager::GetInstance()->SetParameter(
                      parameter, Utils::MultiByteToWideString(value.c_str()), Config::eCONFIG_XML, false, true),
                  0);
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
                      kPoolConference, {{"sip:kw1-mod" + at, "MODERATOR", "2468"}, {"sip:kw1" + at, "CONFEREE", "1357"}},
                      "false"))});
        ccmp.Rule("user", "*", {ccmp.Body(CCcmpServer::User())});
    }

    std::string Logs() const { return coreLog.Text() + AppLogFolder::Text() + sipp.Log() + sipp.Messages(); }
    size_t SippSaw(const std::string& pattern) const
    {
        const std::string messages = sipp.Messages();
        const std::regex expression(pattern);
        return static_cast<size_t>(
            std::distance(std::sregex_iterator(messages.begin(), messages.end(), expression), std::sregex_iterator()));
    }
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
    template <class Response>
    bool Answered(int conferenceId, uint32_t& status)
    {
        if (!Until([&] {
                for (const auto& response : bus.Of<Response>())
                    if (response->conferenceId == conferenceId)
                        return true;
                return false;
            }))
            return false;
        status = bus.Of<Response>().back()->statusCode;
        return true;
    }

    AppTestKit::AppHome home{TestTree::SourcePath("config")};
    TestPeers::CSippPeer sipp;
    CCcmpServer ccmp{home.Path()};
    LogCapture coreLog;
    TestBus::BusCapture bus;
    std::unique_ptr<AppTestKit::AppStation> station;
    std::unique_ptr<AppTestKit::AppLayers> layers = std::make_unique<AppTestKit::AppLayers>();
    WEQAUserInterfaceController* hub = nullptr;
    WEQAControlLayer* control = nullptr;
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

TEST_F(ConferencePoolCoreTest, TheCallPanelsConferenceRunsOnThePoolsConferenceAndGivesItBack)
{
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus); })) << Logs();
    const size_t startUp = TestBus::SignalingReports(bus);
    layers->bridge->StartExtensionLogin();
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus, startUp); })) << Logs();
    ASSERT_TRUE(Until([&] {
        for (const auto& discovered : bus.Of<Msg::CFeatureSetDiscovered>())
            if (discovered->qeltoEnvironment)
                return true;
        return false;
    })) << Logs();
    ASSERT_TRUE(Until([&] {
        for (const auto& available : bus.Of<Msg::CConferenceResourcesAvailableEvent>())
            if (available->conferenceType == kAdvancedAvailable)
                return true;
        return false;
    })) << Logs();

    // The call panel's conference of the call with a number: the second
    // call first, then the conference on the pool's conference, which both
    // calls join by a transfer to its participant address.
    control->makeCall("2002", false);
    const int first = AddedCall(0);
    ASSERT_NE(first, -1) << Logs();
    ASSERT_TRUE(CallState(first, kEstablished)) << Logs();
    control->Conference(first, -1, "2003", false, false);
    const int second = AddedCall(1);
    ASSERT_NE(second, -1) << Logs();
    ASSERT_TRUE(Until([&] { return !bus.Of<Msg::CConferenceCreatedEvent>().empty(); })) << Logs();
    const int conference = bus.Of<Msg::CConferenceCreatedEvent>().front()->conferenceId;
    ASSERT_TRUE(Until([&] { return !conferenceResults.empty(); })) << Logs();
    EXPECT_EQ(conferenceResults.front(), kConferenceCompleted) << Logs();
    EXPECT_EQ(SippSaw("INVITE sip:kw1-mod@"), 1u) << sipp.Messages();
    EXPECT_EQ(SippSaw("SUBSCRIBE sip:[^\\n]*\\n(?:[^\\n]+\\n)*Event: *conference"), 1u) << sipp.Messages();
    EXPECT_EQ(SippSaw("REFER sip:[^\\n]*\\n(?:[^\\n]+\\n)*Refer-To: *<?sip:kw1@"), 2u) << sipp.Messages();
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
    EXPECT_EQ(CcmpOperations("user").size(), 2u) << "a mute and a drop of the party";

    // The end: the focus call hangs up, and the pool watches its conference
    // again until the server reports it inactive.
    control->disconnectCall(first, -1);
    ASSERT_TRUE(Until([&] {
        for (const auto& ended : bus.Of<Msg::CConferenceEndedEvent>())
            if (ended->conferenceId == conference)
                return true;
        return false;
    })) << Logs();
    EXPECT_TRUE(Until([&] { return SippSaw("BYE sip:kw1@") == 1; })) << sipp.Messages();
    EXPECT_TRUE(PoolConferenceIn(kResourceMonitored)) << Logs();
}

} // namespace
