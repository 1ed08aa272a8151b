// The H.323 station's call control on the bus of the whole core, started as
// the program starts it: the controller listens on the core's bus (the
// signal manager that will create it inside the endpoint is not built
// yet), the test kit's scripted call server stands at its DLTX transport,
// and the core's requests and events travel the real bus.
#include "endpoint/IClientPlatform.h"

#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/StationCallControl.h"
#include "manager/h323/station/StationInfo.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCSound.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "testing/BusCapture.h"
#include "testing/InProcessCore.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323call/ScriptedCallServer.h"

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

TEST(StationCallsOnCoreTest, ACreateSessionRequestAndAnIncomingCallTravelTheCoresBus)
{
    TempDir home;
    ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
    ASSERT_EQ(mkdir((home.Path() + "/logs").c_str(), 0700), 0);
    TestBus::BusCapture bus;
    LogCapture log;
    InProcessCore::UseConferenceStandIn();
    WEQMedia::CWRTCSound::SetInstallationRoot(TestTree::BuildPath(QELTO_SOUNDS_ROOT));
    const auto audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    ASSERT_NE(audio, nullptr);
    IClientPlatform* core = IClientPlatform::GetInstance();
    ASSERT_TRUE(core->Initialize(InProcessCore::StartupInfo(audio.get(), 2, home.Path() + "/logs/")));
    ASSERT_TRUE(core->Start());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Started(bus); }, 60s));

    // The station: call appearances a and b (buttons 7 and 8 of the main module).
    Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
    CStationInfo station(configuration);
    for (uint16_t number : {7, 8}) {
        SButtonInfo button;
        button.moduleCode = 1;
        button.number = number;
        button.buttonType = 6;
        ASSERT_TRUE(station.SaveButtonInfo(&button));
    }
    com::qelto::sip::ZHSyncLock stateLock;
    CDLTXMsgProcessor processor(stateLock);
    H323::CH323Config settings(configuration);
    CNoObserver threads;
    auto control = std::make_unique<CStationCallControl>([&] {
        CStationCallLinks links;
        links.station = &station;
        links.processor = &processor;
        links.config = &configuration;
        links.stateLock = &stateLock;
        return links;
    }());
    h323call::CScriptedCallServer server([&](const h323call::Bytes& frame) {
        ZH_LOCK_SCOPE(stateLock);
        processor.ParseMsg(frame.data(), static_cast<int>(frame.size()));
    });
    CCallController& controller = control->Controller();
    ASSERT_TRUE(controller.Initialize(&processor, &threads, &settings, 0));
    ASSERT_TRUE(processor.Initialize(&server, &controller));
    controller.SetRegistrationState(true);

    // A call to 2001: the press of a, its lamps, the digits, the answer.
    ASSERT_TRUE(server.PlayFile(TestTree::SourcePath("testing/h323call/scripts/make-call.script")));
    Msg::CCreateSessionRequest request;
    request.remoteAddress = L"2001";
    request.requestId = 77;
    core->GetMessageManager()->SendMessage(&request, controller.GetListenerId());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CCreateSessionResponse>().empty(); }, 30s))
        << server.Failures().size();
    const auto created = bus.Of<Msg::CCreateSessionResponse>().front();
    EXPECT_EQ(0u, created->statusCode);
    EXPECT_EQ(77u, created->requestId);
    EXPECT_EQ(station.GetButtonCall(7), created->connectionId);
    ASSERT_FALSE(bus.Of<Msg::CEstablishedEvent>().empty());
    EXPECT_EQ(created->connectionId, bus.Of<Msg::CEstablishedEvent>().back()->connectionId);
    EXPECT_TRUE(server.Done());
    EXPECT_TRUE(server.Failures().empty());

    // A call rings on b and is answered at the desk phone.
    ASSERT_TRUE(server.PlayFile(TestTree::SourcePath("testing/h323call/scripts/incoming-call-b.script")));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CIncomingSessionEvent>().empty(); }, 30s));
    const int ringing = bus.Of<Msg::CIncomingSessionEvent>().front()->connectionId;
    EXPECT_EQ(station.GetButtonCall(8), ringing);
    server.Continue();
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return bus.Of<Msg::CEstablishedEvent>().back()->connectionId == ringing; }, 30s));

    server.Stop();
    processor.Stop();
    control.reset();
    EXPECT_TRUE(core->Stop());
}

} // namespace
