// The watcher-information subscriber against a fake signal interface: the
// subscription and its answers, the merge of full and partial documents,
// and the automatic authorisation PUBLISH with its answer.
#include "manager/presence/WatcherInfoSubscriber.h"

#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/presence/tests/LineSignalInterface.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Control::CSubscriptionMgr;
using Control::CWatcherInfoSubscriber;
using TestConfig::ScopedParameter;
using TestText::Str;
using Utils::CStringW;

constexpr int kWinfoOwner = 3;
using WinfoNotify = Msg::CSignalPresenceWatcherInfoNotificationEvent;

// A watcher-information document of one list per (resource, package,
// watchers) row; each watcher "uri|event|status".
CStringW
Document(const wchar_t* state,
         std::initializer_list<std::tuple<const wchar_t*, const wchar_t*, std::initializer_list<const wchar_t*>>> lists)
{
    CStringW text;
    text.Format(L"<?xml version=\"1.0\"?><watcherinfo xmlns=\"urn:ietf:params:xml:ns:watcherinfo\" version=\"3\" "
                L"state=\"%ls\">",
                state);
    int id = 0;
    for (const auto& list : lists) {
        CStringW open;
        open.Format(L"<watcher-list resource=\"%ls\" package=\"%ls\">", std::get<0>(list), std::get<1>(list));
        text += open;
        for (const wchar_t* watcher : std::get<2>(list)) {
            const std::wstring row(watcher);
            const size_t first = row.find(L'|');
            const size_t second = row.find(L'|', first + 1);
            CStringW element;
            element.Format(L"<watcher id=\"w%d\" event=\"%ls\" status=\"%ls\">%ls</watcher>", id++,
                           row.substr(first + 1, second - first - 1).c_str(), row.substr(second + 1).c_str(),
                           row.substr(0, first).c_str());
            text += element;
        }
        text += L"</watcher-list>";
    }
    return text + L"</watcherinfo>";
}

constexpr const wchar_t* kMe = L"sip:2001@corp.test";

class WatcherInfoSubscriberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(winfo.Initialize(&signal, timers.ListenerId()));
        EXPECT_EQ(CWatcherInfoSubscriber::TIMER_RESUBSCRIPTION, winfo.GetResubscriptionTimer().GetTimerId());
        winfo.StartSubscription();
        ASSERT_EQ(1u, signal.usersAsked.size());
    }
    bool Notify(const CStringW& document, const wchar_t* state = L"active")
    {
        return winfo.OnNotificationFilter(Notification<WinfoNotify>(7, state, {document}, L"presence.winfo"));
    }
    void Respond(int32_t code, int32_t expires = 3600, int32_t minExpires = -1)
    {
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = 7;
        response.responseCode = code;
        response.expires = expires;
        response.minExpires = minExpires;
        winfo.OnSubscriptionResponseFilter(response);
    }
    std::vector<std::wstring> WatcherUris(int list) const
    {
        std::vector<std::wstring> uris;
        const SipEvents::CWatcherList& stored = *winfo.GetWatcherLists().GetAt(list);
        for (int i = 0; i < static_cast<int>(stored.watchers.GetCount()); ++i)
            uris.push_back(Str(stored.watchers.GetAt(i)->uri) + L"=" + Str(stored.watchers.GetAt(i)->status));
        return uris;
    }

    ScopedParameter account{Config::Param::SipUserAccount, CStringW(L"2001@corp.test")};
    ScopedParameter server{Config::Param::PresenceServerInUse, CStringW(L"pres.test")};
    ScopedParameter duration{Config::Param::OutboundSubscriptionRequestDuration, 3600};
    CSteppedTimers timers{Msg::MSG_CATEGORY_PRESENCE};
    CLineSignalInterface signal;
    CRecordingPresenceObserver observer;
    CWatcherInfoSubscriber winfo{kWinfoOwner, &observer};
};

TEST_F(WatcherInfoSubscriberTest, TheSubscriptionAndItsAnswers)
{
    EXPECT_EQ(std::wstring(L"2001@pres.test"), signal.usersAsked[0]);
    EXPECT_EQ(CSubscriptionMgr::eRS_REGISTERING, winfo.GetRegistrationState());
    Respond(423, 3600, 7200);
    EXPECT_EQ(7200, signal.durationsAsked.back());
    Respond(489);
    EXPECT_EQ(2u, signal.usersAsked.size());
    Respond(200, 0);
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, winfo.GetRegistrationState());
    EXPECT_EQ((std::vector<int>{Control::IPresenceSubsystemObserver::KIND_WATCHER_INFO}), observer.ended);
    // Unregistered, a NOTIFY is not taken.
    EXPECT_FALSE(Notify(Document(L"full", {})));
}

