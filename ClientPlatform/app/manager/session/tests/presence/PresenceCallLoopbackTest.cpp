// Presence end to end through the whole station: alice's real signaling
// manager with the real session manager and the real presence manager,
// registered with kamailio, which is also the presence server. baresip,
// registered as dave, watches alice through the server; the station
// publishes, and dave sees alice's state follow a call that the session
// manager makes to carol and ends.
#include "manager/presence/PresenceManager.h"

#include "core/params/ParameterNumbers.h"
#include "testing/RequirePeer.h"
#include "testing/TestConfiguration.h"
#include "testing/WaitUntil.h"
#include "manager/message/MessageCategory.h"
#include "manager/session/tests/SessionLoopbackStation.h"
#include "message/CallSessionMessages.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Control::CPresenceManager;
using Control::CSignalingManager;
using TestConfig::ScopedParameter;
using Utils::CStringW;

struct CPresenceCallContext : Control::IPresenceManagerContext {
    bool IsOwnerActiveSignalingManager() const override { return true; }
    bool IsActiveManagerIdle() const override { return true; }
    bool HasCallOrConferenceSession() const override { return false; }
};

// The state dave's presence module last got for alice, as its contact
// list shows it ("Online", "Busy", "Offline", ...); empty when the list
// does not name her.
std::string StateDaveSees(const TestPeers::CBaresipPeer& dave)
{
    const std::string contacts = dave.Contacts();
    for (const char* state : {"Online", "Busy", "Offline", "Unknown"})
        if (contacts.find("alice@") != std::string::npos && contacts.find(state) != std::string::npos)
            return state;
    return std::string();
}

class PresenceCallLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_station.m_masterCategories = {Msg::MSG_CATEGORY_PRESENCE, Msg::MSG_CATEGORY_CONTACTS};
        m_station.m_makePresence = [this] {
            auto presence = std::make_unique<CPresenceManager>(CSessionLoopbackStation::kLoopManagerId, &m_context);
            m_presence = presence.get();
            return presence;
        };
        std::string error;
        ASSERT_TRUE(m_station.Open(error)) << error;
    }
    void TearDown() override { m_station.Close(); }

    // Hands the message to alice's signaling manager on the master's
    // thread, as the master routes it.
    void Deliver(std::shared_ptr<Msg::CBaseMessage> message)
    {
        message->targetId = CSessionLoopbackStation::kLoopManagerId;
        m_station.m_master.Run([&](CSignalingManager& manager) {
            manager.OnMessageReceived(message);
            return 0;
        });
    }
    // What the presence manager answers, asked on the master's thread.
    template <class Query>
    auto Ask(Query query)
    {
        return m_station.m_master.Run([&](CSignalingManager&) { return query(); });
    }
    bool PublishSettled(size_t count)
    {
        return TestThreads::WaitUntil([&] { return m_station.m_kamailio.PublishCount() >= count; },
                                      CSessionLoopbackStation::kLoopLimit) &&
               TestThreads::WaitUntil(
                   [&] { return !Ask([&] { return m_presence->GetPublisher()->IsPublishPending(); }); },
                   CSessionLoopbackStation::kLoopLimit);
    }
    bool DaveSees(const std::string& state)
    {
        return TestThreads::WaitUntil([&] { return StateDaveSees(m_station.m_dave) == state; },
                                      CSessionLoopbackStation::kLoopLimit);
    }

    CSessionLoopbackStation m_station;
    CPresenceCallContext m_context;
    CPresenceManager* m_presence = nullptr;
};

TEST_F(PresenceCallLoopback, AWatcherSeesTheStationsCallsComeAndGo)
{
    ScopedParameter enable(Config::Param::EnablePresence, 1);
    ScopedParameter environment(Config::Param::PrimaryProxyEnvironment, 2);
    ScopedParameter server(Config::Param::PresenceServerInUse, CStringW(L"127.0.0.1"));
    ScopedParameter account(Config::Param::SipUserAccount, CStringW(L"alice@127.0.0.1"));
    ScopedParameter im(Config::Param::InstantMsgEnabled, 1);
    ScopedParameter automatic(Config::Param::EnableAutomaticOnThePhonePresence, 1);
    ScopedParameter duration(Config::Param::OutboundSubscriptionRequestDuration, 3600);
    std::string error;
    m_station.m_kamailio.ServePresence();
    if (!m_station.StartPeers(error))
        QELTO_PEER_MISSING() << error;
    // dave watches alice through the server from his start on.
    m_station.m_dave.WatchPresenceOf("sip:alice@127.0.0.1:" + std::to_string(m_station.m_kamailio.Port()));
    m_station.m_dave.PublishPresence(600);
    if (!m_station.StartDave(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_TRUE(m_station.StartAlice(error)) << error << m_station.PeerLogs();

    // The presence server's environment; the application answers the
    // sync with its presence.
    m_station.m_master.Run([&](CSignalingManager&) {
        m_presence->StartSubscription(true);
        return 0;
    });
    auto caps = std::make_shared<Msg::CCapabilitiesUpdatedEvent>();
    caps->InstantMsgUserID.Set(L"alice@im.test");
    caps->shortFormUserID.Set(L"alice");
    CProxyServer presenceServer;
    presenceServer.serviceURI = L"sip:127.0.0.1";
    caps->presenceServices.Add(presenceServer);
    CProxyServer proxy;
    proxy.serviceVersion = L"qelto-vzr-7";
    caps->proxyServices.Add(proxy);
    for (int32_t id = 1; id <= CSessionLoopbackStation::kLoopAppearances; ++id) {
        CLineAppearance appearance;
        appearance.id = id;
        caps->lineAppearance.Add(appearance);
    }
    Deliver(caps);
    auto online = std::make_shared<Msg::CSetLocalUserPresenceRequest>();
    CPresenceElement voice;
    voice.channel = 5;
    voice.state = 0;
    online->presence.channelData.Add(voice);
    Deliver(online);
    ASSERT_TRUE(PublishSettled(1)) << m_station.PeerLogs();
    ASSERT_TRUE(DaveSees("Online")) << m_station.m_dave.Contacts() << m_station.PeerLogs();

    // A call through the session manager: alice is on the phone, her
    // phone tuple closed, which baresip shows as Offline.
    const int32_t call = m_station.CallCarol();
    ASSERT_GE(call, 0) << m_station.SessionLogTail() << m_station.PeerLogs();
    ASSERT_TRUE(PublishSettled(2)) << m_station.PeerLogs();
    EXPECT_TRUE(DaveSees("Offline")) << m_station.m_dave.Contacts() << m_station.PeerLogs();

    // It ends: available again.
    Msg::CEndSessionRequest end;
    end.connectionId = call;
    ASSERT_TRUE(m_station.Send(end));
    ASSERT_TRUE(m_station.Await<Msg::CSessionEndedEvent>()) << m_station.SessionLogTail();
    ASSERT_TRUE(PublishSettled(3)) << m_station.PeerLogs();
    EXPECT_TRUE(DaveSees("Online")) << m_station.m_dave.Contacts() << m_station.PeerLogs();
}

} // namespace
