// The presence manager end to end on loopback: alice's real signaling
// manager and user agent with the real presence manager, registered with
// kamailio, which is also the presence server. The station publishes after
// the capability data, comes up through its stages, and a sipp watcher of
// alice sees her state follow a call's start and end; tshark reads the
// PUBLISHes off the wire.
#include "manager/presence/PresenceManager.h"

#include "core/params/ParameterNumbers.h"
#include "core/testing/KamailioPeer.h"
#include "core/testing/RequirePeer.h"
#include "core/testing/SipCapture.h"
#include "core/testing/SippPeer.h"
#include "core/testing/TestConfiguration.h"
#include "core/testing/TestText.h"
#include "core/testing/WaitUntil.h"
#include "manager/presence/tests/LoopbackStation.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/CallEventMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

namespace {

using Control::CPresenceManager;
using Control::CSignalingManager;
using TestConfig::ScopedParameter;
using Utils::CStringW;

constexpr char kAlicePresencePassword[] = "alice-pw-9";
constexpr int kWatcherLimitMs = 30000;

struct CStationContext : Control::IPresenceManagerContext {
    bool IsOwnerActiveSignalingManager() const override { return true; }
    bool IsActiveManagerIdle() const override { return true; }
    bool HasCallOrConferenceSession() const override { return false; }
};

class PresenceLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        std::string error;
        ASSERT_TRUE(m_station.Open(error)) << error;
    }
    // Runs the message through the presence manager on the station's
    // thread.
    void Deliver(const Msg::CBaseMessage& message)
    {
        m_station.Run([&](CSignalingManager&) { return m_presence->DispatchMessage(message) ? 1 : 0; });
    }
    template <class Query>
    auto Ask(Query query)
    {
        return m_station.Run([&](CSignalingManager&) { return query(); });
    }
    // alice's phone tuple as a sipp watcher gets it from the server.
    bool WatchPhone(SipEvents::CPresenceTuple& phone, std::string& error)
    {
        TestPeers::CSippPeer sipp;
        if (!sipp.StartScenario(WatcherScenario("alice", std::string()),
                                "127.0.0.1:" + std::to_string(m_kamailio.Port()), error, sipp.MessageTraceOptions()))
            return false;
        if (sipp.Wait(kWatcherLimitMs) != 0) {
            error = "the watcher failed: " + sipp.Log() + "\n" + m_kamailio.Log();
            return false;
        }
        SipEvents::CRichPresenceEvent body;
        const std::string served = NotifyBody(sipp.Messages());
        if (!body.parseXML(TestText::Wide(served))) {
            error = "no PIDF in the NOTIFY: " + sipp.Messages();
            return false;
        }
        for (unsigned i = 0; i < body.GetAllTuples().GetCount(); ++i)
            if (body.GetAllTuples().GetAt(static_cast<int>(i))->classText == L"Phone") {
                phone = *body.GetAllTuples().GetAt(static_cast<int>(i));
                return true;
            }
        error = "no phone tuple: " + served;
        return false;
    }
    bool AwaitPublishes(size_t count)
    {
        return TestThreads::WaitUntil([&] { return m_kamailio.PublishCount() >= count; }, CLoopbackStation::kLimit);
    }

    ScopedParameter m_enable{Config::Param::EnablePresence, 1};
    ScopedParameter m_environment{Config::Param::PrimaryProxyEnvironment, 2};
    ScopedParameter m_server{Config::Param::PresenceServerInUse, CStringW(L"127.0.0.1")};
    ScopedParameter m_account{Config::Param::SipUserAccount, CStringW(L"alice@127.0.0.1")};
    ScopedParameter m_im{Config::Param::InstantMsgEnabled, 1};
    ScopedParameter m_automatic{Config::Param::EnableAutomaticOnThePhonePresence, 1};
    ScopedParameter m_duration{Config::Param::OutboundSubscriptionRequestDuration, 3600};
    TestPeers::CKamailioPeer m_kamailio;
    CLoopbackStation m_station{Msg::MSG_CATEGORY_PRESENCE};
    CStationContext m_context;
    CPresenceManager* m_presence = nullptr;
};

