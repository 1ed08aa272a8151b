// The contact subscriber against a fake signal interface: NOTIFYs posted as
// presence events, the ended and failed subscriptions, the block after
// repeated internal errors, the offline query and the end.
#include "manager/presence/PresenceSubscriber.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/presence/tests/LineSignalInterface.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/ContactCalendarMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

namespace {

using Control::CPresenceSubscriber;
using Control::CSubscriptionMgr;
using TestConfig::ScopedParameter;
using TestText::Str;
using Utils::CStringW;

constexpr int kContactOwner = 6;
constexpr const wchar_t* kPhoneOnCall =
    L"<tuple id=\"p\"><status><basic>open</basic></status><r:class>phone</r:class>"
    L"<r:activities><r:on-the-phone/></r:activities><contact priority=\"0.5\">sip:2002@pres.test</contact></tuple>";

class PresenceSubscriberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        signal.normalizeAddresses = true;
        ASSERT_TRUE(contacts.Initialize(&signal, timers.ListenerId()));
        EXPECT_EQ(CPresenceSubscriber::TIMER_OFFLINE_QUERY, contacts.GetOfflineQueryTimer().GetTimerId());
        contacts.SetRegistrationState(CSubscriptionMgr::eRS_REGISTERED_ACTIVE);
    }

    static CStringW Contact(int i)
    {
        CStringW address;
        address.Format(L"%d@pres.test", 3000 + i);
        return address;
    }
    // Contacts 0 to n-1 subscribed on lines 7 onwards, with contact ids 100 + i.
    void SubscribeContacts(int n)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(contacts.SubscribeTo(Contact(i), i, -1));
            contacts.GetPresenceInfo(i)->presence.contactId.Set(100 + i);
        }
    }
    bool Notify(int32_t line, const wchar_t* state, const CStringW& from, const CStringW* body,
                const wchar_t* to = L"sip:2001@pres.test")
    {
        Msg::CSignalPresenceNotificationEvent notification;
        notification.lineSetName = L"set";
        notification.lineNumber = line;
        notification.state = state;
        notification.from = from;
        notification.to = to;
        notification.package = L"presence";
        if (body)
            notification.bodies.Add(*body);
        return contacts.OnNotificationFilter(notification);
    }
    // Every contact's subscription ended by the server.
    void EndAll(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(Notify(7 + i, L"terminated", L"sip:" + Contact(i), nullptr));
        timers.TakePosted();
    }
    bool Respond(int32_t line, int32_t code, int32_t minExpires = -1)
    {
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = line;
        response.responseCode = code;
        response.minExpires = minExpires;
        return contacts.OnSubscriptionResponseFilter(response);
    }

    CSteppedTimers timers{Msg::MSG_CATEGORY_PRESENCE};
    CLineSignalInterface signal;
    CRecordingPresenceObserver observer;
    CPresenceSubscriber contacts{kContactOwner, &observer};
};

TEST_F(PresenceSubscriberTest, ANotifyPostsTheContactsPresenceWithItsContactId)
{
    SubscribeContacts(1);
    const CStringW body = PidfPart(L"pres:3000@pres.test", kPhoneOnCall);
    ASSERT_TRUE(Notify(7, L"active", L"sip:3000@pres.test;tag=1", &body));
    const std::vector<Msg::MessagePtr> posted = timers.TakePosted();
    const auto status = PostedOf<Msg::CPresenceConnectionStatusEvent>(posted);
    ASSERT_EQ(1u, status.size());
    EXPECT_TRUE(status[0]->status);
    const auto events = PostedOf<Msg::CPresenceEvent>(posted);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(kContactOwner, events[0]->targetId);
    ASSERT_EQ(1u, events[0]->presData.GetCount());
    const CPresenceData& data = *events[0]->presData.GetAt(0);
    EXPECT_EQ(std::wstring(L"3000@pres.test"), Str(data.userId));
    EXPECT_EQ(std::wstring(L"3000@pres.test"), Str(data.presentity));
    ASSERT_TRUE(data.contactId.IsSet());
    EXPECT_EQ(100, data.contactId.Get());
    ASSERT_EQ(1u, data.channelData.GetCount());
    EXPECT_EQ(4, data.channelData.GetAt(0)->state);
    EXPECT_EQ(5, data.channelData.GetAt(0)->channel);
}

