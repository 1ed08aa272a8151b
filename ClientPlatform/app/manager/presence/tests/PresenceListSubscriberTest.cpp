// The presence list subscriber against a fake signal interface: the list
// URI per environment, the answers to its SUBSCRIBE, multipart NOTIFYs on
// both paths, and the end.
#include "manager/presence/PresenceListSubscriber.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/presence/tests/LineSignalInterface.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

namespace {

using Control::CPresenceListSubscriber;
using Control::CSubscriptionMgr;
using TestConfig::ScopedParameter;
using TestText::Str;
using Utils::CStringW;

constexpr int kListOwner = 5;
using ListNotify = Msg::CSignalPresenceListNotificationEvent;

// The basic status is open, yet the tests expect state 4 from this tuple: the on-the-phone
// activity decides over the open status.
const wchar_t* const kOnThePhone =
    L"<tuple id=\"p\"><status><basic>open</basic></status><r:class>phone</r:class>"
    L"<r:activities><r:on-the-phone/></r:activities><contact priority=\"0.5\">sip:3001@pres.test</contact></tuple>";

class PresenceListSubscriberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        signal.normalizeAddresses = true;
        ASSERT_TRUE(list.Initialize(&signal, timers.ListenerId()));
        // The 408 test depends on this timer being the one that retries the subscription.
        EXPECT_EQ(CPresenceListSubscriber::TIMER_RESUBSCRIPTION, list.GetResubscriptionTimer().GetTimerId());
    }
    // Subscribed in the ZTL environment on line 7.
    void Subscribed()
    {
        ASSERT_TRUE(list.StartPresenceSubscription());
        // The single record is the list's own dialog; contacts are added only as NOTIFYs report
        // them.
        ASSERT_EQ(1, list.GetOutboundSubscriptionCount());
    }
    bool Respond(int32_t code, int32_t expires = 3600, int32_t minExpires = -1)
    {
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = 7;
        response.responseCode = code;
        response.expires = expires;
        response.minExpires = minExpires;
        return list.OnSubscriptionResponseFilter(response);
    }
    // The package is the one environment 1 subscribes to. A test that switches to environment 2
    // builds its notifications itself.
    bool Notify(const wchar_t* state, std::initializer_list<CStringW> parts)
    {
        return list.OnNotificationFilter(Notification<ListNotify>(7, state, parts, L"presence.list"));
    }
    // Empties the whole queue and keeps only the presence events. A test that also checks other
    // event types has to take the messages itself.
    std::vector<std::shared_ptr<Msg::CPresenceEvent>> Events()
    {
        return PostedOf<Msg::CPresenceEvent>(timers.TakePosted());
    }

    ScopedParameter account{Config::Param::SipUserAccount, CStringW(L"2001@corp.test")};
    ScopedParameter environment{Config::Param::PrimaryProxyEnvironment, 1};
    ScopedParameter im{Config::Param::InstantMsgEnabled, 1};
    CSteppedTimers timers{Msg::MSG_CATEGORY_PRESENCE};
    CLineSignalInterface signal;
    CRecordingPresenceObserver observer;
    // Built last and destroyed first, so the parameters are in place before it exists and the
    // observer and signal interface outlive it.
    CPresenceListSubscriber list{kListOwner, &observer};
};

TEST_F(PresenceListSubscriberTest, TheListUriAndPackageFollowTheEnvironment)
{
    const struct {
        int32_t environment;
        const wchar_t* server;
        bool serverAvailable;
        bool started;
        const wchar_t* uri;
        const wchar_t* package;
        unsigned elements;
    } rows[] = {
        {0, L"pres.test", false, false, L"", L"presence.list", 0},
        {2, L"0.0.0.0", false, false, L"", L"presence", 4},
        {2, L"pres.test", false, true, L"list-2001@pres.test", L"presence", 4},
        {2, L"pres.test", true, true, L"2001@corp.test;list=default", L"presence", 4},
        {1, L"pres.test", false, true, L"2001_list@corp.test", L"presence.list", 1},
    };
    for (const auto& row : rows) {
        ScopedParameter proxy(Config::Param::PrimaryProxyEnvironment, row.environment);
        ScopedParameter server(Config::Param::PresenceServerInUse, CStringW(row.server));
        // Each row gets its own subscriber, built after the row's parameters are set, so nothing
        // carries over from the row before.
        CPresenceListSubscriber fresh{kListOwner, &observer};
        ASSERT_TRUE(fresh.Initialize(&signal, timers.ListenerId()));
        fresh.SetPresenceServerAvailable(row.serverAvailable);
        // The signal interface is shared by all rows; without clearing, the count and the first
        // URI would include earlier rows.
        signal.usersAsked.clear();
        EXPECT_EQ(row.started, fresh.StartPresenceSubscription()) << row.environment << Str(row.server).size();
        EXPECT_EQ(row.started ? 1u : 0u, signal.usersAsked.size());
        if (row.started) {
            EXPECT_EQ(std::wstring(row.uri), signal.usersAsked[0]);
        }
        // The package and the template are checked for refused rows as well, since they are set
        // even when no SUBSCRIBE goes out.
        EXPECT_EQ(std::wstring(row.package), Str(fresh.GetEventPackage()));
        EXPECT_EQ(row.elements, fresh.GetTemplate().channelData.GetCount());
    }
}

