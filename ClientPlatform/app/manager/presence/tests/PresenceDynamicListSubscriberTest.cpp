// The dynamic list subscriber against a fake signal interface: the
// resource-lists SUBSCRIBE with its content id, contacts added to the
// list, partial and terminated lists, and the end.
#include "manager/presence/PresenceDynamicListSubscriber.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "testing/pattern/TextPattern.h"
#include "manager/presence/tests/LineSignalInterface.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/SignalNotificationEvents.h"

#include <gtest/gtest.h>


namespace {

using Control::CPresenceDynamicListSubscriber;
using Control::CSubscriptionMgr;
using TestConfig::ScopedParameter;
using TestText::Str;
using Utils::CStringW;

constexpr int kDynamicOwner = 9;
using DynamicNotify = Msg::CSignalPresenceDynamicListNotificationEvent;

const wchar_t* const kAvailable = L"<tuple id=\"p\"><status><basic>open</basic></status><r:class>phone</r:class>"
                                  L"<contact priority=\"0.5\">sip:x@corp.test</contact></tuple>";

// Only the user id is filled in. An id without a host, such as "3001", is left for the subscriber
// to complete from the configured domain.
Utils::CArray<CContactInfo> Contacts(std::initializer_list<const wchar_t*> ids)
{
    Utils::CArray<CContactInfo> contacts;
    for (const wchar_t* id : ids) {
        CContactInfo contact;
        contact.userId.Set(CStringW(id));
        contacts.Add(contact);
    }
    return contacts;
}

class PresenceDynamicListSubscriberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        signal.normalizeAddresses = true;
        // The content id the subscriber makes ends in this address, which the content id pattern
        // below expects after the @.
        signal.localAddress = L"127.0.0.1";
        ASSERT_TRUE(dynamic.Initialize(&signal, timers.ListenerId()));
    }
    bool Notify(const wchar_t* state, std::initializer_list<CStringW> parts)
    {
        return dynamic.OnNotificationFilter(Notification<DynamicNotify>(7, state, parts));
    }
    // Watching 3001 and 3002, both reported available: each part is its
    // resource's by content id (the entities say otherwise).
    void Watching()
    {
        // The order counts: c0 is the content id of the first resource, 3001, and c1 that of the
        // second, 3002. The entities name a and b, so matching by entity would give the wrong
        // contacts.
        ASSERT_TRUE(dynamic.StartSubscription(Contacts({L"3001", L"3002"})));
        ASSERT_TRUE(Notify(L"active", {RlmiPart({L"sip:3001@corp.test", L"sip:3002@corp.test"}),
                                       PidfPart(L"pres:a@corp.test", kAvailable, L"c0"),
                                       PidfPart(L"pres:b@corp.test", kAvailable, L"c1")}));
        timers.TakePosted();
        // One record for the list's own dialog and one for each of the two contacts. Later counts
        // in the tests start from this 3.
        ASSERT_EQ(3, dynamic.GetOutboundSubscriptionCount());
    }

    ScopedParameter account{Config::Param::SipUserAccount, CStringW(L"2001@corp.test")};
    ScopedParameter domain{Config::Param::SipDomain, CStringW(L"corp.test")};
    CSteppedTimers timers{Msg::MSG_CATEGORY_PRESENCE};
    CLineSignalInterface signal;
    CRecordingPresenceObserver observer;
    // Declared last, so it is built after the parameters are set and destroyed before the timers,
    // signal interface and observer it was given.
    CPresenceDynamicListSubscriber dynamic{kDynamicOwner, &observer};
};

