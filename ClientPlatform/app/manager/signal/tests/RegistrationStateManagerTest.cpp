// The registration-state manager: its "reg" subscription through the signal
// interface (responses, retries, time-outs, its end), and reg-info
// notifications turned into state-change events with the re-registration
// timer. Timers are checked as armed, with the timer thread stopped; posted
// events are taken by a recording listener.
#include "manager/signal/RegistrationStateManager.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "message/LoginMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using Control::CRegistrationStateManager;
using Utils::CStringW;

constexpr int kRegStateLine = 7;
const wchar_t* const kRegStateAccount = L"alice@corp.test";

// The signal interface of these tests: SUBSCRIBE and un-SUBSCRIBE with
// their arguments and scripted results, and the station's contact address.
class CRegStateSignalInterface : public CFakeSignalInterface {
public:
    struct CSubscribe {
        CStringW remoteUser, package;
        int32_t duration;
        int32_t line; // as given
    };
    struct CUnsubscribe {
        CStringW remoteUser, package;
        int32_t line;
    };
    std::vector<CSubscribe> subscribes;
    std::deque<int32_t> subscribeResults; // one per SUBSCRIBE, then 0
    std::vector<CUnsubscribe> unsubscribes;
    int32_t unsubscribeResult = 0;
    CStringW contact = L"alice@192.0.2.10:5061";

    int32_t StartSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration, int32_t& lineId,
                              const CStringW&, const CStringW&, const CStringW&) override
    {
        subscribes.push_back({remoteUser, package, duration, lineId});
        int32_t answer = 0;
        if (!subscribeResults.empty()) {
            answer = subscribeResults.front();
            subscribeResults.pop_front();
        }
        if (answer == 0 && lineId == 0)
            lineId = kRegStateLine;
        return answer;
    }
    int32_t StartUnsubscription(const CStringW& remoteUser, const CStringW& package, int32_t sessionId) override
    {
        unsubscribes.push_back({remoteUser, package, sessionId});
        return unsubscribeResult;
    }
    void GetContactAddress(CStringW& address) override { address = contact; }
};

class RegistrationStateManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        SetText(Config::Param::SipUserAccount, kRegStateAccount);
        m_timers.Stop();
        m_listener.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_LOGIN}));
        GetMessageManager()->AddMessageListener(&m_listener);
        m_manager.SetConfigurationManager(&m_configuration);
        m_manager.Initialize(&m_signal, m_listener.GetListenerId());
    }
    void TearDown() override
    {
        GetMessageManager()->UnregisterListener(m_listener.GetListenerId());
        m_timers.StartThread();
    }

    void SetText(int32_t number, const wchar_t* value)
    {
        ASSERT_EQ(0, m_configuration.SetParameter(number, CStringW(value), false, true));
    }
    void SetInt(int32_t number, int32_t value) { ASSERT_EQ(0, m_configuration.SetIntParameter(number, value)); }

    bool Respond(int32_t code, int32_t retryAfter = -1, int32_t minExpires = -1, int32_t line = kRegStateLine)
    {
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = line;
        response.responseCode = code;
        response.retryAfter = retryAfter;
        response.minExpires = minExpires;
        return m_manager.OnMessageReceived(response);
    }
    // Subscribed and confirmed; the bus record starts empty.
    void Subscribe()
    {
        m_manager.StartSubscription();
        ASSERT_TRUE(Respond(200));
        m_listener.Clear();
    }
    bool Notify(const CStringW& body, const wchar_t* state = L"active", int32_t retryAfter = -1)
    {
        Msg::CSignalRegistrationStateNotificationEvent notification;
        notification.lineSetName = L"lineset0";
        notification.lineNumber = kRegStateLine;
        notification.from = kRegStateAccount;
        notification.to = kRegStateAccount;
        notification.state = state;
        notification.package = L"reg";
        notification.retryAfter = retryAfter;
        if (!body.IsEmpty())
            notification.bodies.Add(body);
        return m_manager.OnMessageReceived(notification);
    }
    void FireTimer(int timerId)
    {
        Msg::CTimerMessage timer;
        timer.Init(timerId, m_listener.GetListenerId(), 1000, L"fired", m_manager.GetOwnerId());
        EXPECT_TRUE(m_manager.OnMessageReceived(timer));
    }

    std::vector<const Msg::CRegistrationStateChangeEvent*> Changes() const
    {
        std::vector<const Msg::CRegistrationStateChangeEvent*> changes;
        for (const Msg::MessagePtr& message : Posted())
            if (auto change = dynamic_cast<const Msg::CRegistrationStateChangeEvent*>(message.get()))
                changes.push_back(change);
        return changes;
    }
    // The reported subscription activity states, in order.
    std::vector<int32_t> Activities() const
    {
        std::vector<int32_t> states;
        for (const Msg::MessagePtr& message : Posted()) {
            if (auto activity = dynamic_cast<const Msg::CSubscriptionActivityEvent*>(message.get())) {
                EXPECT_EQ(CStringW(L"registration"), activity->ManagerName);
                EXPECT_EQ(0, activity->targetId);
                states.push_back(activity->state);
            }
        }
        return states;
    }
    std::vector<Msg::MessagePtr> Posted() const
    {
        m_kept = m_listener.Messages();
        return m_kept;
    }

    Config::CConfigurationManager m_configuration;
    CRegStateSignalInterface m_signal;
    bustest::CRecordingListener m_listener;
    CTimerManager& m_timers = GetMessageManager()->GetTimerManager();
    CRegistrationStateManager m_manager{0};
    mutable std::vector<Msg::MessagePtr> m_kept; // keeps the events Changes() points into
};

