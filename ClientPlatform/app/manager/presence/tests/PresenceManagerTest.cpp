// The presence manager with its real actors over a fake signal interface:
// the staged start with its connection-status reports, the capability
// data, the presence server's actions and the presence requests.
#include "manager/presence/PresenceManager.h"

#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/presence/PresenceSubscriber.h"
#include "manager/presence/SelfPresenceSubscriber.h"
#include "manager/presence/WatcherInfoSubscriber.h"
#include "manager/presence/tests/LineSignalInterface.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

namespace {

using Control::CPresenceManager;
using TestConfig::ScopedParameter;
using Utils::CStringW;

constexpr int kManagerOwner = 6;

struct CFakeManagerContext : Control::IPresenceManagerContext {
    bool IsOwnerActiveSignalingManager() const override { return true; }
    bool IsActiveManagerIdle() const override { return true; }
    bool HasCallOrConferenceSession() const override { return false; }
};

// Capability data with an instant-message id, a presence service and a
// proxy service of the session-manager environment.
Msg::CCapabilitiesUpdatedEvent Capabilities(bool presenceServer)
{
    Msg::CCapabilitiesUpdatedEvent caps;
    caps.InstantMsgUserID.Set(L"2001@im.test");
    caps.shortFormUserID.Set(L"2001");
    // Without this entry the data names no presence service. The tests use that case to see the
    // publish stage passed with no PUBLISH answered.
    if (presenceServer) {
        CProxyServer presence;
        presence.serviceURI = L"sip:127.0.0.1:5060";
        caps.presenceServices.Add(presence);
    }
    CProxyServer proxy;
    proxy.serviceVersion = L"qelto-vzr-7";
    caps.proxyServices.Add(proxy);
    return caps;
}

template <class Event>
Event ServerAction(const wchar_t* actionId, const wchar_t* pai)
{
    Event event;
    event.lineNumber = 30;
    event.actionid = actionId;
    if (pai) {
        Msg::CURLData url;
        url.url = pai;
        event.pais.Add(url);
    }
    return event;
}

// Holds one manager with the parameters and fakes it works on. The declaration order matters: the
// parameters, timers, signal and context come before the manager, so they exist when it is built
// and outlive it when the members are destroyed in reverse.
class PresenceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These stages and the publisher's flags are static and outlive a manager. They are reset
        // before Initialize, and again in TearDown, so that a test neither inherits reports from
        // an earlier one nor leaves its own behind.
        CPresenceManager::ResetConnectionStages();
        Control::CPresencePublisher::ResetSharedFlags();
        ASSERT_TRUE(manager.Initialize(&signal, timers.ListenerId(), nullptr));
        // The bus hands no sender its own broadcast: the manager's requests
        // are read by a listener of their own.
        requests.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_USER_SETTINGS}));
        GetMessageManager()->AddMessageListener(&requests);
    }
    void TearDown() override
    {
        GetMessageManager()->RemoveMessageListener(&requests);
        CPresenceManager::ResetConnectionStages();
        Control::CPresencePublisher::ResetSharedFlags();
    }
    // (stage, status) of the connection-status updates posted since last read.
    std::vector<std::pair<int32_t, int32_t>> Updates()
    {
        // Each call replaces posted with the batch just taken. A test that also wants another kind
        // of message, such as the sync event, has to read posted before it calls this again.
        posted = timers.TakePosted();
        std::vector<std::pair<int32_t, int32_t>> updates;
        for (const auto& update : PostedOf<Msg::CPresenceConnectionStatusUpdateEvent>(posted))
            updates.emplace_back(update->ConnectionStage, update->ConnectionStatus);
        return updates;
    }
    bool SubscribeAnswer(int32_t code, int32_t line)
    {
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = line;
        response.responseCode = code;
        response.expires = 3600;
        return manager.DispatchMessage(response);
    }
    bool PublishAnswer(int32_t code)
    {
        Msg::CSignalPublishResponseEvent response;
        response.lineNumber = manager.GetPublisher()->GetPendingLine();
        response.responseCode = code;
        response.expires = 3600;
        return manager.DispatchMessage(response);
    }
    // Counts back from the next line to be given out, which fits only while no other request has
    // taken a line since the subscription meant. Read it anew for every stage: an accepted answer
    // can already have sent the next subscription.
    int32_t LastSubscribeLine() const { return signal.nextLine - 1; }
    // Brought up in the session-manager environment up to the publish stage.
    void StartWithCapabilities(bool presenceServer)
    {
        manager.StartSubscription(true);
        manager.DispatchMessage(Capabilities(presenceServer));
    }

    ScopedParameter account{Config::Param::SipUserAccount, CStringW(L"2001@corp.test")};
    ScopedParameter server{Config::Param::PresenceServerInUse, CStringW(L"0.0.0.0")};
    ScopedParameter environment{Config::Param::PrimaryProxyEnvironment, 2};
    ScopedParameter duration{Config::Param::OutboundSubscriptionRequestDuration, 3600};
    ScopedParameter lock{Config::Param::PhoneLockState, 0};
    CSteppedTimers timers{Msg::MSG_CATEGORY_PRESENCE, Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_LOGIN};
    CLineSignalInterface signal;
    CFakeManagerContext context;
    CPresenceManager manager{kManagerOwner, &context};
    std::vector<Msg::MessagePtr> posted;
    bustest::CRecordingListener requests;
};