TEST_F(PresenceLoopback, TheStationPublishesAndWatchersSeeItsCalls)
{
    std::string error;
    m_kamailio.ServePresence();
    m_kamailio.AddSubscriber("alice", kAlicePresencePassword);
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSipCapture capture;
    if (!capture.Start(m_kamailio.Port(), error))
        QELTO_PEER_MISSING() << error;
    CSignalingManager::CSubManagers parts = m_station.FakeParts();
    auto presence = std::make_unique<CPresenceManager>(CLoopbackStation::kServerId, &m_context);
    m_presence = presence.get();
    parts.presence = std::move(presence);
    ASSERT_TRUE(m_station.Start(std::move(parts), m_kamailio.Port(), kAlicePresencePassword, error))
        << error << "\n"
        << m_kamailio.Log();

    // The session-manager environment with a presence server; the
    // application answers the sync with its presence.
    m_station.Run([&](CSignalingManager&) {
        m_presence->StartSubscription(true);
        return 0;
    });
    Msg::CCapabilitiesUpdatedEvent caps;
    caps.InstantMsgUserID.Set(L"alice@im.test");
    caps.shortFormUserID.Set(L"alice");
    CProxyServer server;
    server.serviceURI = L"sip:127.0.0.1";
    caps.presenceServices.Add(server);
    CProxyServer proxy;
    proxy.serviceVersion = L"qelto-vzr-7";
    caps.proxyServices.Add(proxy);
    Deliver(caps);
    Msg::CSetLocalUserPresenceRequest online;
    CPresenceElement voice;
    voice.channel = 5;
    voice.state = 0;
    online.presence.channelData.Add(voice);
    Deliver(online);
    ASSERT_TRUE(AwaitPublishes(1)) << m_kamailio.Log();
    // Publish, self presence and watcher information come up in turn, then
    // the list stage starts (the test server has no resource lists).
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] { return Ask([&] { return m_presence->GetStage(); }) >= CPresenceManager::STAGE_LIST; },
        CLoopbackStation::kLimit))
        << "stage " << Ask([&] { return m_presence->GetStage(); }) << "\n"
        << m_kamailio.Log();

    SipEvents::CPresenceTuple phone;
    ASSERT_TRUE(WatchPhone(phone, error)) << error;
    EXPECT_EQ(1, phone.basicStatus);

    // A call starts: on the phone, published on the established line.
    Msg::CEstablishedEvent established;
    established.connectionId = 3;
    Deliver(established);
    ASSERT_TRUE(AwaitPublishes(2)) << m_kamailio.Log();
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return !Ask([&] { return m_presence->GetPublisher()->IsPublishPending(); }); },
                               CLoopbackStation::kLimit));
    ASSERT_TRUE(WatchPhone(phone, error)) << error;
    EXPECT_EQ(0, phone.basicStatus);
    ASSERT_EQ(1u, phone.activities.GetCount());
    EXPECT_EQ(12, *phone.activities.GetAt(0)); // on-the-phone

    // It ends: available again.
    Msg::CSessionEndedEvent ended;
    ended.connectionId = 3;
    Deliver(ended);
    ASSERT_TRUE(AwaitPublishes(3)) << m_kamailio.Log();
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return !Ask([&] { return m_presence->GetPublisher()->IsPublishPending(); }); },
                               CLoopbackStation::kLimit));
    ASSERT_TRUE(WatchPhone(phone, error)) << error;
    EXPECT_EQ(1, phone.basicStatus);

    // On the wire: three PIDF PUBLISHes of "presence"; the first starts a
    // publication, each change names the entity tag the last answer gave.
    capture.Stop();
    std::vector<TestPeers::CSipCapture::SMessage> publishes;
    std::vector<std::string> etags;
    for (const auto& message : capture.Messages()) {
        if (message.text.rfind("PUBLISH ", 0) == 0 && message.destinationPort == m_kamailio.Port())
            publishes.push_back(message);
        else if (message.text.rfind("SIP/2.0 200", 0) == 0 &&
                 message.Header("CSeq").find("PUBLISH") != std::string::npos)
            etags.push_back(message.Header("SIP-ETag"));
    }
    ASSERT_EQ(3u, publishes.size()) << capture.Problems();
    ASSERT_EQ(3u, etags.size());
    for (size_t i = 0; i < publishes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ("presence", publishes[i].Header("Event"));
        EXPECT_EQ("application/pidf+xml", publishes[i].Header("Content-Type"));
        EXPECT_EQ(i == 0 ? std::string() : etags[i - 1], publishes[i].Header("SIP-If-Match"));
        SipEvents::CRichPresenceEvent body;
        const size_t start = publishes[i].text.find("<?xml");
        ASSERT_NE(std::string::npos, start);
        ASSERT_TRUE(body.parseXML(TestText::Wide(publishes[i].text.substr(start))));
        EXPECT_EQ(CStringW(L"sip:alice@127.0.0.1"), body.GetEntity());
    }
    EXPECT_EQ(std::string(), capture.Problems());
}

} // namespace