TEST_F(PresenceListSubscriberTest, AnswersRetryRenewOrGiveUpTheList)
{
    ScopedParameter duration(Config::Param::OutboundSubscriptionRequestDuration, 3600);
    Subscribed();
    // 423 means the interval was too brief. The answer names 7200 as the minimum, so the 3600
    // first asked for is followed at once by a second SUBSCRIBE for 7200.
    Respond(423, 3600, 7200);
    EXPECT_EQ((std::vector<int32_t>{3600, 7200}), signal.durationsAsked);
    EXPECT_EQ(7, signal.linesAsked.back()); // inside the dialog

    // 408: unregistered, and the base's retry timer runs.
    Respond(408);
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, list.GetRegistrationState());
    EXPECT_TRUE(list.GetResubscriptionTimer().IsStarted());
}

// A list the server refuses with 489 leaves no dialog behind: the end sends
// no un-SUBSCRIBE on the line the refusal freed.
TEST_F(PresenceListSubscriberTest, AListRefusedWith489LeavesNothingToUnsubscribe)
{
    Subscribed();
    // 489 is SIP's answer for an event package the server does not support, which the observer is
    // told about.
    Respond(489);
    EXPECT_EQ(1, observer.unsupported);
    // Looked up by URI and package together, the pair that identifies the list's dialog.
    EXPECT_EQ(-1, list.FindOutboundSubscriptionInfo(list.GetSubscriptionUri(), list.GetEventPackage()));
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, list.GetRegistrationState());
    // Drops the calls recorded so far, so the check below sees only what the end does.
    signal.calls.clear();
    EXPECT_TRUE(list.EndPresenceSubscription());
    EXPECT_FALSE(signal.Called("StartUnsubscription"));
}

TEST_F(PresenceListSubscriberTest, AMultipartNotifyStoresTheContactOnceAndRepeatsPostNothing)
{
    Subscribed();
    const CStringW rlmi = RlmiPart({L"sip:3001@pres.test"});
    const CStringW pidf = PidfPart(L"pres:3001@pres.test", kOnThePhone);
    ASSERT_TRUE(Notify(L"active", {rlmi, pidf}));
    const std::vector<Msg::MessagePtr> posted = timers.TakePosted();
    // The first active NOTIFY also posts the connection status, beside the contact's own event.
    EXPECT_EQ(1u, PostedOf<Msg::CPresenceConnectionStatusEvent>(posted).size());
    const auto events = PostedOf<Msg::CPresenceEvent>(posted);
    ASSERT_EQ(1u, events.size());
    const CPresenceData& data = *events[0]->presData.GetAt(0);
    EXPECT_EQ(std::wstring(L"3001@pres.test"), Str(data.userId));
    EXPECT_EQ(std::wstring(L"3001@pres.test"), Str(data.presentity));
    ASSERT_EQ(1u, data.channelData.GetCount());
    EXPECT_EQ(4, data.channelData.GetAt(0)->state);
    EXPECT_EQ(CSubscriptionMgr::eRS_REGISTERED_ACTIVE, list.GetRegistrationState());
    EXPECT_EQ((std::vector<int>{0}), observer.active);

    ASSERT_TRUE(Notify(L"active", {rlmi, pidf}));
    EXPECT_TRUE(Events().empty());
    // The list's dialog and the one contact: the repeated NOTIFY updated the existing record and
    // did not add a second.
    EXPECT_EQ(2, list.GetOutboundSubscriptionCount());
}