// Pairs are (stage, status), where status 0 opens a stage and 1 completes it. The stages run 0, 1,
// 3, 2: watcher information carries the number 3 but comes before the list, which is 2.
TEST_F(PresenceManagerTest, TheStagesComeUpInOrderAfterTheCapabilities)
{
    manager.StartSubscription(true);
    EXPECT_EQ(CPresenceManager::STAGE_PUBLISH, manager.GetStage());
    // The publish stage is entered at once but not reported: its start is posted when the
    // capability data arrives.
    EXPECT_TRUE(Updates().empty());
    const auto downloads = PostedOf<Msg::CRemoteDataDownloadRequest>(requests.Messages());
    ASSERT_EQ(1u, downloads.size());
    ASSERT_EQ(2u, downloads[0]->type.GetCount());
    EXPECT_EQ(CStringW(L"EndpointInfo"), *downloads[0]->type.GetAt(0));
    EXPECT_EQ(CStringW(L"ServerCapabilities"), *downloads[0]->type.GetAt(1));

    manager.DispatchMessage(Capabilities(true));
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 0}}), Updates());
    // Reads the batch that the Updates call above left in posted, so these two checks can't change
    // places.
    EXPECT_EQ(1u, PostedOf<Msg::CPresenceSyncEvent>(posted).size());
    EXPECT_EQ(0, manager.GetPublisher()->GetVoicePresenceState());
    EXPECT_EQ(CStringW(L"127.0.0.1"),
              Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::PresenceServerInUse, L""));
    EXPECT_EQ(CStringW(L"im:2001@im.test"), manager.GetPublisher()->GetIMAddress());

    // The application answers the sync with its presence: the PUBLISH.
    ASSERT_TRUE(manager.GetPublisher()->SendPublish());
    ASSERT_EQ(1u, signal.publishes.size());
    // One accepted PUBLISH both completes stage 0 and opens stage 1, hence two pairs in a single
    // batch.
    ASSERT_TRUE(PublishAnswer(200));
    EXPECT_EQ(CPresenceManager::STAGE_SELF, manager.GetStage());
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}}), Updates());

    // The argument is worked out before the answer is dispatched, so it names the self
    // subscription. The same expression below then names the watcher-information subscription that
    // this answer set off.
    ASSERT_TRUE(SubscribeAnswer(200, LastSubscribeLine()));
    EXPECT_EQ(CPresenceManager::STAGE_WATCHER_INFO, manager.GetStage());
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {3, 0}}), Updates());
    ASSERT_TRUE(SubscribeAnswer(200, LastSubscribeLine()));
    EXPECT_EQ(CPresenceManager::STAGE_LIST, manager.GetStage());
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{3, 1}, {2, 0}}), Updates());
    ASSERT_TRUE(SubscribeAnswer(200, LastSubscribeLine()));
    EXPECT_EQ(CPresenceManager::STAGE_DONE, manager.GetStage());
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{2, 1}}), Updates());
}