TEST_F(PresenceSubscriberTest, NotifiesThatCannotBeUsedPostNoPresence)
{
    SubscribeContacts(1);
    const CStringW good = PidfPart(L"pres:3000@pres.test", kPhoneOnCall);
    const CStringW empty;
    const CStringW broken(L"<presence");
    const struct {
        const char* what;
        int32_t state;
        bool normalize;
        int32_t line;
        const wchar_t* from;
        const wchar_t* to;
        const CStringW* body;
        bool result;
    } rows[] = {
        {"unregistered", CSubscriptionMgr::eRS_UNREGISTERED, true, 7, L"sip:3000@pres.test", L"sip:a@b", &good, false},
        {"no body", CSubscriptionMgr::eRS_REGISTERED_ACTIVE, true, 7, L"sip:3000@pres.test", L"sip:a@b", nullptr, true},
        {"empty body", CSubscriptionMgr::eRS_REGISTERED_ACTIVE, true, 7, L"sip:3000@pres.test", L"sip:a@b", &empty,
         false},
        {"empty From", CSubscriptionMgr::eRS_REGISTERED_ACTIVE, true, 7, L"", L"sip:a@b", &good, false},
        {"empty To", CSubscriptionMgr::eRS_REGISTERED_ACTIVE, true, 7, L"sip:3000@pres.test", L"", &good, false},
        {"invalid From", CSubscriptionMgr::eRS_REGISTERED_ACTIVE, false, 7, L"sip:3000@pres.test", L"sip:a@b", &good,
         false},
        {"bad XML", CSubscriptionMgr::eRS_REGISTERED_ACTIVE, true, 7, L"sip:3000@pres.test", L"sip:a@b", &broken,
         false},
        {"unknown line", CSubscriptionMgr::eRS_REGISTERED_ACTIVE, true, 9, L"sip:3000@pres.test", L"sip:a@b", &good,
         false},
    };
    for (const auto& row : rows) {
        contacts.SetRegistrationState(row.state);
        signal.normalizeAddresses = row.normalize;
        EXPECT_EQ(row.result, Notify(row.line, L"active", row.from, row.body, row.to)) << row.what;
        EXPECT_TRUE(PostedOf<Msg::CPresenceEvent>(timers.TakePosted()).empty()) << row.what;
    }
}

TEST_F(PresenceSubscriberTest, ATerminatedNotifyKeepsTheRecordOfflineForTheQuery)
{
    SubscribeContacts(2);
    const CStringW body = PidfPart(L"pres:3000@pres.test", kPhoneOnCall);
    ASSERT_TRUE(Notify(7, L"active", L"sip:3000@pres.test", &body));
    timers.TakePosted();

    // The end of a list's subscription is not a contact's.
    ASSERT_TRUE(Notify(7, L"terminated", L"sip:list=buddies@pres.test", nullptr));
    EXPECT_EQ(7, contacts.GetOutboundSubscriptionInfo(0)->line);

    ASSERT_TRUE(Notify(7, L"terminated", L"sip:3000@pres.test", nullptr));
    const Control::CPresenceInfo* record = contacts.GetPresenceInfo(0);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(-1, record->line);
    EXPECT_EQ(1, record->status);
    const auto events = PostedOf<Msg::CPresenceEvent>(timers.TakePosted());
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(15, events[0]->presData.GetAt(0)->channelData.GetAt(0)->state);
    EXPECT_EQ(CSubscriptionMgr::eRS_REGISTERED_ACTIVE, contacts.GetRegistrationState());
    EXPECT_TRUE(observer.ended.empty());

    // While unsubscribing the record goes and the subscriber has ended.
    contacts.SetRegistrationState(CSubscriptionMgr::eRS_UNREGISTERING);
    ASSERT_TRUE(Notify(8, L"terminated", L"sip:3001@pres.test", nullptr));
    EXPECT_EQ(1, contacts.GetOutboundSubscriptionCount());
    EXPECT_EQ(CSubscriptionMgr::eRS_REGISTERED_INACTIVE, contacts.GetRegistrationState());
    EXPECT_EQ((std::vector<int>{1, 1}), observer.ended);
}