// A reg-info document with these <contact> elements.
CStringW RegInfoBody(const std::vector<std::wstring>& contacts)
{
    std::wstring text = L"<reginfo xmlns=\"urn:ietf:params:xml:ns:reginfo\" version=\"1\" state=\"full\">"
                        L"<registration aor=\"sip:alice@corp.test\" id=\"r1\" state=\"active\">";
    for (const std::wstring& contact : contacts)
        text += contact;
    text += L"</registration></reginfo>";
    return CStringW(text.c_str());
}

std::wstring RegInfoContact(const std::wstring& attributes, const std::wstring& uri, const std::wstring& children = L"")
{
    return L"<contact " + attributes + L"><uri>" + uri + L"</uri>" + children + L"</contact>";
}

TEST_F(RegistrationStateManagerTest, SubscribesToTheOwnAddressOnceAndReportsTheAnswer)
{
    m_manager.StartSubscription();
    ASSERT_EQ(1u, m_signal.subscribes.size());
    EXPECT_EQ(CStringW(kRegStateAccount), m_signal.subscribes[0].remoteUser);
    EXPECT_EQ(CStringW(L"reg"), m_signal.subscribes[0].package);
    EXPECT_EQ(86400, m_signal.subscribes[0].duration) << "the configured default";
    EXPECT_EQ(0, m_signal.subscribes[0].line) << "a new dialog";
    EXPECT_EQ(CRegistrationStateManager::SUBSCRIPTION_ACTIVE, m_manager.GetSubscriptionState());
    EXPECT_EQ(kRegStateLine, m_manager.GetSessionId());
    const Msg::CTimerMessage& guard = m_manager.GetSubscribeTimer();
    EXPECT_TRUE(guard.IsActive());
    EXPECT_EQ(36, guard.GetTimerId());
    EXPECT_EQ(32000u, guard.GetTimeout());
    EXPECT_EQ(0, guard.targetId);

    m_manager.StartSubscription();
    EXPECT_EQ(1u, m_signal.subscribes.size()) << "a subscription in state 5 is not started again";

    EXPECT_FALSE(Respond(200, -1, -1, kRegStateLine + 1)) << "another line's response is not this manager's";
    EXPECT_TRUE(Respond(202));
    EXPECT_FALSE(guard.IsActive());
    EXPECT_EQ(std::vector<int32_t>{0}, Activities());
    EXPECT_FALSE(m_manager.GetResubscriptionTimer().IsActive());
}

TEST_F(RegistrationStateManagerTest, RefusedSubscribeArmsNothing)
{
    LogCapture log;
    m_signal.subscribeResults = {1};
    m_manager.StartSubscription();
    EXPECT_TRUE(log.Contains("SM[0] Unable to subscribe for registration event package."));
    EXPECT_FALSE(m_manager.HasOutboundSubscription());
    EXPECT_FALSE(m_manager.GetSubscribeTimer().IsActive());
    EXPECT_TRUE(Activities().empty());

    m_manager.StartSubscription();
    EXPECT_EQ(2u, m_signal.subscribes.size()) << "without a subscription it starts again";
    EXPECT_TRUE(m_manager.HasOutboundSubscription());
}

