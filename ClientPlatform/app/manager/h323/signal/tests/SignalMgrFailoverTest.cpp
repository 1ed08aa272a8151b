// The signal manager with its registration controller over the real RAS
// client, against two test gatekeepers on loopback at 127.0.0.1 and
// 127.0.0.2 on the standard RAS port (in the program's own network
// namespace): a login through the bus finds the first server silent, or
// registers there and then gets no answer to its keep-alives, moves to the
// second on the ReRegistration timer and registers there, with the
// call-signalling channel to the test gatekeeper's call-signalling side on
// the standard port; the logoff unregisters. Every report reaches the bus.
// The server's login information updates on that channel reach the
// registration controller (a signalling QoS record the H.245 side's audio).
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/signal/H323Controller.h"
#include "manager/h323/signal/H323SignalMgr.h"
#include "manager/h323/signal/tests/LoopbackSignalMgr.h"

#include "core/base/Random.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/QoSParameter.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "manager/media/MediaManager.h"
#include "manager/message/CoreMsgManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "message/LoginMessages.h"
#include "testing/BuildSounds.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperCallSignalling.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kFailoverRasPort = 1719;
constexpr uint16_t kFailoverCallSignallingPort = 1720;
constexpr const char* kFailoverPassword = "Pa55word";

using signaltest::CLoopbackSignalMgr;

std::vector<TestH323::SGatekeeperStep> FailoverScenario(const std::string& name,
                                                        std::map<std::string, std::string> variables = {})
{
    variables.emplace("extension", "1000");
    variables.emplace("gkid", "1,2");
    std::string error;
    auto steps = TestH323::LoadGatekeeperScript(TestTree::SourcePath("testing/h323/scenarios/" + name + ".steps"),
                                                variables, error);
    EXPECT_FALSE(steps.empty()) << error;
    return steps;
}

// The manager with both servers configured (in the order it searches
// them): `first` is the server tried first, `second` the other.
class SignalMgrFailover : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs the standard RAS port on two loopback addresses: root, in the program's own "
                            "namespace";
        ASSERT_EQ(m_at1.Port(), kFailoverRasPort);
        ASSERT_EQ(m_at2.Port(), kFailoverRasPort);
        ASSERT_TRUE(callSignalling.Listen(kFailoverCallSignallingPort));
        callSignalling.AnswerSetup();
        // The audio resources the channel's Setup proposes.
        ASSERT_TRUE(TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance()));
        TestAudio::UseBuildSounds();
        m_audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        ASSERT_TRUE(m_audio);
        ASSERT_EQ(m_media.Initialize(m_audio.get(), nullptr), 0);
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        ASSERT_EQ(m_config.SetParameter(Config::Param::SipControllerList, L"127.0.0.1,127.0.0.2", false, true), 0);
        ASSERT_EQ(m_config.SetParameter(Config::Param::LoginMode, L"1", false, true), 0);
        manager = std::make_unique<CLoopbackSignalMgr>(m_config);
        ASSERT_EQ(manager->Initialize(&m_media), 0);
        {
            com::qelto::sip::ZHSyncLockGuard lock(manager->SignalLock());
            manager->H323Config().PrepareLogin({}); // as each login does: the search order
            servers = manager->H323Config().gatekeepers;
        }
        ASSERT_EQ(servers.size(), 2u);
        first = servers[0] == L"127.0.0.1" ? &m_at1 : &m_at2;
        second = servers[0] == L"127.0.0.1" ? &m_at2 : &m_at1;
    }
    void TearDown() override
    {
        if (manager)
            manager->End();
        manager.reset();
        // The H.245 side outlives the manager and keeps no negotiator of it.
        EXPECT_FALSE(H245::CH245Controller::GetInstance().ModifyUserVideoBitRate(10, 10));
        m_media.Terminate();
    }

    void Login()
    {
        Msg::CLoginRequest login;
        login.username = L"1000";
        // The bus carries the password scrambled, as the application sends it.
        login.password = Utils::CStringW(L"Pa55word");
        Utils::ScrambleText(login.password);
        login.requestId = 7;
        GetMessageManager()->SendMessage(&login, 0);
    }
    std::vector<int> Progress()
    {
        std::vector<int> progress;
        for (const auto& event : bus.Of<Msg::CLinkRecoveryProgressEvent>())
            progress.push_back(event->statusCode);
        return progress;
    }
    // The logoff unregisters at the second server: its answer, then the
    // login status `statuses`.
    void LogoffAtTheSecond(size_t statuses)
    {
        Msg::CLogoffRequest logoff;
        logoff.forceLogoff = false;
        logoff.requestId = 8;
        GetMessageManager()->SendMessage(&logoff, 0);
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == statuses; }, 30s));
        ASSERT_EQ(bus.Of<Msg::CLogoffResponse>().size(), 1u);
        EXPECT_EQ(bus.Of<Msg::CLogoffResponse>()[0]->statusCode, 0u);
        EXPECT_EQ(bus.Of<Msg::CLogoffStartedEvent>().size(), 1u);
        EXPECT_FALSE(bus.Of<Msg::CLoginStatusEvent>().back()->registered);
        EXPECT_FALSE(manager->IsLoggedIn());
        ASSERT_FALSE(callSignalling.Received().empty());
        EXPECT_EQ(callSignalling.Received()[0].type, QX_Q931_SETUP);
        ASSERT_TRUE(second->WaitDone(10000));
        EXPECT_TRUE(second->Failures().empty()) << second->Failures().front();
        EXPECT_EQ(log.Text().find(kFailoverPassword), std::string::npos);
    }

    TestBus::BusCapture bus;
    LogCapture log;
    std::unique_ptr<CLoopbackSignalMgr> manager;
    std::vector<Utils::CStringW> servers;
    TestH323::CGatekeeperRas* first = nullptr;
    TestH323::CGatekeeperRas* second = nullptr;

    TestH323::CGatekeeperRas m_at1{kFailoverPassword, kFailoverRasPort, "127.0.0.1"};
    TestH323::CGatekeeperRas m_at2{kFailoverPassword, kFailoverRasPort, "127.0.0.2"};
    Config::CConfigurationManager m_config;
    TestPeers::CGatekeeperCallSignalling callSignalling;
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> m_audio;
    Media::CMediaManager m_media;
};