TEST_F(PresenceSubscriberTest, TenInternalErrorsBlockFreshSubscribesButNotRefreshes)
{
    SubscribeContacts(1);
    signal.subscribeResults.assign(10, 25);
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(contacts.SubscribeTo(Contact(i), i, -1));
    EXPECT_EQ(10, contacts.GetFailedAttempts());
    {
        LogCapture log;
        EXPECT_FALSE(contacts.SubscribeTo(Contact(11), 11, -1));
        EXPECT_FALSE(contacts.SubscribeTo(Contact(12), 12, -1));
        EXPECT_EQ(1u, TestText::CountOf(log.Text(), "Too many failed subscribe attempts"));
    }
    EXPECT_EQ(11u, signal.usersAsked.size());

    // The contact that has its dialog is still refreshed in it.
    EXPECT_TRUE(contacts.SubscribeTo(Contact(0), 0, -1));
    EXPECT_EQ(7, signal.linesAsked.back());
    EXPECT_EQ(0, contacts.GetFailedAttempts());

    // Registering again after being unregistered also lifts the block.
    signal.subscribeResults.assign(10, 25);
    for (int i = 1; i <= 10; ++i)
        contacts.SubscribeTo(Contact(i), i, -1);
    contacts.SetRegistrationState(CSubscriptionMgr::eRS_UNREGISTERED);
    contacts.SetRegistrationState(CSubscriptionMgr::eRS_REGISTERED_ACTIVE);
    EXPECT_TRUE(contacts.SubscribeTo(Contact(13), 13, -1));
}

TEST_F(PresenceSubscriberTest, FailedResponsesReportTheContactAnd423SubscribesForLonger)
{
    ScopedParameter duration(Config::Param::OutboundSubscriptionRequestDuration, 3600);
    SubscribeContacts(2);
    // The subscriber asks the base for no retry: the filter only says the
    // response was its own.
    EXPECT_TRUE(Respond(7, 200));
    EXPECT_TRUE(timers.TakePosted().empty());

    EXPECT_TRUE(Respond(7, 423, 7200));
    EXPECT_EQ((std::vector<int32_t>{3600, 3600, 7200}), signal.durationsAsked);
    EXPECT_EQ(9, contacts.GetOutboundSubscriptionInfo(0)->line);
    EXPECT_EQ(2, contacts.GetOutboundSubscriptionCount());

    // A temporary failure arms no retry: the offline query tries again.
    EXPECT_TRUE(Respond(8, 480));
    const std::vector<Msg::MessagePtr> posted = timers.TakePosted();
    EXPECT_EQ(1u, PostedOf<Msg::CIndividualPresenceSubscriptionFailedEvent>(posted).size());
    EXPECT_EQ(2u, PostedOf<Msg::CPresenceEvent>(posted).size()); // the 423's and the 480's
    EXPECT_EQ(-1, contacts.GetOutboundSubscriptionInfo(1)->line);
    EXPECT_FALSE(contacts.GetResubscriptionTimer().IsStarted());
}

TEST_F(PresenceSubscriberTest, TheOfflineQueryVisitsTheRecordsInTurnWithinItsBudget)
{
    SubscribeContacts(3);
    EndAll(3);
    signal.usersAsked.clear();
    signal.subscribeResults.assign(10, 1); // they stay offline
    {
        ScopedParameter budget(Config::Param::OfflineUsersToPollLimit, 2);
        contacts.OnOfflineContactQueryTimerExpired();
    }
    EXPECT_EQ((std::vector<std::wstring>{L"3000@pres.test", L"3001@pres.test"}), signal.usersAsked);
    signal.usersAsked.clear();
    {
        ScopedParameter budget(Config::Param::OfflineUsersToPollLimit, 3);
        contacts.OnOfflineContactQueryTimerExpired();
    }
    EXPECT_EQ((std::vector<std::wstring>{L"3002@pres.test", L"3000@pres.test", L"3001@pres.test"}), signal.usersAsked);
    EXPECT_TRUE(contacts.GetOfflineQueryTimer().IsStarted());

    // Not registered: no query, and the timer stays stopped.
    signal.usersAsked.clear();
    contacts.SetRegistrationState(CSubscriptionMgr::eRS_REGISTERED_INACTIVE);
    contacts.OnOfflineContactQueryTimerExpired();
    EXPECT_TRUE(signal.usersAsked.empty());
    EXPECT_FALSE(contacts.GetOfflineQueryTimer().IsStarted());
}

