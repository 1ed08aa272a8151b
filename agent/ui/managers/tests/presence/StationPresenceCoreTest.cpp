// The user's own presence while the agent is signed out, end to end: the
// full-window manager and its main window over the program's layers with
// its application managers and the real core. The station signs in over TLS
// at kamailio (127.0.0.2), which is also the presence server, with presence
// for the station and the agent (mode 2). The agent signs in and out as the
// core reports it to the agent controller; once signed out, the published
// PIDF follows the station: available, on a call to baresip (2001), and
// available again after the call.
#include "agent/ui/managers/tests/TestProgram.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/AppManagerFactory.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/widgets/WidgetResources.h"
#include "message/FeatureAgentMessages.h"
#include "testing/AppLayers.h"
#include "testing/AppPresence.h"
#include "testing/AppTlsTrust.h"
#include "testing/BaresipControl.h"
#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr const char* kStationPassword = "presence-secret-163";
constexpr const char* kCalleePassword = "callee-secret-163";
constexpr int kBoundMs = 90000;
constexpr int kStationAndAgent = 2;
constexpr int kLoggedIn = 1;
constexpr int kNotLoggedIn = 3;
constexpr int kReadyWorkState = 3;
constexpr const char* kStationAvailable = "Station: Available, Agent: Offline";
constexpr const char* kStationOnACall = "Station: On a call, Agent: Offline";

// The agent's state as the core reports it to the agent controller.
void ReportAgentState(int loginState, int workState = 0)
{
    auto event = std::make_shared<Msg::CAgentStateEvent>();
    event->agentLoginState = loginState;
    if (loginState == kLoggedIn)
        event->currentStateInfo.Value().agentState = workState;
    CClientPlatformAdaptor::GetInstance()->OnMessageReceived(event);
}

TEST(StationPresenceCore, ASignedOutAgentsPresenceFollowsTheStation)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.SetAddress("127.0.0.2");
    kamailio.EnableTls();
    kamailio.ServePresence();
    kamailio.AddSubscriber("alice", kStationPassword);
    kamailio.AddSubscriber("2001", kCalleePassword);
    kamailio.AnswerAllOptions(200, "OK");
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CBaresipPeer callee;
    callee.RegisterWith(kamailio.Port(), kCalleePassword, kamailio.Address());
    if (!callee.Start(error, "2001"))
        QELTO_PEER_MISSING() << error;
    TestPeers::CBaresipControl calleeControl{callee.ControlPort()};
    ASSERT_TRUE(calleeControl.Connect());

    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    LogCapture coreLog;
    QeltoWidgets::InitResources();
    AppManagerFactory managers;
    CWEQAdaptor::SetAppManagerFactory(&managers);
    {
        const AppTestKit::AppStation station(kStationPassword);
        SecurityStorageModule::instance()->setUseSettingsStore(true);
        UIManager manager;
        AppTestKit::AppLayers layers;
        int stationState = -1;
        QObject receiver;
        ASSERT_TRUE(layers.Start(
            [&](WEQAUserInterfaceController* hub) {
                QObject::connect(hub, &WEQAUserInterfaceController::setStationState, &receiver,
                                 [&](UIStationState state) { stationState = int(state); });
            },
            &manager))
            << coreLog.Text();
        const AppTestKit::AppTlsTrust trust(kamailio.TlsCaFile());
        ASSERT_TRUE(trust.Ok()) << coreLog.Text();
        ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice", true));
        ASSERT_TRUE(AppTestKit::SetUpAppPresence(kamailio, kStationAndAgent));
        ASSERT_EQ(WEQConfigurationModule::GetSignaling(), 2);
        manager.setCredentialStore(station.Store());
        manager.Initialize();
        const auto logs = [&] {
            return AppTestKit::PublishedText(kamailio) + coreLog.Text() + kamailio.Log() + callee.Log();
        };
        const auto until = [](const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kBoundMs); };

        layers.bridge->StartExtensionLogin();
        ASSERT_TRUE(until([&] { return stationState == kUIStationIdle; })) << logs();
        Msg::CCapabilitiesUpdatedEvent capabilities = AppTestKit::PresenceCapabilities(kamailio.Address());
        CClientPlatformAdaptor::GetInstance()->SendEvent(&capabilities);

        // The agent signs in and is ready: the agent's state is published.
        ReportAgentState(kLoggedIn, kReadyWorkState);
        ASSERT_TRUE(until([&] { return AppTestKit::Published(kamailio, "Agent: Ready"); })) << logs();

        // The agent signs out: the station, idle, decides the presence.
        size_t from = kamailio.PublishCount();
        ReportAgentState(kNotLoggedIn);
        EXPECT_TRUE(until([&] { return AppTestKit::Published(kamailio, kStationAvailable, from); })) << logs();

        // A call of the station's: on a call.
        from = kamailio.PublishCount();
        layers.control->makeCall("2001", false);
        ASSERT_TRUE(until([&] { return stationState == kUIStationActive; })) << logs();
        EXPECT_TRUE(until([&] { return AppTestKit::Published(kamailio, kStationOnACall, from); })) << logs();

        // The call ends: available again.
        from = kamailio.PublishCount();
        layers.bridge->DropAllCalls();
        ASSERT_TRUE(until([&] { return stationState == kUIStationIdle; })) << logs();
        EXPECT_TRUE(until([&] { return AppTestKit::Published(kamailio, kStationAvailable, from); })) << logs();
        const auto traces = kamailio.PublishTraces();
        ASSERT_FALSE(traces.empty());
        EXPECT_NE(traces.back().uri.find("alice@" + kamailio.Address()), std::string::npos) << traces.back().uri;
        EXPECT_NE(traces.back().body.find("urn:ietf:params:xml:ns:pidf"), std::string::npos) << traces.back().body;
    }
    CWEQAdaptor::SetAppManagerFactory(nullptr);
}

} // namespace