TEST_F(SignalMgrFailover, ALoginMovesFromASilentServerToTheNextAndTheLogoffUnregistersThere)
{
    first->Run(FailoverScenario("discovery-unanswered"));
    second->Run(FailoverScenario("password-registration"), 60000);
    Login();
    // Registered, then the channel up.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == 2; }, 60s));
    ASSERT_EQ(bus.Of<Msg::CLoginResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CLoginResponse>()[0]->statusCode, 0u);
    EXPECT_EQ(bus.Of<Msg::CLoginResponse>()[0]->requestId, 7u);
    EXPECT_TRUE(manager->IsLoggedIn());
    ASSERT_TRUE(first->WaitDone(1000));
    EXPECT_TRUE(first->Failures().empty()) << first->Failures().front();
    EXPECT_EQ(manager->H323Config().serverInUse, servers[1]);
    EXPECT_NE(log.Text().find("H323: NextRegistration("), std::string::npos);
    EXPECT_NE(log.Text().find("ReRegistration Timer calling re-registration."), std::string::npos);

    // Two attempts, each with its address and request reports, then the login.
    EXPECT_EQ(bus.Of<Msg::CLoginStartedEvent>().size(), 2u);
    EXPECT_EQ(Progress(), (std::vector<int>{26, 29, 26, 29}));
    ASSERT_EQ(bus.Of<Msg::CLoginStatusEvent>().size(), 2u);
    EXPECT_TRUE(bus.Of<Msg::CLoginStatusEvent>()[0]->registered);
    EXPECT_EQ(bus.Of<Msg::CLoginStatusEvent>()[0]->statusCode, 0);
    EXPECT_TRUE(bus.Of<Msg::CLoginStatusEvent>()[1]->registered);
    EXPECT_EQ(bus.Of<Msg::CLoginStatusEvent>()[1]->statusCode, 409);
    LogoffAtTheSecond(3);
}

