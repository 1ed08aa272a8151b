// The presence manager end to end through the real core: the program's
// layers with its application managers, the station signed in over TLS at
// kamailio (127.0.0.2), which is also the presence server. Once the
// capability data names a presence server (posted as the profile adaptor
// posts it), an agent made ready is published as "Agent: Ready": kamailio
// takes the PUBLISH and its PIDF body carries the note.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/appmanagers/AppManagerFactory.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/SettingsMessages.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/AppTlsTrust.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"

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

// The capability data of a presence environment: the user's identities and
// the presence server, as the profile adaptor reports them.
Msg::CCapabilitiesUpdatedEvent PresenceCapabilities(const std::string& address)
{
    Msg::CCapabilitiesUpdatedEvent capabilities;
    capabilities.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    capabilities.InstantMsgUserID.Set(Utils::MultiByteToWideString(("alice@" + address).c_str()));
    capabilities.shortFormUserID.Set(L"alice");
    CProxyServer presence;
    presence.serviceURI = Utils::MultiByteToWideString(("sip:" + address).c_str());
    capabilities.presenceServices.Add(presence);
    CProxyServer proxy;
    proxy.serviceVersion = L"qelto-vzr-7";
    capabilities.proxyServices.Add(proxy);
    return capabilities;
}

bool AnyBodyHas(const TestPeers::CKamailioPeer& kamailio, const std::string& text)
{
    const auto bodies = kamailio.PublishedBodies();
    return std::any_of(bodies.begin(), bodies.end(),
                       [&](const std::string& body) { return body.find(text) != std::string::npos; });
}

std::string AllBodies(const TestPeers::CKamailioPeer& kamailio)
{
    std::string text;
    for (const std::string& body : kamailio.PublishedBodies())
        text += body + "\n";
    return text;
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

    const AppTestKit::AppHome home(QELTO_CONFIG_SPEC_DIR);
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
        namespace P = Config::Param;
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        ASSERT_EQ(config.SetParameter(P::EnablePresence, Utils::CStringW(L"1"), false, true), 0);
        ASSERT_EQ(config.SetParameter(P::PrimaryProxyEnvironment, Utils::CStringW(L"2"), false, true), 0);
        ASSERT_EQ(config.SetParameter(P::InstantMsgEnabled, Utils::CStringW(L"1"), false, true), 0);
        const Utils::CStringW server = Utils::MultiByteToWideString(kamailio.Address().c_str());
        // The account the presence is published for: alice at the domain.
        ASSERT_EQ(config.SetParameter(P::SipDomain, server, false, true), 0);
        ASSERT_EQ(config.SetParameter(P::PresenceServerList, server, false, true), 0);
        ASSERT_EQ(config.SetParameter(P::PresenceServerInUse, server, false, true), 0);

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
        Msg::CCapabilitiesUpdatedEvent capabilities = PresenceCapabilities(kamailio.Address());
        CClientPlatformAdaptor::GetInstance()->SendEvent(&capabilities);

        // The agent becomes ready, as the agent state machine reports it.
        layers.bridge->UpdateAgentState(kAgentReady, QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return AnyBodyHas(kamailio, "Agent: Ready"); }, kPresenceBoundMs))
            << AllBodies(kamailio) << coreLog.Text() << kamailio.Log();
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
