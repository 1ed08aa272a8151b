// The self-presence subscriber against a fake signal interface: its target,
// the refresh period, the ended subscription, and the user's record read
// with instant messaging on (selected tuples) and off (fixed slots).
#include "manager/presence/SelfPresenceSubscriber.h"

#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/presence/tests/LineSignalInterface.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

namespace {

using Control::CSelfPresenceSubscriber;
using Control::CSubscriptionMgr;
using TestConfig::ScopedParameter;
using TestText::Str;
using Utils::CStringW;

constexpr int kSelfOwner = 8;
constexpr const wchar_t* kPerson = L"<dm:person xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" id=\"me\">"
                                   L"<r:activities><r:meeting/></r:activities></dm:person>";

// What the user's own publication comes back as, with a person in a
// meeting.
CStringW SelfDocument()
{
    CStringW text = OwnPresenceDocument(L"sip:2001@corp.test", L"sip:2001@corp.test;transport=udp");
    text.Replace(L"</presence>", (CStringW(kPerson) + L"</presence>").GetString());
    return text;
}

class SelfPresenceSubscriberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        signal.normalizeAddresses = true;
        ASSERT_TRUE(self.Initialize(&signal, timers.ListenerId()));
        EXPECT_EQ(CSelfPresenceSubscriber::TIMER_RESUBSCRIPTION, self.GetResubscriptionTimer().GetTimerId());
        EXPECT_EQ(CSelfPresenceSubscriber::TIMER_REFRESH, self.GetRefreshTimer().GetTimerId());
    }
    // Subscribed on line 7 and answered 200 for an hour.
    void Subscribed()
    {
        ASSERT_TRUE(self.StartPresenceSubscription());
        Respond(200, 3600);
        timers.TakePosted();
    }
    bool Respond(int32_t code, int32_t expires, int32_t minExpires = -1)
    {
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = 7;
        response.responseCode = code;
        response.expires = expires;
        response.minExpires = minExpires;
        return self.OnSubscriptionResponseFilter(response);
    }
    bool Notify(const wchar_t* state, const CStringW* body)
    {
        Msg::CSignalSelfPresenceNotificationEvent notification;
        notification.lineNumber = 7;
        notification.state = state;
        notification.from = L"sip:2001@corp.test";
        notification.to = L"sip:2001@corp.test";
        notification.package = L"presence";
        if (body)
            notification.bodies.Add(*body);
        return self.OnNotificationFilter(notification);
    }
    std::vector<std::shared_ptr<Msg::CLocalUserPresenceEvent>> Reports()
    {
        return PostedOf<Msg::CLocalUserPresenceEvent>(timers.TakePosted());
    }

    ScopedParameter account{Config::Param::SipUserAccount, CStringW(L"2001@corp.test")};
    ScopedParameter server{Config::Param::PresenceServerInUse, CStringW(L"pres.test")};
    ScopedParameter duration{Config::Param::OutboundSubscriptionRequestDuration, 3600};
    CSteppedTimers timers{Msg::MSG_CATEGORY_PRESENCE};
    CLineSignalInterface signal;
    CRecordingPresenceObserver observer;
    CSelfPresenceSubscriber self{kSelfOwner, &observer};
};

TEST_F(SelfPresenceSubscriberTest, TheTargetIsTheUsersAddressAtThePresenceServer)
{
    ASSERT_TRUE(self.StartPresenceSubscription());
    EXPECT_EQ(std::wstring(L"2001@pres.test"), Str(self.GetTarget()));
    EXPECT_EQ((std::vector<int32_t>{3600}), signal.durationsAsked);
    EXPECT_EQ(CSubscriptionMgr::eRS_REGISTERING, self.GetRegistrationState());

    // The own host serves when a presence server is known to be there.
    self.SetPresenceServerAvailable(true);
    ASSERT_TRUE(self.StartPresenceSubscription());
    EXPECT_EQ(std::wstring(L"2001@corp.test"), Str(self.GetTarget()));

    // No presence server at all: nothing is sent.
    self.SetPresenceServerAvailable(false);
    ScopedParameter none(Config::Param::PresenceServerInUse, CStringW(L"0.0.0.0"));
    CSelfPresenceSubscriber unserved{kSelfOwner, &observer};
    ASSERT_TRUE(unserved.Initialize(&signal, timers.ListenerId()));
    EXPECT_FALSE(unserved.StartPresenceSubscription());
    EXPECT_EQ(2u, signal.durationsAsked.size());
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, unserved.GetRegistrationState());

    // A SUBSCRIBE the user agent refuses leaves the subscriber unregistered.
    CSelfPresenceSubscriber refused{kSelfOwner, &observer};
    ASSERT_TRUE(refused.Initialize(&signal, timers.ListenerId()));
    ScopedParameter back(Config::Param::PresenceServerInUse, CStringW(L"pres.test"));
    signal.subscribeResults = {1};
    EXPECT_FALSE(refused.StartPresenceSubscription());
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, refused.GetRegistrationState());
}