TEST_F(SignalMgrFailover, AServerThatStopsAnsweringKeepAlivesIsLeftForTheNext)
{
    // The first registers the station with server-opened signalling and a
    // time to live of 8 s, then answers nothing: its keep-alive RRQs run out
    // of retries, and with no call the station moves on at once (the
    // primary server search time is 0).
    first->Run(FailoverScenario("tts-keep-alive-unanswered", {{"ttl", "8"}}), 30000);
    second->Run(FailoverScenario("password-registration"), 90000);
    Login();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CLoginStatusEvent>().empty(); }, 30s)) << log.Text();
    ASSERT_EQ(bus.Of<Msg::CLoginResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CLoginResponse>()[0]->statusCode, 0u);
    EXPECT_EQ(manager->H323Config().serverInUse, servers[0]);
    ASSERT_TRUE(first->WaitDone(30000));
    EXPECT_TRUE(first->Failures().empty()) << first->Failures().front();

    // Registered at the second, then the channel up there.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == 3; }, 60s))
        << log.Text();
    EXPECT_EQ(manager->H323Config().serverInUse, servers[1]);
    EXPECT_TRUE(manager->IsLoggedIn());
    const std::string text = log.Text();
    EXPECT_NE(text.find("H323: RASKeepaliveFailed(error code= 37, Module Match = 1)"), std::string::npos);
    EXPECT_NE(text.find("H323: RASKeepAliveFailed and PST has expired"), std::string::npos);
    EXPECT_NE(text.find("ReRegistration Timer calling re-registration."), std::string::npos);
    // Registered at each in turn: one login answer, two attempts with their
    // reports, both registrations and the second's channel on the bus.
    EXPECT_EQ(bus.Of<Msg::CLoginResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CLoginStartedEvent>().size(), 2u);
    EXPECT_EQ(Progress(), (std::vector<int>{26, 29, 26, 29}));
    const auto statuses = bus.Of<Msg::CLoginStatusEvent>();
    for (const auto& status : statuses)
        EXPECT_TRUE(status->registered);
    EXPECT_EQ(statuses[0]->statusCode, 0);
    EXPECT_EQ(statuses[1]->statusCode, 0);
    EXPECT_EQ(statuses[2]->statusCode, 409);
    LogoffAtTheSecond(4);
}

TEST_F(SignalMgrFailover, TheManagersEndWhileRegisteredUnregistersAndTakesTheAnswer)
{
    first->Run(FailoverScenario("password-registration"), 60000);
    Login();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == 2; }, 60s))
        << log.Text();
    // The end sends the unregistration; the server's answer reaches the RAS
    // client's receiver while the client's end waits for that receiver.
    manager->End();
    ASSERT_TRUE(first->WaitDone(10000));
    EXPECT_TRUE(first->Failures().empty()) << first->Failures().front();
    EXPECT_EQ(log.Text().find("did not end within"), std::string::npos) << log.Text();
    // The process's H.245 side keeps no hold on the test's media manager.
    EXPECT_EQ(H245::CH245Controller::GetInstance().Audio().MediaManager(), nullptr);
    manager.reset();
}

// One login information update as the call server sends it on the
// call-signalling channel.
asn1per::Value LoginInfoUpdate(const std::function<void(asn1per::Value& update)>& fill)
{
    H323::CNsdMessage nsd;
    fill(nsd.Message().Select("loginInfoUpdate"));
    return TestPeers::CGatekeeperCallSignalling::NsdElement(nsd.Message());
}

// Without the call server's non-audio rate the video's cap is the station's
// configured session rate less its audio share (x 10, in 100 bit/s), as
// the initialised manager gave its configuration to the H.245 side; its end
// takes it back.
TEST_F(SignalMgrFailover, TheVideoBitRateCapComesFromTheStationsConfiguration)
{
    namespace P = Config::Param;
    ASSERT_EQ(m_config.SetIntParameter(P::SessionMaxBitRate, 1000), 0);
    ASSERT_EQ(m_config.SetIntParameter(P::MediaMaxBitRateAudio, 40), 0);
    H245::CH245VideoControl& video = H245::CH245Controller::GetInstance().Video();
    video.SetMaxNonAudioBitRate(0);
    EXPECT_EQ(video.DetermineMaxBitRate(), 9600u) << "(1000 - 40) x 10, not (1920 - 64) x 10";
    manager->End();
    EXPECT_EQ(video.DetermineMaxBitRate(), 18560u) << "the ended manager's configuration is not read";
}