TEST_F(PresenceManagerTest, AStageContinuesOnceAndOnlyFromItself)
{
    StartWithCapabilities(true);
    // Moves the stage by its number, without any PUBLISH or answer. 0 is the publish stage, so the
    // manager goes to the self stage.
    manager.ContinueSubscription(0);
    ASSERT_EQ(CPresenceManager::STAGE_SELF, manager.GetStage());
    const size_t subscribes = signal.usersAsked.size();
    // The self stage has number 1. Neither 2, a stage not yet reached, nor 0, one already left,
    // may move it or send a subscription.
    manager.ContinueSubscription(2);
    manager.ContinueSubscription(0);
    EXPECT_EQ(CPresenceManager::STAGE_SELF, manager.GetStage());
    EXPECT_EQ(subscribes, signal.usersAsked.size());
    manager.ContinueSubscription(1);
    // The repeat comes when the stage is already watcher information, so it changes nothing: the
    // pair of calls sends one subscription, not two.
    manager.ContinueSubscription(1);
    EXPECT_EQ(CPresenceManager::STAGE_WATCHER_INFO, manager.GetStage());
    EXPECT_EQ(subscribes + 1, signal.usersAsked.size());
}

TEST_F(PresenceManagerTest, WithoutAPresenceServerTheSelfNotifyMovesOn)
{
    ScopedParameter known{Config::Param::PresenceServerInUse, CStringW(L"pres.test")};
    StartWithCapabilities(false);
    // No presence server: the publish stage is passed at once.
    ASSERT_EQ(CPresenceManager::STAGE_SELF, manager.GetStage());
    ASSERT_TRUE(SubscribeAnswer(200, LastSubscribeLine()));
    // An accepted subscription is not enough here, unlike in the run with a presence server: the
    // stage waits for the user's own presence to arrive.
    EXPECT_EQ(CPresenceManager::STAGE_SELF, manager.GetStage());

    CPresenceData offline;
    CPresenceElement manual;
    manual.channel = 0;
    manual.contact = L"Manual Disposition";
    manual.state = 1;
    offline.channelData.Add(manual);
    Msg::CLocalUserPresenceEvent self;
    self.presence = offline;
    EXPECT_TRUE(manager.DispatchMessage(self));
    EXPECT_EQ(CPresenceManager::STAGE_WATCHER_INFO, manager.GetStage());
    const auto reported = PostedOf<Msg::CSelfPresenceEvent>(timers.TakePosted());
    ASSERT_EQ(1u, reported.size());
    EXPECT_EQ(1, reported[0]->state);
}

TEST_F(PresenceManagerTest, ACompletedReportWithoutAStartPostsNothing)
{
    // A completion counts only after a report that opened the stage or failed in it. With none
    // before, it is dropped and the batch is empty.
    manager.PostConnectionStatusUpdate(CPresenceManager::CONN_LIST, CPresenceManager::CONN_COMPLETED);
    EXPECT_TRUE(Updates().empty());
    manager.PostConnectionStatusUpdate(CPresenceManager::CONN_LIST, CPresenceManager::CONN_FAILED, 503);
    manager.PostConnectionStatusUpdate(CPresenceManager::CONN_LIST, CPresenceManager::CONN_COMPLETED);
    // The first completion after the failure is posted and uses it up; this second one has nothing
    // to complete. Of the four calls two are posted, the failure as {2, 2} and one completion as
    // {2, 1}.
    manager.PostConnectionStatusUpdate(CPresenceManager::CONN_LIST, CPresenceManager::CONN_COMPLETED);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {2, 1}}), Updates());
    const auto updates = PostedOf<Msg::CPresenceConnectionStatusUpdateEvent>(posted);
    ASSERT_TRUE(updates[0]->ErrorCode.IsSet());
    EXPECT_EQ(503, updates[0]->ErrorCode.Get());
    EXPECT_FALSE(updates[1]->ErrorCode.IsSet());
}

TEST_F(PresenceManagerTest, ServerActionsNeedAKnownIdentityAndANewId)
{
    StartWithCapabilities(true);
    manager.ContinueSubscription(0);
    const size_t before = signal.usersAsked.size();
    using Subscribe = Msg::CSignalPresenceInitiateSubscribeEvent;
    struct Case {
        const wchar_t* id;
        const wchar_t* pai;
        bool restarts;
    };
    // The order of the cases is part of the test. The first two are refused for their identity and
    // do not use up a1, so the third, with the user's own address, still restarts. The fourth
    // repeats a1 and is ignored; the fifth has a new id, and sips: matches the account as sip:
    // does.
    for (const Case& c : {Case{L"a1", L"sip:9999@corp.test", false}, Case{L"a1", nullptr, false},
                          Case{L"a1", L"sip:2001@corp.test", true}, Case{L"a1", L"sip:2001@corp.test", false},
                          Case{L"a2", L"sips:2001@corp.test", true}}) {
        SCOPED_TRACE(c.id);
        const size_t asked = signal.usersAsked.size();
        // A refused action is still reported as handled, so the result can't tell the cases apart.
        // The number of subscriptions asked for does.
        EXPECT_TRUE(manager.DispatchMessage(ServerAction<Subscribe>(c.id, c.pai)));
        EXPECT_EQ(c.restarts, signal.usersAsked.size() > asked);
    }
    EXPECT_GT(signal.usersAsked.size(), before);
}