TEST_F(SelfPresenceSubscriberTest, TheRefreshComesAtNineTenthsOfTheGrantedTime)
{
    const struct {
        int32_t expires;
        bool started;
        unsigned timeout;
    } rows[] = {{1, false, 0}, {3, true, 2000}, {10, true, 9000}, {3600, true, 3240000}};
    ASSERT_TRUE(self.StartPresenceSubscription());
    for (const auto& row : rows) {
        self.StopTimers();
        Respond(200, row.expires);
        EXPECT_EQ(CSubscriptionMgr::eRS_REGISTERED_ACTIVE, self.GetRegistrationState());
        EXPECT_EQ(row.started, self.GetRefreshTimer().IsStarted()) << row.expires;
        if (row.started) {
            EXPECT_EQ(row.timeout, self.GetRefreshTimer().GetTimeout()) << row.expires;
        }
    }
    EXPECT_EQ((std::vector<int>{4}), observer.active);

    // 423: again, for the server's minimum.
    Respond(423, -1, 7200);
    EXPECT_EQ(7200, signal.durationsAsked.back());

    // A 2xx without time is the end of the subscription.
    EXPECT_TRUE(Respond(202, 0));
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, self.GetRegistrationState());
    EXPECT_EQ((std::vector<int>{4}), observer.ended);
}

TEST_F(SelfPresenceSubscriberTest, EndingReportsTheDataExpiredAndUnsubscribesOnce)
{
    Subscribed();
    ASSERT_TRUE(self.EndPresenceSubscription());
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERING, self.GetRegistrationState());
    EXPECT_TRUE(signal.Called("StartUnsubscription"));
    signal.calls.clear();
    ASSERT_TRUE(self.EndPresenceSubscription());
    EXPECT_FALSE(signal.Called("StartUnsubscription"));
    const auto expired = PostedOf<Msg::CPresenceDataExpiredEvent>(timers.TakePosted());
    ASSERT_EQ(2u, expired.size());
    EXPECT_EQ(0, expired[0]->Type);

    // An un-SUBSCRIBE the user agent refuses ends it at once.
    CSelfPresenceSubscriber failing{kSelfOwner, &observer};
    ASSERT_TRUE(failing.Initialize(&signal, timers.ListenerId()));
    ASSERT_TRUE(failing.StartPresenceSubscription());
    signal.answers["StartUnsubscription"] = 64;
    EXPECT_FALSE(failing.EndPresenceSubscription());
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, failing.GetRegistrationState());
}

TEST_F(SelfPresenceSubscriberTest, WithInstantMessagingTheSelectedTuplesMakeTheRecord)
{
    ScopedParameter im(Config::Param::InstantMsgEnabled, 1);
    Subscribed();
    const CStringW body = SelfDocument();
    ASSERT_TRUE(Notify(L"active", &body));
    const auto reports = Reports();
    ASSERT_EQ(1u, reports.size());
    const CPresenceData& data = reports[0]->presence;
    EXPECT_EQ(std::wstring(L"sip:2001@corp.test"), Str(data.presentity));
    ASSERT_EQ(2u, data.channelData.GetCount());
    EXPECT_EQ(5, data.channelData.GetAt(0)->channel);
    EXPECT_EQ(4, data.channelData.GetAt(0)->state);
    EXPECT_EQ(2, data.channelData.GetAt(0)->vClass);
    EXPECT_EQ(0, data.channelData.GetAt(1)->channel);
    EXPECT_EQ(2, data.channelData.GetAt(1)->state);
    EXPECT_FALSE(data.isCalculated); // the disposition is manual
    ASSERT_TRUE(data.personData.IsSet());
    EXPECT_EQ(8, data.personData.Get().state);

    // The last report answers the request for the current presence.
    Msg::CGetCurrentLocalUserPresenceRequest request;
    request.senderId = timers.ListenerId();
    request.requestId = 31;
    self.AnswerCurrentPresence(request);
    const auto answers = PostedOf<Msg::CGetCurrentLocalUserPresenceResponse>(timers.TakePosted());
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(31u, answers[0]->requestId);
    EXPECT_EQ(0, answers[0]->statusCode);
    EXPECT_EQ(2u, answers[0]->presence.channelData.GetCount());

    // A body that does not read keeps the user's presence as it was.
    const CStringW broken(L"<presence");
    EXPECT_FALSE(Notify(L"active", &broken));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(2u, self.GetLastReported().channelData.GetCount());
}