TEST_F(RegistrationStateManagerTest, FailureResponsesEndTheSubscriptionAndRetryTheTemporaryOnes)
{
    struct Row {
        int32_t code;
        int32_t retryAfter;
        bool retried;
        unsigned low, high; // the retry's time-out range
    } rows[] = {
        {503, 30, true, 30000, 30000}, {503, 0, true, 20000, 39999}, {408, -1, true, 20000, 39999},
        {481, 5, true, 5000, 5000},    {504, 1, true, 1000, 1000},   {403, 30, false, 0, 0},
        {489, -1, false, 0, 0},
    };
    for (const Row& row : rows) {
        CRegistrationStateManager manager(0);
        manager.SetConfigurationManager(&m_configuration);
        manager.Initialize(&m_signal, m_listener.GetListenerId());
        m_listener.Clear();
        manager.StartSubscription();
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = kRegStateLine;
        response.responseCode = row.code;
        response.retryAfter = row.retryAfter;
        EXPECT_TRUE(manager.OnMessageReceived(response)) << row.code;
        EXPECT_EQ(std::vector<int32_t>{2}, Activities()) << row.code;
        EXPECT_EQ(0, manager.GetSubscriptionState()) << row.code;
        EXPECT_FALSE(manager.HasOutboundSubscription()) << row.code;
        EXPECT_FALSE(manager.GetSubscribeTimer().IsActive()) << row.code;
        const Msg::CTimerMessage& retry = manager.GetResubscriptionTimer();
        EXPECT_EQ(row.retried, retry.IsActive()) << row.code;
        if (row.retried) {
            EXPECT_EQ(22, retry.GetTimerId());
            EXPECT_EQ(0, retry.targetId);
            EXPECT_GE(retry.GetTimeout(), row.low) << row.code;
            EXPECT_LE(retry.GetTimeout(), row.high) << row.code;
        }
    }
    // The retry subscribes afresh.
    m_manager.StartSubscription();
    ASSERT_TRUE(Respond(503, 30));
    const size_t sent = m_signal.subscribes.size();
    FireTimer(22);
    ASSERT_EQ(sent + 1, m_signal.subscribes.size());
    EXPECT_EQ(0, m_signal.subscribes.back().line);
    EXPECT_TRUE(m_manager.HasOutboundSubscription());
}

// A 423 subscribes again in the same dialog, with the server's minimum or,
// without one, twice the configured duration; either becomes the setting.
TEST_F(RegistrationStateManagerTest, IntervalTooBriefSubscribesAgainWithALongerDuration)
{
    struct Row {
        int32_t configured;
        int32_t minExpires;
        int32_t expected;
    } rows[] = {{86400, 3600, 3600}, {86400, -1, 172800}, {20000000, 0, 31536000}};
    for (const Row& row : rows) {
        SetInt(Config::Param::OutboundSubscriptionRequestDuration, row.configured);
        CRegistrationStateManager manager(0);
        manager.SetConfigurationManager(&m_configuration);
        manager.Initialize(&m_signal, m_listener.GetListenerId());
        m_signal.subscribes.clear();
        m_listener.Clear();
        manager.StartSubscription();
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = kRegStateLine;
        response.responseCode = 423;
        response.minExpires = row.minExpires;
        EXPECT_TRUE(manager.OnMessageReceived(response));
        ASSERT_EQ(2u, m_signal.subscribes.size()) << row.minExpires;
        EXPECT_EQ(row.expected, m_signal.subscribes[1].duration) << row.minExpires;
        EXPECT_EQ(kRegStateLine, m_signal.subscribes[1].line) << "refreshed in its dialog";
        EXPECT_EQ(row.expected, m_configuration.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, -1));
        EXPECT_TRUE(Activities().empty());
        EXPECT_TRUE(manager.GetSubscribeTimer().IsActive());
    }
    // A refresh that the user agent refuses is tried once on a new line.
    SetInt(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    m_signal.subscribes.clear();
    m_manager.StartSubscription();
    m_signal.subscribeResults = {1};
    Respond(423, -1, 7200);
    ASSERT_EQ(3u, m_signal.subscribes.size());
    EXPECT_EQ(kRegStateLine, m_signal.subscribes[1].line);
    EXPECT_EQ(0, m_signal.subscribes[2].line);
    EXPECT_EQ(7200, m_signal.subscribes[2].duration);
}

