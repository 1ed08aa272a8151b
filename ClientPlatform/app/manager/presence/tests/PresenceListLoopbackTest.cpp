// The presence list end to end on loopback: alice's real signaling manager,
// SIP adaptor and user agent with the real list subscriber (behind a
// stand-in of the presence manager that hands it what the signaling manager
// routes to presence); sipp (tests/sipp/presencelist.xml) is the registrar
// and the presence server holding the list, and sends multipart RLMI
// NOTIFYs: the full state, a partial one, one that ends a contact's
// subscription; the station's un-SUBSCRIBE then ends the list.
// The test checks what the station posts on the bus.
#include "manager/presence/PresenceListSubscriber.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/presence/tests/LoopbackStation.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/SignalSubscriptionEvents.h"
#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/TestConfiguration.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Control::CSignalingManager;
using TestConfig::ScopedParameter;

constexpr int kListSippLimitMs = 30000;
const char kListPassword[] = "alice-pw-5";

// The presence manager as far as the list subscriber needs one: the
// subscriber gets the list NOTIFYs and the SUBSCRIBE answers the signaling
// manager routes to presence.
class CListPresenceManager : public Control::IPresenceManager {
public:
    CListPresenceManager() : list(CLoopbackStation::kServerId, &observer) {}

    bool Initialize(ISignalInterface* signalInterface, int listenerId, void*) override
    {
        return list.Initialize(signalInterface, listenerId);
    }
    void Start(bool) override {}
    void StartSubscription() override { list.StartSubscription(); }
    void EndSubscription() override { list.EndSubscription(); }
    void OnSubscriptionEnded() override {}
    void OnTimeoutResubscription() override {}
    void OnTimeoutSubscribe(const Utils::CStringW&) override {}
    bool OnSubscriptionResponseFilter(const Msg::CBaseMessage& event) override
    {
        return list.OnSubscriptionResponseFilter(event);
    }
    bool OnSubscribeRedirectFilter(const Msg::CBaseMessage& event) override
    {
        return list.OnSubscribeRedirectFilter(event);
    }
    bool OnNotificationFilter(const Msg::CBaseMessage& event) override { return list.OnNotificationFilter(event); }
    bool OnMessageReceived(const Msg::CBaseMessage& message) override
    {
        if (message.typeId == Msg::eMSG_SIGNAL_SUBSCRIBE_RESPONSE_EVENT)
            return list.OnSubscriptionResponseFilter(message);
        return list.OnNotificationFilter(message);
    }
    void End() override { list.End(); }
    void SetMaster(Control::IFeatureMaster* master) override { list.SetMaster(master); }

    CRecordingPresenceObserver observer;
    Control::CPresenceListSubscriber list;
};

class PresenceListLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        std::string error;
        ASSERT_TRUE(m_station.Open(error)) << error;
    }

    // Each contact's presence events in order: its voice channel's state.
    std::map<std::wstring, std::vector<int32_t>> ContactStates() const
    {
        std::map<std::wstring, std::vector<int32_t>> states;
        for (const auto& event : PostedOf<Msg::CPresenceEvent>(m_station.Messages()))
            for (int i = 0; i < static_cast<int>(event->presData.GetCount()); ++i) {
                const CPresenceData& data = *event->presData.GetAt(i);
                const CPresenceElement* voice = data.channelData.GetAt(0);
                states[TestText::Str(data.userId)].push_back(voice ? voice->state : -2);
            }
        return states;
    }
    int32_t ListState()
    {
        return m_station.Run([this](CSignalingManager&) { return m_presence->list.GetRegistrationState(); });
    }

    // The VZR environment: "presence" list subscriptions, whose multipart
    // NOTIFYs keep each part's headers.
    ScopedParameter m_enable{Config::Param::EnablePresence, 1};
    ScopedParameter m_environment{Config::Param::PrimaryProxyEnvironment, 2};
    ScopedParameter m_server{Config::Param::PresenceServerInUse, Utils::CStringW(L"127.0.0.1")};
    ScopedParameter m_account{Config::Param::SipUserAccount, Utils::CStringW(L"alice@127.0.0.1")};
    ScopedParameter m_im{Config::Param::InstantMsgEnabled, 1};
    CLoopbackStation m_station{Msg::MSG_CATEGORY_PRESENCE};
    CListPresenceManager* m_presence = nullptr;
};

TEST_F(PresenceListLoopback, FullPartialAndEndingListNotifiesReachTheBus)
{
    TestPeers::CSippPeer sipp;
    std::string error;
    const std::string station =
        "127.0.0.1:" +
        std::to_string(Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::DefaultSipPort, 0));
    if (!sipp.StartScenario(TestFiles::ReadFileText(TestTree::SourcePath(
                                "ClientPlatform/app/manager/presence/tests/sipp/presencelist.xml")),
                            "", error, {"-m", "2", "-nr", "-rsa", station}))
        QELTO_PEER_MISSING() << error;
    CSignalingManager::CSubManagers parts = m_station.FakeParts();
    auto presence = std::make_unique<CListPresenceManager>();
    m_presence = presence.get();
    parts.presence = std::move(presence);
    ASSERT_TRUE(m_station.Start(std::move(parts), sipp.Port(), kListPassword, error)) << error << "\n" << sipp.Log();
    ASSERT_TRUE(m_station.Run([this](CSignalingManager&) { return m_presence->list.StartPresenceSubscription(); }));

    // The three list NOTIFYs, each contact's states in order.
    std::map<std::wstring, std::vector<int32_t>> expected = {
        {L"bob@127.0.0.1", {4, -1}},  // on the phone, then its subscription ended
        {L"carol@127.0.0.1", {0, 6}}, // available, then busy
    };
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ContactStates() == expected; }, CLoopbackStation::kLimit))
        << sipp.Log();

    // The station ends the list: every contact Unknown, the data expired,
    // and the un-SUBSCRIBE's answer ends the subscription.
    ASSERT_TRUE(m_station.Run([this](CSignalingManager&) { return m_presence->list.EndPresenceSubscription(); }));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ListState() == Control::CSubscriptionMgr::eRS_UNREGISTERED; },
                                       CLoopbackStation::kLimit))
        << sipp.Log();
    EXPECT_EQ(3u, PostedOf<Msg::CPresenceConnectionStatusEvent>(m_station.Messages()).size());
    expected[L"bob@127.0.0.1"].push_back(15);
    expected[L"carol@127.0.0.1"].push_back(15);
    EXPECT_EQ(expected, ContactStates());
    const auto expired = PostedOf<Msg::CPresenceDataExpiredEvent>(m_station.Messages());
    ASSERT_EQ(1u, expired.size());
    EXPECT_EQ(1, expired[0]->Type);
    EXPECT_EQ((std::vector<int>{0}), m_station.Run([this](CSignalingManager&) { return m_presence->observer.ended; }));
    m_station.Stop();
    m_presence = nullptr;
    EXPECT_EQ(0, sipp.Wait(kListSippLimitMs)) << sipp.Log();
}

} // namespace