TEST_F(PresenceSubscriberTest, OfflineContactsBringTheNextQueryForward)
{
    ScopedParameter period(Config::Param::OfflineUserPeriodicQueryTimer, 30);
    SubscribeContacts(18);
    EndAll(18);
    signal.subscribeResults.assign(40, 1);
    contacts.OnOfflineContactQueryTimerExpired();
    EXPECT_EQ(29990u, contacts.GetOfflineQueryTimer().GetTimeout());
    contacts.SetCallActive(true);
    contacts.OnOfflineContactQueryTimerExpired();
    EXPECT_EQ(30000u, contacts.GetOfflineQueryTimer().GetTimeout());
}

TEST_F(PresenceSubscriberTest, TheStartRunsTheOfflineQueryOnlyWhileRegistered)
{
    Msg::CContactListUpdatedEvent exchange;
    exchange.contactSource = 1;
    contacts.OnContactsUpdated(exchange);
    EXPECT_FALSE(contacts.GetOfflineQueryTimer().IsStarted());
    Msg::CContactListUpdatedEvent profile;
    profile.contactSource = 0;
    contacts.OnContactsUpdated(profile);
    EXPECT_TRUE(contacts.GetOfflineQueryTimer().IsStarted());

    CPresenceSubscriber idle{kContactOwner, &observer};
    ASSERT_TRUE(idle.Initialize(&signal, timers.ListenerId()));
    EXPECT_FALSE(idle.StartPresenceSubscription());
    EXPECT_FALSE(idle.GetOfflineQueryTimer().IsStarted());
    EXPECT_FALSE(idle.SubscribeTo(Contact(0), 0, -1));
}

TEST_F(PresenceSubscriberTest, EndingPostsEveryContactOfflineAndDropsTheDeadRecords)
{
    SubscribeContacts(3);
    ASSERT_TRUE(Notify(8, L"terminated", L"sip:3001@pres.test", nullptr));
    timers.TakePosted();
    signal.answers["StartUnsubscription"] = 0;
    ASSERT_TRUE(contacts.EndPresenceSubscription());
    const auto events = PostedOf<Msg::CPresenceEvent>(timers.TakePosted());
    ASSERT_EQ(1u, events.size());
    ASSERT_EQ(3u, events[0]->presData.GetCount());
    for (int i = 0; i < 3; ++i) {
        const CPresenceData& data = *events[0]->presData.GetAt(i);
        EXPECT_EQ(Str(Contact(i)), Str(data.userId));
        EXPECT_EQ(100 + i, data.contactId.Get());
        ASSERT_EQ(1u, data.channelData.GetCount());
        EXPECT_EQ(1, data.channelData.GetAt(0)->state);
        EXPECT_EQ(6, data.channelData.GetAt(0)->channel);
    }
    // The ended one is gone; the two live ones wait for their end.
    ASSERT_EQ(2, contacts.GetOutboundSubscriptionCount());
    EXPECT_EQ(Str(Contact(2)), Str(contacts.GetOutboundSubscriptionInfo(1)->remoteUser));

    // An un-SUBSCRIBE the user agent refuses drops the record too.
    signal.answers["StartUnsubscription"] = 64;
    ASSERT_TRUE(contacts.EndPresenceSubscription());
    EXPECT_EQ(0, contacts.GetOutboundSubscriptionCount());
}