TEST_F(RegistrationStateManagerTest, EndSubscriptionUnsubscribesAndReportsTheEnd)
{
    Subscribe();
    m_manager.EndSubscription();
    ASSERT_EQ(1u, m_signal.unsubscribes.size());
    EXPECT_EQ(CStringW(kRegStateAccount), m_signal.unsubscribes[0].remoteUser);
    EXPECT_EQ(CStringW(L"reg"), m_signal.unsubscribes[0].package);
    EXPECT_EQ(kRegStateLine, m_signal.unsubscribes[0].line);
    EXPECT_EQ(CRegistrationStateManager::SUBSCRIPTION_UNSUBSCRIBING, m_manager.GetSubscriptionState());
    EXPECT_TRUE(Activities().empty()) << "the report waits for the response";
    EXPECT_TRUE(Respond(481));
    EXPECT_EQ(std::vector<int32_t>{2}, Activities());
    EXPECT_EQ(0, m_manager.GetSubscriptionState());
    EXPECT_FALSE(m_manager.HasOutboundSubscription());
    EXPECT_FALSE(m_manager.GetResubscriptionTimer().IsActive()) << "no retry after unsubscribing";

    m_listener.Clear();
    m_manager.EndSubscription();
    EXPECT_EQ(std::vector<int32_t>{2}, Activities()) << "nothing to unsubscribe";

    // An un-SUBSCRIBE the user agent gives up on ends the subscription at once.
    LogCapture log;
    Subscribe();
    m_signal.unsubscribeResult = 64;
    m_manager.EndSubscription();
    EXPECT_EQ(2u, m_signal.unsubscribes.size()) << "64 is not tried again";
    EXPECT_TRUE(log.Contains("Unable to unsubscribe for regestration event package."));
    EXPECT_EQ(std::vector<int32_t>{3}, Activities());
    EXPECT_EQ(0, m_manager.GetSubscriptionState());
    EXPECT_FALSE(m_manager.HasOutboundSubscription());
}

// An un-SUBSCRIBE that the user agent refuses is tried again a second later,
// from the resubscription timer rather than on the caller's thread, three
// attempts in all; only the last failure ends the subscription as failed.
TEST_F(RegistrationStateManagerTest, RefusedUnsubscribeIsRetriedFromTheTimer)
{
    const Msg::CTimerMessage& retry = m_manager.GetResubscriptionTimer();
    LogCapture log;
    Subscribe();
    m_signal.unsubscribeResult = 1;
    m_manager.EndSubscription();
    EXPECT_EQ(1u, m_signal.unsubscribes.size());
    ASSERT_TRUE(retry.IsActive());
    EXPECT_EQ(1000u, retry.GetTimeout());
    FireTimer(CRegistrationStateManager::RESUBSCRIPTION_TIMER_ID);
    EXPECT_EQ(2u, m_signal.unsubscribes.size());
    EXPECT_TRUE(Activities().empty());
    EXPECT_EQ(CRegistrationStateManager::SUBSCRIPTION_UNSUBSCRIBING, m_manager.GetSubscriptionState());
    FireTimer(CRegistrationStateManager::RESUBSCRIPTION_TIMER_ID);
    EXPECT_EQ(3u, m_signal.unsubscribes.size());
    EXPECT_EQ(std::vector<int32_t>{3}, Activities());
    EXPECT_TRUE(log.Contains("Unable to unsubscribe for regestration event package."));
    EXPECT_EQ(0, m_manager.GetSubscriptionState());
    EXPECT_FALSE(m_manager.HasOutboundSubscription());
    EXPECT_FALSE(retry.IsActive());
    EXPECT_EQ(1u, m_signal.subscribes.size()) << "the retries never subscribe";

    // A retry that goes out waits for its response like a first attempt.
    m_signal.unsubscribes.clear();
    Subscribe();
    m_manager.EndSubscription();
    m_signal.unsubscribeResult = 0;
    FireTimer(CRegistrationStateManager::RESUBSCRIPTION_TIMER_ID);
    EXPECT_EQ(2u, m_signal.unsubscribes.size());
    EXPECT_FALSE(retry.IsActive());
    EXPECT_TRUE(Activities().empty());
    EXPECT_TRUE(Respond(200));
    EXPECT_EQ(std::vector<int32_t>{2}, Activities());

    // The server ending the subscription meanwhile leaves nothing to retry.
    m_listener.Clear();
    m_signal.unsubscribes.clear();
    Subscribe();
    m_signal.unsubscribeResult = 1;
    m_manager.EndSubscription();
    Notify(L"", L"terminated");
    EXPECT_FALSE(retry.IsActive());
    EXPECT_EQ(1u, m_signal.unsubscribes.size());
    EXPECT_EQ(std::vector<int32_t>{2}, Activities());
}