TEST_F(PresenceListSubscriberTest, PartsThatOnlyReportAResourceStoreItUnknown)
{
    Subscribed();
    const CStringW unknown(L"Content-ID: <c2>\r\nSubscription-State: unknown\r\nResource-URI: sip:3002@pres.test;x=1");
    const CStringW terminated(L"Content-Type: application/pidf+xml\r\nSubscription-State: terminated\r\n"
                              L"Resource-URI: sip:3003@pres.test\r\n\r\n");
    ASSERT_TRUE(Notify(L"active", {RlmiPart({L"sip:3002@pres.test"}), unknown, terminated}));
    const auto events = Events();
    // Each reported part posts its own event, in the order of the parts.
    ASSERT_EQ(2u, events.size());
    const CPresenceData& second = *events[0]->presData.GetAt(0);
    EXPECT_EQ(std::wstring(L"3002@pres.test"), Str(second.userId));
    ASSERT_EQ(1u, second.channelData.GetCount());
    EXPECT_EQ(15, second.channelData.GetAt(0)->state);
    EXPECT_EQ(5, second.channelData.GetAt(0)->channel);
    // The terminated one keeps state -1 (none) on its voice channel.
    EXPECT_EQ(std::wstring(L"3003@pres.test"), Str(events[1]->presData.GetAt(0)->userId));
    EXPECT_EQ(-1, events[1]->presData.GetAt(0)->channelData.GetAt(0)->state);

    // Reported again unchanged: the one record stays, nothing is posted.
    ASSERT_TRUE(Notify(L"active", {RlmiPart({L"sip:3002@pres.test"}), unknown}));
    EXPECT_TRUE(Events().empty());
    // The list, 3002 and 3003: a contact whose part says terminated keeps its record here.
    EXPECT_EQ(3, list.GetOutboundSubscriptionCount());
}

TEST_F(PresenceListSubscriberTest, WithoutInstantMessagingTheSlotsFillTheTemplateAndSelfListsAreDropped)
{
    ScopedParameter off(Config::Param::InstantMsgEnabled, 0);
    ScopedParameter vzr(Config::Param::PrimaryProxyEnvironment, 2);
    ScopedParameter server(Config::Param::PresenceServerInUse, CStringW(L"pres.test"));
    ASSERT_TRUE(list.StartPresenceSubscription());
    // Notify is not used because it names the presence.list package, while environment 2
    // subscribes to "presence". The resource listed is the user's own account.
    ASSERT_TRUE(list.OnNotificationFilter(
        Notification<ListNotify>(7, L"active", {RlmiPart({L"sip:2001@corp.test"}), PidfPart(L"x", kOnThePhone)})));
    const std::vector<Msg::MessagePtr> posted = timers.TakePosted();
    // The list counts as connected even though its only entry, the user's own, is dropped.
    EXPECT_EQ(1u, PostedOf<Msg::CPresenceConnectionStatusEvent>(posted).size());
    EXPECT_TRUE(PostedOf<Msg::CPresenceEvent>(posted).empty());

    ASSERT_TRUE(list.OnNotificationFilter(Notification<ListNotify>(
        7, L"active", {RlmiPart({L"sip:3001@pres.test"}), PidfPart(L"pres:3001@pres.test", kOnThePhone)})));
    const auto events = Events();
    ASSERT_EQ(1u, events.size());
    const CPresenceData& data = *events[0]->presData.GetAt(0);
    EXPECT_EQ(std::wstring(L"3001@pres.test"), Str(data.userId));
    EXPECT_EQ(std::wstring(L"3001@pres.test"), Str(data.presentity));
    // Environment 2's template has four channels and all four are kept. The tuple fills the first,
    // and the second still has channel -1.
    ASSERT_EQ(4u, data.channelData.GetCount());
    EXPECT_EQ(4, data.channelData.GetAt(0)->state);
    EXPECT_EQ(5, data.channelData.GetAt(0)->channel);
    EXPECT_EQ(-1, data.channelData.GetAt(1)->channel);
}