// While the master switches signaling managers each un-SUBSCRIBE takes its
// record at once: every contact is still unsubscribed and posted offline.
TEST_F(PresenceSubscriberTest, EndingWhileTheMasterSwitchesUnsubscribesEveryContact)
{
    struct : Control::IFeatureMaster {
        bool IsFailoverInProgress() override { return true; }
        bool IsCCInfoActive() override { return false; }
        void SetCCInfoActive(bool) override {}
    } switching;
    contacts.SetMaster(&switching);
    for (int32_t answer : {0, 64}) {
        SCOPED_TRACE(answer);
        SubscribeContacts(4);
        signal.unsubscribed.clear();
        signal.answers["StartUnsubscription"] = answer;
        ASSERT_TRUE(contacts.EndPresenceSubscription());
        ASSERT_EQ(4u, signal.unsubscribed.size());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Str(Contact(i)), signal.unsubscribed[static_cast<size_t>(i)].first);
        EXPECT_EQ(0, contacts.GetOutboundSubscriptionCount());
        const auto events = PostedOf<Msg::CPresenceEvent>(timers.TakePosted());
        ASSERT_EQ(1u, events.size());
        EXPECT_EQ(4u, events[0]->presData.GetCount());
        contacts.SetRegistrationState(CSubscriptionMgr::eRS_REGISTERED_ACTIVE);
    }
    // The master goes with the test; the fixture's subscriber stays until
    // its teardown.
    contacts.SetMaster(nullptr);
}

TEST_F(PresenceSubscriberTest, ANotificationBodyBecomesTheContactsRecord)
{
    const wchar_t* tuples =
        L"<tuple id=\"p\"><status><basic>open</basic></status><r:class>phone</r:class>"
        L"<r:activities><r:on-the-phone/></r:activities><contact priority=\"0.5\">sip:2001@pres.test</contact>"
        L"<note>in a call</note></tuple>"
        L"<tuple id=\"v\"><status><basic>closed</basic></status><r:class>video</r:class>"
        L"<contact priority=\"0.5\">sip:2001@pres.test</contact></tuple>"
        L"<person id=\"me\"><r:activities><r:away/></r:activities></person>";
    CPresenceData data;
    data.channelData.Add(CPresenceElement());
    ASSERT_TRUE(contacts.ParseNotificationAttachment(PidfPart(L"pres:2001@pres.test", tuples), data));
    EXPECT_EQ(std::wstring(L"2001@pres.test"), Str(data.presentity));
    ASSERT_EQ(2u, data.channelData.GetCount());
    const CPresenceElement& phone = *data.channelData.GetAt(0);
    EXPECT_EQ(4, phone.state);
    EXPECT_EQ(5, phone.channel);
    const CPresenceElement& video = *data.channelData.GetAt(1);
    // A closed tuple outside enterprise IM reads as online.
    EXPECT_EQ(0, video.state);
    EXPECT_EQ(4, video.channel);
    // The working element carries the phone tuple's note on.
    ASSERT_TRUE(video.message.IsSet());
    EXPECT_EQ(std::wstring(L"in a call"), Str(video.message.Get()));
    ASSERT_TRUE(data.personData.IsSet());
    EXPECT_EQ(2, data.personData.Get().state);
    EXPECT_EQ(4, data.personData.Get().channel);

    // Text before "pres:" goes with it; a person alone gives no channel.
    CPresenceData second;
    ASSERT_TRUE(contacts.ParseNotificationAttachment(
        PidfPart(L"x pres:2002@pres.test", L"<person id=\"a\"><r:activities><r:busy/></r:activities></person>"),
        second));
    EXPECT_EQ(std::wstring(L"2002@pres.test"), Str(second.presentity));
    EXPECT_EQ(0u, second.channelData.GetCount());
    ASSERT_TRUE(second.personData.IsSet());
    EXPECT_EQ(6, second.personData.Get().state);

    CPresenceData failed;
    EXPECT_FALSE(contacts.ParseNotificationAttachment(L"<presence>", failed));
    EXPECT_FALSE(failed.personData.IsSet());
}

} // namespace