TEST_F(RegistrationStateManagerTest, TimeOutsAndRedirect)
{
    LogCapture log;
    m_manager.StartSubscription();
    FireTimer(36);
    EXPECT_TRUE(log.Contains("SM[0] Timeout trying to subscribe for registration."));
    EXPECT_EQ(std::vector<int32_t>{4}, Activities());
    EXPECT_EQ(0, m_manager.GetSubscriptionState());
    EXPECT_FALSE(m_manager.HasOutboundSubscription());

    m_listener.Clear();
    m_manager.StartSubscription();
    Msg::CSignalSubscribeRedirectEvent redirect;
    redirect.responseCode = 302;
    redirect.contacts.Add(CStringW(L"sip:alice@192.0.2.99"));
    redirect.lineNumber = kRegStateLine + 1;
    EXPECT_FALSE(m_manager.OnMessageReceived(redirect));
    redirect.lineNumber = kRegStateLine;
    EXPECT_TRUE(m_manager.OnMessageReceived(redirect));
    EXPECT_EQ(CRegistrationStateManager::SUBSCRIPTION_REDIRECTED, m_manager.GetSubscriptionState());
    EXPECT_FALSE(m_manager.GetSubscribeTimer().IsActive());
    const std::vector<Msg::MessagePtr> posted = Posted();
    ASSERT_EQ(1u, posted.size());
    auto request = dynamic_cast<const Msg::CSMSubscribeRedirectRequest*>(posted[0].get());
    ASSERT_NE(nullptr, request);
    EXPECT_EQ(302, request->returnCode);
    EXPECT_EQ(0, request->targetId);
    ASSERT_EQ(1u, request->contacts.GetSize());
    EXPECT_EQ(CStringW(L"sip:alice@192.0.2.99"), *request->contacts.GetAt(0));

    Msg::CBaseMessage other;
    other.category = Msg::MSG_CATEGORY_TIMER;
    other.typeId = 24;
    EXPECT_FALSE(m_manager.OnMessageReceived(other)) << "another manager's timer";
}