TEST_F(PresenceListSubscriberTest, SettingEveryContactsStateCanRemoveThem)
{
    Subscribed();
    // The list names only 3001, but all three parts are stored, the other two under their
    // documents' entities.
    ASSERT_TRUE(
        Notify(L"active", {RlmiPart({L"sip:3001@pres.test"}), PidfPart(L"3001@pres.test", kOnThePhone),
                           PidfPart(L"3002@pres.test", kOnThePhone), PidfPart(L"3003@pres.test", kOnThePhone)}));
    timers.TakePosted();
    ASSERT_EQ(4, list.GetOutboundSubscriptionCount());
    // The flag asks for the contacts' records to be removed as well; their last state is still
    // posted first, all in one event.
    list.SetPresenceStateAll(15, true);
    const auto events = Events();
    ASSERT_EQ(1u, events.size());
    ASSERT_EQ(3u, events[0]->presData.GetCount());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(15, events[0]->presData.GetAt(i)->channelData.GetAt(0)->state);
        EXPECT_EQ(6, events[0]->presData.GetAt(i)->channelData.GetAt(0)->channel);
    }
    // Only the contacts go. The list's own dialog stays, so the subscription itself goes on.
    ASSERT_EQ(1, list.GetOutboundSubscriptionCount());
    EXPECT_EQ(std::wstring(L"2001_list@corp.test"), Str(list.GetOutboundSubscriptionInfo(0)->remoteUser));
}

// A request for the presence list is answered with the record of every
// contact the list reported, without the list dialog's own.
TEST_F(PresenceListSubscriberTest, ThePresenceListHoldsEveryContactsRecord)
{
    Subscribed();
    ASSERT_TRUE(Notify(L"active", {RlmiPart({L"sip:3001@pres.test"}), PidfPart(L"3001@pres.test", kOnThePhone),
                                   PidfPart(L"3002@pres.test", kOnThePhone)}));
    Utils::CArray<CPresenceData> listed;
    list.FillPresenceList(listed);
    // Three records are held at this point, but the list's own is not a contact and is left out.
    ASSERT_EQ(2u, listed.GetCount());
    EXPECT_EQ(std::wstring(L"3001@pres.test"), Str(listed.GetAt(0)->userId));
    EXPECT_EQ(std::wstring(L"3002@pres.test"), Str(listed.GetAt(1)->userId));
    EXPECT_EQ(1u, listed.GetAt(1)->channelData.GetCount());
}

TEST_F(PresenceListSubscriberTest, EndingTwiceSendsOneUnsubscribeAndATerminatedListResets)
{
    Subscribed();
    ASSERT_TRUE(Notify(L"active", {RlmiPart({L"sip:3001@pres.test"}), PidfPart(L"3001@pres.test", kOnThePhone)}));
    timers.TakePosted();
    signal.answers["StartUnsubscription"] = 0;
    ASSERT_TRUE(list.EndPresenceSubscription());
    // The state waits here for the answer to the un-SUBSCRIBE, which this test does not give.
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERING, list.GetRegistrationState());
    std::vector<Msg::MessagePtr> posted = timers.TakePosted();
    ASSERT_EQ(1u, PostedOf<Msg::CPresenceDataExpiredEvent>(posted).size());
    EXPECT_EQ(1, PostedOf<Msg::CPresenceDataExpiredEvent>(posted)[0]->Type);
    EXPECT_EQ(1u, PostedOf<Msg::CPresenceEvent>(posted).size());
    signal.calls.clear();
    {
        LogCapture log;
        EXPECT_TRUE(list.EndPresenceSubscription());
        // The second end reports success, but only logs that it was already called.
        EXPECT_TRUE(log.Contains("already called"));
    }
    EXPECT_FALSE(signal.Called("StartUnsubscription"));

    // The server ends the list: reset, and the observer hears of it.
    CPresenceListSubscriber other{kListOwner, &observer};
    ASSERT_TRUE(other.Initialize(&signal, timers.ListenerId()));
    ASSERT_TRUE(other.StartPresenceSubscription());
    ASSERT_TRUE(other.OnNotificationFilter(Notification<ListNotify>(8, L"terminated", {}, L"presence.list")));
    posted = timers.TakePosted();
    EXPECT_EQ(1u, PostedOf<Msg::CPresenceDataExpiredEvent>(posted).size());
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, other.GetRegistrationState());
    EXPECT_EQ(0, other.GetOutboundSubscriptionCount());
    // The observer is shared, so the single entry shows that the first subscriber, whose end is
    // still unanswered, has not reported one.
    EXPECT_EQ((std::vector<int>{0}), observer.ended);
}

} // namespace