TEST_F(PresenceManagerTest, ARedirectRestartsOnlyForAnotherServerAndAfterTheShutdown)
{
    StartWithCapabilities(true);
    using Redirect = Msg::CSignalPresenceRedirectEvent;
    Redirect same = ServerAction<Redirect>(L"r1", L"sip:2001@corp.test");
    same.psaddress = L"127.0.0.1";
    manager.DispatchMessage(same);
    EXPECT_EQ(CStringW(L"127.0.0.1"),
              Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::PresenceServerInUse, L""));
    EXPECT_NE(Control::CSubscriptionMgr::eRS_UNREGISTERING, manager.GetRegistrationState());

    // The address is new this time but the identity isn't the user's, so the stored server has to
    // stay.
    Redirect foreign = ServerAction<Redirect>(L"r2", L"sip:mallory@evil.test");
    foreign.psaddress = L"127.0.0.9";
    manager.DispatchMessage(foreign);
    EXPECT_EQ(CStringW(L"127.0.0.1"),
              Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::PresenceServerInUse, L""));

    Redirect other = ServerAction<Redirect>(L"r3", L"sip:2001@corp.test");
    other.psaddress = L"127.0.0.9";
    manager.DispatchMessage(other);
    // The new address is stored at once, while the old registration is still being ended, and the
    // stage is back at publish.
    EXPECT_EQ(CStringW(L"127.0.0.9"),
              Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::PresenceServerInUse, L""));
    EXPECT_EQ(Control::CSubscriptionMgr::eRS_UNREGISTERING, manager.GetRegistrationState());
    EXPECT_EQ(CPresenceManager::STAGE_PUBLISH, manager.GetStage());
}

// Every actor asks the master the manager was given, before and after it
// made its actors.
TEST_F(PresenceManagerTest, EveryActorAsksTheMaster)
{
    struct : Control::IFeatureMaster {
        bool IsFailoverInProgress() override { return false; }
        bool IsCCInfoActive() override { return false; }
        void SetCCInfoActive(bool) override {}
    } master;
    CPresenceManager early{kManagerOwner, &context};
    early.SetMaster(&master);
    ASSERT_TRUE(early.Initialize(&signal, timers.ListenerId(), nullptr));
    manager.SetMaster(&master);
    for (const CPresenceManager* owner : {&early, &manager}) {
        // Written out by hand: an actor added to the manager is checked only if it is listed here
        // too.
        const Control::CSubscriptionMgr* actors[] = {owner->GetPublisher(),
                                                     owner->GetContactSubscriber(),
                                                     owner->GetListSubscriber(),
                                                     owner->GetDynamicListSubscriber(),
                                                     owner->GetWatcherInfoSubscriber(),
                                                     owner->GetSelfSubscriber()};
        for (const Control::CSubscriptionMgr* actor : actors)
            EXPECT_EQ(&master, actor->GetMaster());
    }
}

TEST_F(PresenceManagerTest, GetPresenceAnswersFromTheCurrentSubscriberOrSubscribesTheMissing)
{
    manager.StartSubscription(false);
    ASSERT_NE(nullptr, manager.GetCurrentContactSubscriber());
    struct Case {
        bool subscribe;
        int32_t status;
    };
    // The contact is not known to the manager, so both answers carry no data and differ in the
    // status: 0 for a plain question, 1 when a subscription was asked for too.
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.subscribe);
        Msg::CGetPresenceRequest request;
        request.senderId = timers.ListenerId();
        request.requestId = 5;
        CContactInfo missing;
        missing.userId.Set(L"sip:4004@corp.test");
        request.contactsForPresence.Add(missing);
        request.subscribe = c.subscribe;
        const size_t asked = signal.usersAsked.size();
        manager.DispatchMessage(request);
        const auto answers = PostedOf<Msg::CGetPresenceResponse>(timers.TakePosted());
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(c.status, answers[0]->statusCode);
        EXPECT_EQ(0u, answers[0]->data.GetCount());
        // Only a subscribing request asks the dynamic list for the contact.
        EXPECT_EQ(c.subscribe, signal.usersAsked.size() > asked);
    }
}

} // namespace