// One contact, this station's or another's, and the event it gives.
TEST_F(RegistrationStateManagerTest, ContactsBecomeStateChangeEvents)
{
    struct Row {
        const char* what;
        std::wstring contact;
        const wchar_t* own;
        int32_t loginMode;
        const wchar_t* policy;
        const wchar_t* address; // "contact" of the event
        int32_t state;
        int32_t contactEvent;
        int32_t target;
        bool multiple;
    } rows[] = {
        {"tls without port",
         RegInfoContact(L"state=\"active\" event=\"registered\" q=\"0.5\"", L"sip:alice@192.0.2.10;transport=tls"),
         L"alice@192.0.2.10:5061", 1, L"simultaneous", L"alice@192.0.2.10:5061", 0, -1, 0, false},
        {"port kept",
         RegInfoContact(L"state=\"active\" event=\"registered\"", L"sip:alice@192.0.2.10:5070;transport=tcp"),
         L"alice@192.0.2.10:5070", 1, L"simultaneous", L"alice@192.0.2.10:5070", 0, -1, 0, false},
        {"port kept, not ours",
         RegInfoContact(L"state=\"active\" event=\"registered\"", L"sip:alice@192.0.2.10:5070;transport=tcp"),
         L"alice@192.0.2.10:5060", 1, L"simultaneous", L"", -1, -1, 0, true},
        {"udp in a later trimmed part", RegInfoContact(L"state=\"active\"", L"sips:alice@192.0.2.10;ob; transport=udp"),
         L"alice@192.0.2.10:5060", 1, L"simultaneous", L"alice@192.0.2.10:5060", 0, -1, 0, false},
        {"no transport: whole text", RegInfoContact(L"state=\"active\"", L"sip:alice@192.0.2.10;ob"),
         L"alice@192.0.2.10;ob", 1, L"simultaneous", L"alice@192.0.2.10;ob", 0, -1, 0, false},
        {"unknown transport: whole text", RegInfoContact(L"state=\"active\"", L"sip:alice@192.0.2.10;transport=sctp"),
         L"alice@192.0.2.10;transport=sctp", 1, L"simultaneous", L"alice@192.0.2.10;transport=sctp", 0, -1, 0, false},
        {"q 0: inactive",
         RegInfoContact(L"state=\"active\" event=\"refreshed\" q=\"0\"", L"sip:alice@192.0.2.10;transport=tls"),
         L"alice@192.0.2.10:5061", 1, L"simultaneous", L"alice@192.0.2.10:5061", 1, -1, 0, false},
        {"q 0.0 in login mode 2", RegInfoContact(L"state=\"active\" q=\"0.0\"", L"sip:alice@192.0.2.10;transport=tls"),
         L"alice@192.0.2.10:5061", 2, L"simultaneous", L"alice@192.0.2.10:5061", 0, -1, 0, false},
        {"q not a number", RegInfoContact(L"state=\"active\" q=\"none\"", L"sip:alice@192.0.2.10;transport=tls"),
         L"alice@192.0.2.10:5061", 1, L"simultaneous", L"alice@192.0.2.10:5061", 0, -1, 0, false},
        {"terminated and refreshed",
         RegInfoContact(L"state=\"terminated\" event=\"refreshed\" q=\"0\"", L"sip:alice@192.0.2.10;transport=tls"),
         L"alice@192.0.2.10:5061", 1, L"simultaneous", L"alice@192.0.2.10:5061", 2, -1, 0, false},
        {"expired", RegInfoContact(L"state=\"active\" event=\"expired\"", L"sip:alice@192.0.2.10;transport=tls"),
         L"alice@192.0.2.10:5061", 1, L"simultaneous", L"alice@192.0.2.10:5061", 2, 4, 0, false},
        {"deactivated",
         RegInfoContact(L"state=\"active\" event=\"deactivated\"", L"sip:alice@192.0.2.10;transport=tls"),
         L"alice@192.0.2.10:5061", 1, L"simultaneous", L"alice@192.0.2.10:5061", 2, 5, 0, false},
        {"unregistered, simultaneous",
         RegInfoContact(L"state=\"terminated\" event=\"unregistered\"", L"sip:alice@192.0.2.10;transport=tls"),
         L"alice@192.0.2.10:5061", 1, L"simultaneous", L"alice@192.0.2.10:5061", 2, -1, -2, false},
        {"rejected, alternate",
         RegInfoContact(L"state=\"active\" event=\"rejected\"", L"sip:alice@192.0.2.10;transport=tls"),
         L"alice@192.0.2.10:5061", 1, L"alternate", L"alice@192.0.2.10:5061", 2, -1, 0, false},
        {"another station's, terminated",
         RegInfoContact(L"state=\"terminated\" event=\"expired\"", L"sip:alice@192.0.2.77"), L"alice@192.0.2.10:5061",
         1, L"simultaneous", L"", -1, -1, 0, false},
    };
    for (const Row& row : rows) {
        SetInt(Config::Param::LoginMode, row.loginMode);
        SetText(Config::Param::SipRegProxyPolicy, row.policy);
        m_signal.contact = row.own;
        Subscribe();
        EXPECT_TRUE(Notify(RegInfoBody({row.contact}))) << row.what;
        const auto changes = Changes();
        ASSERT_EQ(1u, changes.size()) << row.what;
        const Msg::CRegistrationStateChangeEvent& change = *changes[0];
        EXPECT_EQ(CStringW(row.address), change.contact) << row.what;
        EXPECT_EQ(row.state, change.state) << row.what;
        EXPECT_EQ(row.contactEvent, change.RegistrationContactEvent) << row.what;
        EXPECT_EQ(row.target, change.targetId) << row.what;
        EXPECT_EQ(row.target == 0, change.ActiveID) << row.what;
        EXPECT_EQ(row.multiple, change.MultipleContactsRegistered) << row.what;
        EXPECT_EQ(0, change.countMultipleContactsRegistered) << row.what;
        EXPECT_FALSE(m_manager.GetReRegistrationTimer().IsActive()) << row.what;
        m_manager.EndSubscription();
        Respond(200);
    }
}

