// The presence manager end to end through the real core: the program's
// layers with its application managers, the station signed in over TLS at
// kamailio (127.0.0.2), which is also the presence server. Once the
// capability data names a presence server (posted as the profile adaptor
// posts it), an agent made ready is published as "Agent: Ready": kamailio
// takes the PUBLISH and its PIDF body carries the note.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/appmanagers/AppManagerFactory.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/AppPresence.h"
#include "testing/AppTlsTrust.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr const char* kPresenceStationPassword = "presence-secret-140";
constexpr int kPresenceBoundMs = 90000;
constexpr int kAgentReady = 1;

testing::Environment* const g_presenceLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

// kamailio has taken a registration that came over TLS: the station's.
bool RegisteredOverTls(const TestPeers::CKamailioPeer& kamailio)
{
    return kamailio.RegisterAnswered([](const auto& request) { return request.protocol == "tls"; });
}

TEST(PresenceCore, AReadyAgentIsPublished)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.SetAddress("127.0.0.2");
    kamailio.EnableTls();
    kamailio.ServePresence();
    kamailio.AddSubscriber("alice", kPresenceStationPassword);
    kamailio.AnswerAllOptions(200, "OK");
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    LogCapture coreLog;
    AppManagerFactory managers;
    CWEQAdaptor::SetAppManagerFactory(&managers);
    {
        const AppTestKit::AppStation station(kPresenceStationPassword);
        AppTestKit::AppLayers layers;
        ASSERT_TRUE(layers.Start()) << coreLog.Text();
        const AppTestKit::AppTlsTrust trust(kamailio.TlsCaFile());
        ASSERT_TRUE(trust.Ok()) << coreLog.Text();
        ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice", true));
        // Presence from the agent's state, published to the presence server.
        ASSERT_TRUE(AppTestKit::SetUpAppPresence(kamailio, 1));

        int stationState = -1;
        QObject receiver;
        QObject::connect(layers.hub, &WEQAUserInterfaceController::setStationState, &receiver,
                         [&](UIStationState state) { stationState = int(state); });
        layers.bridge->StartExtensionLogin();
        ASSERT_TRUE(QTest::qWaitFor([&] { return RegisteredOverTls(kamailio); }, kPresenceBoundMs))
            << coreLog.Text() << kamailio.Log();
        // Signed in: the station is idle.
        ASSERT_TRUE(QTest::qWaitFor([&] { return stationState == kUIStationIdle; }, kPresenceBoundMs))
            << coreLog.Text();
        Msg::CCapabilitiesUpdatedEvent capabilities = AppTestKit::PresenceCapabilities(kamailio.Address());
        CClientPlatformAdaptor::GetInstance()->SendEvent(&capabilities);

        // The agent becomes ready, as the agent state machine reports it.
        layers.bridge->UpdateAgentState(kAgentReady, QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return AppTestKit::Published(kamailio, "Agent: Ready"); }, kPresenceBoundMs))
            << AppTestKit::PublishedText(kamailio) << coreLog.Text() << kamailio.Log();
        const auto traces = kamailio.PublishTraces();
        const auto ready = std::find_if(traces.begin(), traces.end(), [](const auto& trace) {
            return trace.body.find("Agent: Ready") != std::string::npos;
        });
        ASSERT_NE(ready, traces.end());
        EXPECT_NE(ready->uri.find("alice@" + kamailio.Address()), std::string::npos) << ready->uri;
        EXPECT_NE(ready->body.find("urn:ietf:params:xml:ns:pidf"), std::string::npos) << ready->body;
        EXPECT_NE(ready->body.find("<note"), std::string::npos) << ready->body;
    }
    CWEQAdaptor::SetAppManagerFactory(nullptr);
}

} // namespace