TEST_F(PresenceDynamicListSubscriberTest, TheListSubscribeNamesItsBodyByContentId)
{
    // Nothing watched: nothing to send.
    EXPECT_TRUE(dynamic.StartPresenceSubscription());
    EXPECT_TRUE(signal.usersAsked.empty());

    ASSERT_TRUE(dynamic.StartSubscription(Contacts({L"3001"})));
    const std::wstring contentId = Str(dynamic.GetContentId());
    // The digits change from run to run, so only the shape is checked; the Request-URI below is
    // then compared with the id actually made.
    EXPECT_TRUE(TextPattern::Match(contentId, L"[0-9]{8}\\.[0-9]{6}@127\\.0\\.0\\.1")) << contentId;
    ASSERT_EQ(1u, signal.usersAsked.size());
    EXPECT_EQ(L"2001@corp.test;list=cid:" + contentId, signal.usersAsked[0]);
    // No parameter in this fixture sets the duration, so this is the value used without one.
    EXPECT_EQ(3600, signal.durationsAsked[0]);
    EXPECT_EQ(std::wstring(L"<?xml version=\"1.0\" encoding='UTF-8' ?>\r\n"
                           L"<resource-lists xmlns=\"urn:ietf:params:xml:ns:resource-lists\" "
                           L"xmlns:qz=\"urn:ietf:params:xml:ns:resource-lists\">\r\n"
                           L"<list name=\"contactList\" qz:state=\"full\">\r\n"
                           L"<entry uri=\"sips:3001@corp.test\"/>\r\n"
                           L"</list>\r\n"
                           L"</resource-lists>\r\n"),
              signal.bodiesAsked[0]);
    EXPECT_EQ(CSubscriptionMgr::eRS_REGISTERING, dynamic.GetRegistrationState());
}

TEST_F(PresenceDynamicListSubscriberTest, ContactsWithoutADomainAreLeftOut)
{
    ScopedParameter noDomain(Config::Param::SipDomain, CStringW());
    // The domain alone is not enough to clear: the presence server can also complete a bare
    // contact, as the end of this test shows.
    ScopedParameter noServer(Config::Param::PresenceServerInUse, CStringW());
    {
        // The contact with a host makes the list; the user's own address
        // has none, so the list has no Request-URI.
        LogCapture log;
        EXPECT_FALSE(dynamic.StartSubscription(Contacts({L"3001@host.test", L"3002"})));
        EXPECT_TRUE(log.Contains("Unable to generate request URI for an contact 3002."));
        EXPECT_TRUE(log.Contains("Could not generate dynamic list request URI"));
        // One contact was kept, so this refusal must come from the missing Request-URI and not
        // from an empty list.
        EXPECT_FALSE(log.Contains("Contact list is empty"));
    }
    // A new subscriber, given nothing but a contact without a host, reaches the other refusal.
    CPresenceDynamicListSubscriber declined{kDynamicOwner, &observer};
    ASSERT_TRUE(declined.Initialize(&signal, timers.ListenerId()));
    {
        LogCapture log;
        EXPECT_FALSE(declined.StartSubscription(Contacts({L"3002"})));
        EXPECT_TRUE(log.Contains("Contact list is empty"));
    }
    // The presence server's default still makes an address.
    ScopedParameter defaultServer(Config::Param::PresenceServerInUse, CStringW(L"0.0.0.0"));
    // The same subscriber is used again: a refused start does not block a later one.
    EXPECT_TRUE(declined.StartSubscription(Contacts({L"3002"})));
    EXPECT_NE(std::wstring::npos, signal.bodiesAsked.back().find(L"sips:3002@0.0.0.0"));
}

TEST_F(PresenceDynamicListSubscriberTest, KnownContactsArePostedAndNewOnesJoinTheDialog)
{
    Watching();
    LogCapture log;
    ASSERT_TRUE(dynamic.StartSubscription(Contacts({L"3001", L"3003"})));
    EXPECT_TRUE(log.Contains("subscription for 3001@corp.test already exits. Sending current presence."));
    const auto events = PostedOf<Msg::CPresenceEvent>(timers.TakePosted());
    // Only 3001 has a record to repeat. 3003 is new and has no state to post until the server
    // reports it.
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(std::wstring(L"3001@corp.test"), Str(events[0]->presData.GetAt(0)->userId));
    // One more SUBSCRIBE, in the list's dialog, listing every watched one.
    ASSERT_EQ(2u, signal.usersAsked.size());
    EXPECT_EQ(7, signal.linesAsked.back());
    // The body states the full list, so 3002 has to be named again although this call did not ask
    // for it.
    for (const wchar_t* uri : {L"sips:3001@corp.test", L"sips:3002@corp.test", L"sips:3003@corp.test"})
        EXPECT_NE(std::wstring::npos, signal.bodiesAsked.back().find(uri)) << uri;
    // 3001 was asked for twice but counts once: 3001, 3002 and 3003.
    EXPECT_EQ(3u, dynamic.GetWatched().GetCount());
}