TEST_F(RegistrationStateManagerTest, EveryContactGivesOneEventAddressedByItsRegId)
{
    Subscribe();
    EXPECT_TRUE(Notify(RegInfoBody({
        RegInfoContact(L"state=\"active\" event=\"registered\"", L"sip:alice@192.0.2.10;transport=tls",
                       L"<unknown-param name=\"reg-id\">2</unknown-param>"),
        RegInfoContact(L"state=\"active\" event=\"registered\"", L"sip:alice@192.0.2.20:5062;transport=tls"),
        RegInfoContact(L"state=\"terminated\" event=\"expired\"", L"sip:alice@192.0.2.30:5060"),
    })));
    const auto changes = Changes();
    ASSERT_EQ(3u, changes.size());
    for (const auto* change : changes)
        EXPECT_EQ(2, change->countMultipleContactsRegistered);
    EXPECT_EQ(1, changes[0]->targetId) << "reg-id 2 is the signaling manager 1";
    EXPECT_FALSE(changes[0]->ActiveID);
    EXPECT_EQ(0, changes[0]->state);
    EXPECT_EQ(0, changes[1]->targetId);
    EXPECT_TRUE(changes[1]->ActiveID);
    EXPECT_TRUE(changes[1]->MultipleContactsRegistered);
    EXPECT_EQ(-1, changes[1]->state);
    EXPECT_FALSE(changes[2]->MultipleContactsRegistered);
}

// A probation contact of this station arms the re-registration timer once,
// for retry-after seconds or the timer's minimum.
TEST_F(RegistrationStateManagerTest, ProbationArmsTheReRegistrationTimer)
{
    struct Row {
        const wchar_t* attributes;
        int32_t state;
        unsigned timeout;
    } rows[] = {
        {L"state=\"active\" event=\"probation\" retry-after=\"0\"", 2, Msg::CTimerMessage::MINIMUM_TIMEOUT_MS},
        {L"state=\"active\" event=\"probation\" retry-after=\"120\"", 2, 120000},
        {L"state=\"active\" event=\"probation\" retry-after=\"99999999\"", 2, 2147483647u},
        {L"state=\"active\" event=\"probation\" retry-after=\"soon\"", 0, Msg::CTimerMessage::MINIMUM_TIMEOUT_MS},
        {L"state=\"terminated\" event=\"probation\" retry-after=\"soon\"", 2, Msg::CTimerMessage::MINIMUM_TIMEOUT_MS},
    };
    for (const Row& row : rows) {
        Subscribe();
        EXPECT_TRUE(Notify(RegInfoBody({RegInfoContact(row.attributes, L"sip:alice@192.0.2.10;transport=tls")})));
        const auto changes = Changes();
        ASSERT_EQ(1u, changes.size());
        EXPECT_EQ(row.state, changes[0]->state) << row.attributes;
        EXPECT_EQ(6, changes[0]->RegistrationContactEvent) << row.attributes;
        const Msg::CTimerMessage& timer = m_manager.GetReRegistrationTimer();
        EXPECT_TRUE(timer.IsActive()) << row.attributes;
        EXPECT_EQ(30, timer.GetTimerId());
        EXPECT_EQ(0, timer.targetId);
        EXPECT_EQ(CStringW(L"Re-Registration Timer"), timer.GetName());
        EXPECT_EQ(row.timeout, timer.GetTimeout()) << row.attributes;
        m_manager.StopReRegistrationTimer();
        EXPECT_FALSE(timer.IsActive());
    }

    // A running timer is left alone; on expiry it reaches the listener and
    // the owner hands it back to be stopped.
    LogCapture log;
    m_listener.Clear();
    Notify(RegInfoBody({RegInfoContact(L"state=\"active\" event=\"probation\" retry-after=\"0\"",
                                       L"sip:alice@192.0.2.10;transport=tls")}));
    Notify(RegInfoBody({RegInfoContact(L"state=\"active\" event=\"probation\" retry-after=\"60\"",
                                       L"sip:alice@192.0.2.10;transport=tls")}));
    EXPECT_EQ(Msg::CTimerMessage::MINIMUM_TIMEOUT_MS, m_manager.GetReRegistrationTimer().GetTimeout());
    m_timers.RunPass();
    EXPECT_FALSE(m_manager.GetReRegistrationTimer().IsActive());
    const std::vector<Msg::MessagePtr> posted = Posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(30, posted.back()->typeId);
    EXPECT_EQ(0, posted.back()->targetId);
    FireTimer(30);
    EXPECT_TRUE(log.Contains("SM[0] StartReRegistrationTimer(): Timer cancelled."));
}