TEST_F(WatcherInfoSubscriberTest, PartialDocumentsMergeAndFullOnesReplace)
{
    ASSERT_TRUE(Notify(Document(L"full", {{kMe, L"presence", {L"sip:a@x|approved|active"}}})));
    EXPECT_EQ((std::vector<int>{Control::IPresenceSubsystemObserver::KIND_WATCHER_INFO}), observer.active);
    EXPECT_EQ(CSubscriptionMgr::eRS_REGISTERED_ACTIVE, winfo.GetRegistrationState());
    ASSERT_TRUE(Notify(
        Document(L"partial", {{kMe, L"dialog", {L"sip:b@x|approved|active"}},
                              {kMe, L"presence", {L"sip:c@x|approved|active", L"sip:a@x|rejected|terminated"}}})));
    ASSERT_EQ(2u, winfo.GetWatcherLists().GetCount());
    EXPECT_EQ((std::vector<std::wstring>{L"sip:a@x=terminated", L"sip:c@x=active"}), WatcherUris(0));
    EXPECT_EQ((std::vector<std::wstring>{L"sip:b@x=active"}), WatcherUris(1));
    EXPECT_EQ(3, winfo.GetListVersion());
    ASSERT_TRUE(Notify(Document(L"full", {})));
    EXPECT_EQ(0u, winfo.GetWatcherLists().GetCount());
    EXPECT_TRUE(signal.publishes.empty());
}

TEST_F(WatcherInfoSubscriberTest, APendingWatcherIsAuthorisedOnce)
{
    const CStringW pending = Document(L"full", {{kMe, L"presence", {L"sip:w@x|subscribe|pending"}},
                                                {kMe, L"dialog", {L"sip:d@x|subscribe|pending"}}});
    ASSERT_TRUE(Notify(pending));
    ASSERT_TRUE(Notify(pending));
    ASSERT_EQ(1u, signal.publishes.size());
    EXPECT_EQ(std::wstring(L"2001@pres.test"), signal.publishes[0].target);
    EXPECT_EQ(std::wstring(L"presence.wauth"), signal.publishes[0].package);
    const std::wstring& body = signal.publishes[0].body;
    EXPECT_NE(std::wstring::npos, body.find(L"state=\"partial\"")) << body;
    EXPECT_NE(std::wstring::npos, body.find(L"event=\"approved\" status=\"active\">sip:w@x</watcher>")) << body;
    EXPECT_EQ(std::wstring::npos, body.find(L"sip:d@x")) << body;
    ASSERT_EQ(1u, winfo.GetPendingAuthorizations().size());
    EXPECT_EQ(40, winfo.GetPendingAuthorizations()[0].line);

    // The server's 200: success, and the watcher stays authorised.
    Msg::CSignalPublishResponseEvent answer;
    answer.lineNumber = 40;
    answer.responseCode = 200;
    winfo.OnSignalPublishResponseEvent(answer);
    auto responses = PostedOf<Msg::CPresenceAuthorizationResponse>(timers.TakePosted());
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(0, responses[0]->statusCode);
    EXPECT_EQ(std::wstring(L"success"), Str(responses[0]->reason));
    EXPECT_EQ(1u, winfo.GetPendingAuthorizations().size());
    // A PUBLISH answer on another line is not this subscriber's.
    answer.lineNumber = 41;
    winfo.OnSignalPublishResponseEvent(answer);
    EXPECT_TRUE(PostedOf<Msg::CPresenceAuthorizationResponse>(timers.TakePosted()).empty());
}

TEST_F(WatcherInfoSubscriberTest, AFailedAuthorisationIsTriedAgainOnTheNextReport)
{
    const CStringW pending = Document(L"full", {{kMe, L"presence", {L"sip:w@x|subscribe|pending"}}});
    signal.publishResult = 1;
    ASSERT_TRUE(Notify(pending));
    EXPECT_TRUE(winfo.GetPendingAuthorizations().empty());
    signal.publishResult = 0;
    ASSERT_TRUE(Notify(pending));
    EXPECT_EQ(2u, signal.publishes.size());

    // Refused by the server: a failure report, and the entry goes.
    Msg::CSignalPublishResponseEvent answer;
    answer.lineNumber = 40;
    answer.responseCode = 403;
    winfo.OnSignalPublishResponseEvent(answer);
    const auto responses = PostedOf<Msg::CPresenceAuthorizationResponse>(timers.TakePosted());
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(1, responses[0]->statusCode);
    EXPECT_TRUE(winfo.GetPendingAuthorizations().empty());
}

TEST_F(WatcherInfoSubscriberTest, ATerminatedSubscriptionExpiresTheDataAndResets)
{
    ASSERT_TRUE(Notify(Document(L"full", {{kMe, L"presence", {L"sip:a@x|approved|active"}}})));
    ASSERT_TRUE(Notify(CStringW(), L"terminated"));
    const auto expired = PostedOf<Msg::CPresenceDataExpiredEvent>(timers.TakePosted());
    ASSERT_EQ(1u, expired.size());
    EXPECT_EQ(2, expired[0]->Type);
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, winfo.GetRegistrationState());
    EXPECT_EQ(0, winfo.GetOutboundSubscriptionCount());
    EXPECT_EQ(1u, observer.ended.size());
}

} // namespace