TEST_F(SignalMgrFailover, TheServersLoginInformationUpdatesOnTheChannelReachTheRegistrationController)
{
    first->Run(FailoverScenario("password-registration"), 60000);
    Login();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Of<Msg::CLoginStatusEvent>().size() == 2; }, 60s))
        << log.Text();
    namespace P = Config::Param;
    const auto locked = [&](const auto& read) {
        com::qelto::sip::ZHSyncLockGuard lock(manager->SignalLock());
        return read();
    };
    // An audio record: its DSCP and port range into the configuration.
    ASSERT_TRUE(callSignalling.SendInformation({LoginInfoUpdate([](asn1per::Value& update) {
        H323::SQoSParameter audio;
        audio.type = H323::SQoSParameter::kAudio;
        audio.flags = H323::SQoSParameter::kDscp | H323::SQoSParameter::kPortRange;
        audio.dscp = 40;
        audio.portLow = 40000;
        audio.portHigh = 40100;
        H323::EncodeQoSParameter(audio, update.Select("qosParameters").Append());
    })}));
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        return locked([&] { return m_config.GetIntValue(P::QPRDscpForAudio, -1) == 40; });
    })) << log.Text();
    EXPECT_EQ(locked([&] { return m_config.GetIntValue(P::RtpPortLow, -1); }), 40000);
    // A signalling record: the RAS flow towards the server the station is
    // registered with, recorded on the H.245 side's audio for the media.
    ASSERT_TRUE(callSignalling.SendInformation({LoginInfoUpdate([](asn1per::Value& update) {
        H323::SQoSParameter signalling;
        signalling.type = 1;
        signalling.flags = H323::SQoSParameter::kDscp;
        signalling.dscp = 36;
        H323::EncodeQoSParameter(signalling, update.Select("qosParameters").Append());
    })}));
    H245::CH245AnnexLAudio& audio = H245::CH245Controller::GetInstance().Audio();
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return locked([&] { return audio.RasRecord().dscp == 36; }); }))
        << log.Text();
    locked([&] {
        EXPECT_EQ(audio.RasRecord().protocol, 17u);
        EXPECT_EQ(audio.RasRecord().localAddress, 0x7F000001u);
        EXPECT_EQ(audio.RasRecord().remoteAddress, first == &m_at1 ? 0x7F000001u : 0x7F000002u);
        EXPECT_EQ(audio.RasRecord().remotePort, kFailoverRasPort);
        return 0;
    });
    // An alternate gatekeeper of another server: the current servers
    // replaced, the registered address kept, the primary server's address
    // saved as the configured alternates.
    ASSERT_TRUE(callSignalling.SendInformation({LoginInfoUpdate([](asn1per::Value& update) {
        asn1per::Value& entry = update.Select("alternateGatekeepers").Append();
        entry.Set("kind").number = 0;
        entry.Set("address").octets = {127, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        entry.Set("value").number = 0;
        entry.Set("port").number = 1719;
        entry.Set("gatekeeperIdentifier").text = {3};
    })}));
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        return locked([&] { return m_config.GetStringValue(P::AlternateGKAddressList, L"") == L"127.0.0.5"; });
    })) << log.Text();
    EXPECT_NE(log.Text().find("H323: ReceivedGatekeeperList(list of gatekeepers (from TCP channel))."),
              std::string::npos);
    // The recovery parameters: TCP keep-alive on with the server's values.
    ASSERT_TRUE(callSignalling.SendInformation({LoginInfoUpdate([](asn1per::Value& update) {
        // Presence (primary search time), option 0, time 40, third 5,
        // interval 6, primary search 90.
        update.Select("data").octets = {0x80, 0, 0, 0, 0, 40, 0, 5, 0, 6, 0, 90, 0, 0, 0, 0};
    })}));
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        return locked([&] { return manager->H323Config().keepAliveTime == 40; });
    })) << log.Text();
    locked([&] {
        const H323::CH323Config& config = manager->H323Config();
        EXPECT_TRUE(config.keepAliveEnabled);
        EXPECT_EQ(config.keepAliveInterval, 6);
        EXPECT_EQ(config.keepAliveFourthValue, 5);
        return 0;
    });
    EXPECT_NE(log.Text().find("H323: New primary server search timer: 90 seconds."), std::string::npos);
    manager->End();
    ASSERT_TRUE(first->WaitDone(10000));
    EXPECT_TRUE(first->Failures().empty()) << first->Failures().front();
}

} // namespace