TEST_F(RegistrationStateManagerTest, NotificationsThatGiveNoEvent)
{
    LogCapture log;
    const CStringW active =
        RegInfoBody({RegInfoContact(L"state=\"active\" event=\"registered\"", L"sip:alice@192.0.2.10;transport=tls")});

    EXPECT_FALSE(Notify(active)) << "no subscription";
    EXPECT_TRUE(Notify(active, L"")) << "a NOTIFY without Subscription-State is taken in any state";
    EXPECT_EQ(1u, Changes().size());

    Subscribe();
    EXPECT_FALSE(Notify(RegInfoBody({
        RegInfoContact(L"state=\"active\" event=\"registered\"", L"sip:alice@192.0.2.20"),
        RegInfoContact(L"state=\"active\" event=\"probation\"", L"sip:alice@192.0.2.10;transport=tls"),
    })));
    EXPECT_TRUE(log.Contains("SM[0] Unable to parse the Registration notification."));
    EXPECT_FALSE(Notify(L"<reginfo><registration>"));
    EXPECT_FALSE(Notify(L"<reginfo><registration><contact state=\"active\"><uri>sip:alice@192.0.2.10;transport=tls"
                        L"</uri></contact></registration></dialog-info>"));
    EXPECT_FALSE(Notify(L""));
    EXPECT_TRUE(log.Contains("SM[0] A notification with active subscription state and empty body reported."));
    EXPECT_TRUE(Changes().empty());
    EXPECT_FALSE(m_manager.GetReRegistrationTimer().IsActive());
    EXPECT_EQ(CRegistrationStateManager::SUBSCRIPTION_ACTIVE, m_manager.GetSubscriptionState());
}

// A terminated NOTIFY ends the subscription: silently, with a retry, while
// it was wanted; reported as ended while unsubscribing.
TEST_F(RegistrationStateManagerTest, TerminatedNotificationEndsTheSubscription)
{
    const CStringW gone = RegInfoBody(
        {RegInfoContact(L"state=\"terminated\" event=\"unregistered\"", L"sip:alice@192.0.2.10;transport=tls")});
    Subscribe();
    EXPECT_TRUE(Notify(gone, L"terminated", 45));
    EXPECT_TRUE(Activities().empty());
    EXPECT_EQ(0, m_manager.GetSubscriptionState());
    EXPECT_FALSE(m_manager.HasOutboundSubscription());
    EXPECT_EQ(1u, Changes().size()) << "its body is still read";
    EXPECT_TRUE(m_manager.GetResubscriptionTimer().IsActive());
    EXPECT_EQ(45000u, m_manager.GetResubscriptionTimer().GetTimeout());

    FireTimer(22);
    EXPECT_TRUE(m_manager.HasOutboundSubscription());
    Respond(200);
    Notify(gone, L"active");
    EXPECT_FALSE(m_manager.GetResubscriptionTimer().IsActive()) << "an active NOTIFY ends a pending retry";

    m_manager.EndSubscription();
    m_listener.Clear();
    EXPECT_FALSE(Notify(L"", L"terminated"));
    EXPECT_EQ(std::vector<int32_t>{2}, Activities());
    EXPECT_EQ(0, m_manager.GetSubscriptionState());
    EXPECT_FALSE(m_manager.GetResubscriptionTimer().IsActive());
}

} // namespace