TEST_F(PresenceDynamicListSubscriberTest, APartialListEndingAResourceDropsItAndTheRest)
{
    Watching();
    ASSERT_TRUE(Notify(L"active", {RlmiPart({L"sip:3001@corp.test"}, L"false", L"terminated"),
                                   PidfPart(L"3004@corp.test", kAvailable)}));
    const auto events = PostedOf<Msg::CPresenceEvent>(timers.TakePosted());
    ASSERT_EQ(1u, events.size());
    const CPresenceData& ended = *events[0]->presData.GetAt(0);
    EXPECT_EQ(std::wstring(L"3001@corp.test"), Str(ended.userId));
    // The ended contact is posted without a channel, its state carried by the person alone; ending
    // the whole list sets the state on the channel instead.
    EXPECT_EQ(0u, ended.channelData.GetCount());
    EXPECT_EQ(15, ended.personData.Get().state);
    // 3001 is gone; the part after the list was not read.
    EXPECT_EQ(2, dynamic.GetOutboundSubscriptionCount());
    // A lookup that finds no record gives -1.
    EXPECT_EQ(-1, dynamic.FindPendingByUser(L"3001@corp.test"));
    EXPECT_EQ(-1, dynamic.FindPendingByUser(L"3004@corp.test"));
}

TEST_F(PresenceDynamicListSubscriberTest, EndingReportsEveryContactUnknownAndUnsubscribesTheList)
{
    Watching();
    ASSERT_TRUE(dynamic.EndPresenceSubscription());
    // Taking the messages empties the queue, so they are kept here and filtered once per event
    // type.
    const std::vector<Msg::MessagePtr> posted = timers.TakePosted();
    const auto events = PostedOf<Msg::CPresenceEvent>(posted);
    ASSERT_EQ(1u, events.size());
    // Both contacts travel in one event, not in one event each.
    ASSERT_EQ(2u, events[0]->presData.GetCount());
    EXPECT_EQ(15, events[0]->presData.GetAt(1)->channelData.GetAt(0)->state);
    const auto expired = PostedOf<Msg::CPresenceDataExpiredEvent>(posted);
    ASSERT_EQ(1u, expired.size());
    EXPECT_EQ(3, expired[0]->Type);
    EXPECT_TRUE(signal.Called("StartUnsubscription"));
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERING, dynamic.GetRegistrationState());
    // The dialog went with its un-SUBSCRIBE: a second end sends nothing.
    EXPECT_EQ(0, dynamic.GetOutboundSubscriptionCount());
    // Without this, the first end's call would still be found below.
    signal.calls.clear();
    ASSERT_TRUE(dynamic.EndPresenceSubscription());
    EXPECT_FALSE(signal.Called("StartUnsubscription"));
}

TEST_F(PresenceDynamicListSubscriberTest, AListTheServerEndsReportsEveryContactAndResets)
{
    Watching();
    // The NOTIFY carries no parts, so the two contacts reported come from the subscriber's own
    // records.
    ASSERT_TRUE(Notify(L"terminated", {}));
    const std::vector<Msg::MessagePtr> posted = timers.TakePosted();
    ASSERT_EQ(1u, PostedOf<Msg::CPresenceEvent>(posted).size());
    EXPECT_EQ(2u, PostedOf<Msg::CPresenceEvent>(posted)[0]->presData.GetCount());
    EXPECT_EQ(1u, PostedOf<Msg::CPresenceDataExpiredEvent>(posted).size());
    EXPECT_EQ(0, dynamic.GetOutboundSubscriptionCount());
    // The server has already closed the dialog, so the state goes straight to unregistered with no
    // answer to wait for.
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, dynamic.GetRegistrationState());
    EXPECT_EQ((std::vector<int>{5}), observer.ended);
}

} // namespace