TEST_F(SelfPresenceSubscriberTest, AnEndedSubscriptionReportsUnknownExceptOnTrellium)
{
    ScopedParameter im(Config::Param::InstantMsgEnabled, 1);
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const CStringW model = config.modelName;
    for (const wchar_t* name : {L"Agent", L"Trellium"}) {
        config.modelName = name;
        Subscribed();
        observer.ended.clear();
        ASSERT_TRUE(Notify(L"terminated", nullptr));
        const std::vector<Msg::MessagePtr> posted = timers.TakePosted();
        EXPECT_EQ(1u, PostedOf<Msg::CPresenceDataExpiredEvent>(posted).size()) << Str(config.modelName).size();
        const auto reports = PostedOf<Msg::CLocalUserPresenceEvent>(posted);
        if (config.modelName == L"Trellium") {
            EXPECT_TRUE(reports.empty());
        } else {
            ASSERT_EQ(1u, reports.size());
            ASSERT_TRUE(reports[0]->presence.personData.IsSet());
            EXPECT_EQ(15, reports[0]->presence.personData.Get().state);
        }
        EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, self.GetRegistrationState());
        EXPECT_EQ((std::vector<int>{4}), observer.ended);
        EXPECT_EQ(0, self.GetOutboundSubscriptionCount());
    }
    config.modelName = model;
    // Unregistered: the NOTIFY is refused.
    const CStringW body = SelfDocument();
    EXPECT_FALSE(Notify(L"active", &body));
}

TEST_F(SelfPresenceSubscriberTest, WithoutInstantMessagingTheSlotsFillTheKeptRecord)
{
    ScopedParameter im(Config::Param::InstantMsgEnabled, 0);
    for (const auto& row : {std::pair<int32_t, unsigned>{2, 4u}, {1, 1u}, {0, 0u}}) {
        ScopedParameter environment(Config::Param::PrimaryProxyEnvironment, row.first);
        CSelfPresenceSubscriber fresh{kSelfOwner, &observer};
        ASSERT_TRUE(fresh.Initialize(&signal, timers.ListenerId()));
        EXPECT_EQ(row.second, fresh.GetFixedSlotRecord().channelData.GetCount()) << row.first;
    }
    Subscribed();
    const CStringW body = SelfDocument();
    ASSERT_TRUE(Notify(L"active", &body));
    auto reports = Reports();
    ASSERT_EQ(1u, reports.size());
    const CPresenceData& data = reports[0]->presence;
    // Slot 0 phone and slot 2 manual disposition: an element each, the
    // empty video slot leaves none, so the manual one is appended second.
    ASSERT_EQ(2u, data.channelData.GetCount());
    EXPECT_EQ(4, data.channelData.GetAt(0)->state);
    EXPECT_EQ(2, data.channelData.GetAt(1)->state);
    EXPECT_FALSE(data.isCalculated);
    ASSERT_TRUE(data.personData.IsSet());
    EXPECT_EQ(8, data.personData.Get().state);
    EXPECT_FALSE(Str(data.userId).empty());
    EXPECT_EQ(std::wstring(L"sip:2001@corp.test"), Str(data.presentity));

    // The record is kept: the ended subscription reports its person Unknown
    // and keeps the channel elements (their channels cleared).
    ASSERT_TRUE(Notify(L"terminated", nullptr));
    reports = Reports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(15, reports[0]->presence.personData.Get().state);
    ASSERT_EQ(2u, reports[0]->presence.channelData.GetCount());
    EXPECT_EQ(-1, reports[0]->presence.channelData.GetAt(0)->channel);
    EXPECT_EQ(4, reports[0]->presence.channelData.GetAt(0)->state);
}

} // namespace
