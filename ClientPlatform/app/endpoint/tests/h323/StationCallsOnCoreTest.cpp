// The H.323 station's call control on the bus of the whole core, started as
// the program starts it: the controller listens on the core's bus (the
// signal manager that will create it inside the endpoint is not built
// yet), the test kit's scripted call server stands at its DLTX transport
// or behind the real call-signalling channel on loopback, and the core's
// requests and events travel the real bus.
#include "endpoint/IClientPlatform.h"

#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/StationCallControl.h"
#include "manager/h323/station/StationInfo.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "testing/BuildSounds.h"
#include "testing/BusCapture.h"
#include "testing/InProcessCore.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/SharedEkeSession.h"
#include "testing/h323call/ScriptedCallServer.h"
#include "testing/h323call/SocketCallServer.h"
#include "testing/h323call/StationChannelLink.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using namespace H323Control;

class CNoObserver : public Utils::IThreadObserver {
public:
    void OnThreadStarted(const Utils::CStringW&) override {}
    void OnThreadEnded(const Utils::CStringW&) override {}
};

bool Started(const TestBus::BusCapture& bus)
{
    for (const auto& event : bus.Of<Msg::CStartupStatusEvent>())
        if (event->status == L"started")
            return true;
    return false;
}

class StationCallsOnCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir((m_home.Path() + "/logs").c_str(), 0700), 0);
        InProcessCore::UseConferenceStandIn();
        TestAudio::UseBuildSounds();
        m_audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        ASSERT_NE(m_audio, nullptr);
        m_core = IClientPlatform::GetInstance();
        ASSERT_TRUE(m_core->Initialize(InProcessCore::StartupInfo(m_audio.get(), 2, m_home.Path() + "/logs/")));
        ASSERT_TRUE(m_core->Start());
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return Started(m_bus); }, 60s));

        // The station: call appearances a and b (buttons 7 and 8 of the main module).
        Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
        m_station = std::make_unique<CStationInfo>(configuration);
        for (uint16_t number : {7, 8}) {
            SButtonInfo button;
            button.moduleCode = 1;
            button.number = number;
            button.buttonType = 6;
            ASSERT_TRUE(m_station->SaveButtonInfo(&button));
        }
        m_processor = std::make_unique<CDLTXMsgProcessor>(m_stateLock);
        m_settings = std::make_unique<H323::CH323Config>(configuration);
    }
    void TearDown() override
    {
        if (m_processor)
            m_processor->Stop();
        m_control.reset();
        if (m_core != nullptr)
            EXPECT_TRUE(m_core->Stop());
    }

    // The call control over the transport, with the channel's state.
    void StartControl(IDLTXTransport& transport, ICallChannelState* channel)
    {
        CStationCallLinks links;
        links.station = m_station.get();
        links.processor = m_processor.get();
        links.channel = channel;
        links.config = Config::CConfigurationManager::GetInstance();
        links.stateLock = &m_stateLock;
        m_control = std::make_unique<CStationCallControl>(links);
        CCallController& controller = m_control->Controller();
        ASSERT_TRUE(controller.Initialize(m_processor.get(), &m_threads, m_settings.get(), 0));
        ASSERT_TRUE(m_processor->Initialize(&transport, &controller));
        controller.SetRegistrationState(true);
    }

    // A call to 2001 (the press of a, its lamps, the digits, the answer),
    // then a call ringing on b and answered at the desk phone.
    void MakeAndAnswerCalls(h323call::CScriptedCallServer& server)
    {
        CCallController& controller = m_control->Controller();
        ASSERT_TRUE(server.PlayFile(TestTree::SourcePath("testing/h323call/scripts/make-call.script")));
        Msg::CCreateSessionRequest request;
        request.remoteAddress = L"2001";
        request.requestId = 77;
        m_core->GetMessageManager()->SendMessage(&request, controller.GetListenerId());
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return !m_bus.Of<Msg::CCreateSessionResponse>().empty(); }, 30s))
            << server.Failures().size();
        const auto created = m_bus.Of<Msg::CCreateSessionResponse>().front();
        EXPECT_EQ(0u, created->statusCode);
        EXPECT_EQ(77u, created->requestId);
        EXPECT_EQ(m_station->GetButtonCall(7), created->connectionId);
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return !m_bus.Of<Msg::CEstablishedEvent>().empty(); }, 30s));
        EXPECT_EQ(created->connectionId, m_bus.Of<Msg::CEstablishedEvent>().back()->connectionId);
        EXPECT_TRUE(server.WaitIdle());
        EXPECT_TRUE(server.Done());
        EXPECT_TRUE(server.Failures().empty()) << server.Failures().front();

        ASSERT_TRUE(server.PlayFile(TestTree::SourcePath("testing/h323call/scripts/incoming-call-b.script")));
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return !m_bus.Of<Msg::CIncomingSessionEvent>().empty(); }, 30s));
        const int ringing = m_bus.Of<Msg::CIncomingSessionEvent>().front()->connectionId;
        EXPECT_EQ(m_station->GetButtonCall(8), ringing);
        server.Continue();
        ASSERT_TRUE(TestThreads::WaitUntil(
            [&] { return m_bus.Of<Msg::CEstablishedEvent>().back()->connectionId == ringing; }, 30s));
        EXPECT_TRUE(server.Failures().empty()) << server.Failures().front();
    }

    // The calls through the real channel to the scripted call server behind
    // the test gatekeeper's call-signalling side, in the session if given.
    void CallOverTheChannel(H323::EKECryptoSession* session)
    {
        h323call::CSocketCallServer server;
        ASSERT_TRUE(server.Listen());
        server.Gatekeeper().SetSession(session, 0);
        h323call::CStationChannelLink link(m_stateLock, *m_processor);
        ASSERT_TRUE(link.Open(server.Port(), session));
        ASSERT_NO_FATAL_FAILURE(StartControl(link, &link));
        MakeAndAnswerCalls(server.Script());
        EXPECT_EQ(0, link.Admissions());
        server.Script().Stop();
        m_processor->Stop();
        link.Close();
        EXPECT_EQ(server.DissectionProblems(), "");
        EXPECT_EQ(server.Gatekeeper().BadIcvCount(), 0);
    }

    TempDir m_home;
    ScopedEnv m_root{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    TestBus::BusCapture m_bus;
    LogCapture m_log;
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> m_audio;
    IClientPlatform* m_core = nullptr;
    std::unique_ptr<CStationInfo> m_station;
    com::qelto::sip::ZHSyncLock m_stateLock;
    std::unique_ptr<CDLTXMsgProcessor> m_processor;
    std::unique_ptr<H323::CH323Config> m_settings;
    CNoObserver m_threads;
    std::unique_ptr<CStationCallControl> m_control;
};

TEST_F(StationCallsOnCoreTest, ACreateSessionRequestAndAnIncomingCallTravelTheCoresBus)
{
    h323call::CScriptedCallServer server([&](const h323call::Bytes& frame) {
        ZH_LOCK_SCOPE(m_stateLock);
        m_processor->ParseMsg(frame.data(), static_cast<int>(frame.size()));
    });
    ASSERT_NO_FATAL_FAILURE(StartControl(server, nullptr));
    MakeAndAnswerCalls(server);
    server.Stop();
}

// The same calls with the station's uplink in the channel's Information
// messages to the test gatekeeper's call-signalling side, and the script's
// downlink frames back over TCP; tshark reads every packet both ways.
TEST_F(StationCallsOnCoreTest, TheSameCallsTravelTheRealCallSignallingChannel)
{
    CallOverTheChannel(nullptr);
}

// And in a key-exchange session: the station-control messages go encrypted
// both ways, every message with a valid check value.
TEST_F(StationCallsOnCoreTest, TheSameCallsTravelEncryptedInAKeyExchangeSession)
{
    const std::unique_ptr<H323::EKECryptoSession> session = TestPeers::SharedEkeSession();
    CallOverTheChannel(session.get());
}

} // namespace
