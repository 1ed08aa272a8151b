// The message-waiting manager against a fake signal interface: what its
// NOTIFYs, responses and application messages post.
#include "manager/presence/MWIManager.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/presence/tests/LineSignalInterface.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Control::CMWIManager;
using Control::CSubscriptionMgr;
// messageWaiting, primaryMessageWaitingAddress, messageWaitingAddress
using Indication = std::tuple<bool, bool, std::wstring>;

// The user part of this address, 2001, is what indications and status responses carry for the
// station; the full form appears only as the configured address of its entry.
constexpr const wchar_t* kStation = L"2001@corp.test";
constexpr int kOwner = 4;

// Tests call the manager's filters and message handler directly and then call Take to see what was
// posted. The vectors grow with each Take, so a test that checks exact contents clears them
// between steps.
class MWIManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Initializing with an address creates the primary entry, so the extension list holds one
        // entry before the first NOTIFY. A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(mwi.Initialize(kStation, &signal, timers.ListenerId()));
        EXPECT_EQ(CMWIManager::TIMER_RESUBSCRIPTION, mwi.GetResubscriptionTimer().GetTimerId());
    }

    // A NOTIFY of the package on the subscription's line.
    bool Notify(const wchar_t* state, const wchar_t* body)
    {
        Msg::CSignalMWINotificationEvent notification;
        notification.lineNumber = 7;
        notification.state = state;
        notification.package = L"message-summary";
        // A null body leaves the list empty, while an empty string adds one empty body.
        // BadBodiesAreIgnored needs both cases.
        if (body)
            notification.bodies.Add(Utils::CStringW(body));
        return mwi.OnNotificationFilter(notification);
    }
    // The default of -1 stands for a response that carries no Min-Expires.
    bool Respond(int32_t code, int32_t minExpires = -1)
    {
        Msg::CSignalSubscribeResponseEvent response;
        // The line comes from the standing subscription record, so the response matches the
        // current subscription. It has to be read before the filter runs, since a final error such
        // as 404 removes the record. With no record the line falls back to 7.
        const Control::CSubscriptionInfo* record = mwi.GetOutboundSubscriptionInfo(0);
        response.lineNumber = record ? record->line : 7;
        response.responseCode = code;
        response.minExpires = minExpires;
        return mwi.OnSubscriptionResponseFilter(response);
    }
    // Sorts the posted messages into the three vectors in posting order. Messages of other types
    // are dropped without failing the test.
    void Take()
    {
        for (const Msg::MessagePtr& message : timers.TakePosted()) {
            if (const auto* event = dynamic_cast<const Msg::CMessageWaitingIndicationEvent*>(message.get()))
                indications.emplace_back(event->messageWaiting, event->primaryMessageWaitingAddress,
                                         event->messageWaitingAddress.GetString());
            else if (const auto* activity = dynamic_cast<const Msg::CSubscriptionActivityEvent*>(message.get())) {
                // Checked here for each activity event, so the tests themselves compare only the
                // states.
                EXPECT_EQ(Utils::CStringW(L"mwi"), activity->ManagerName);
                EXPECT_EQ(kOwner, activity->targetId);
                activities.push_back(activity->state);
            } else if (auto response = std::dynamic_pointer_cast<Msg::CMessageWaitingIndicationStatusResponse>(message))
                responses.push_back(response);
        }
    }
    // Started and answered 200: the subscription stands on line 7.
    void Subscribed()
    {
        mwi.StartSubscription();
        ASSERT_TRUE(mwi.GetSubscribeTimer().IsStarted());
        EXPECT_EQ(CMWIManager::TIMER_SUBSCRIBE, mwi.GetSubscribeTimer().GetTimerId());
        EXPECT_EQ(32000u, mwi.GetSubscribeTimer().GetTimeout());
        EXPECT_TRUE(Respond(200));
        EXPECT_FALSE(mwi.GetSubscribeTimer().IsStarted());
        Take();
        // The comparison is with the whole vector, so activities must be empty when Subscribed is
        // called; a test that subscribes again clears it first.
        EXPECT_EQ((std::vector<int32_t>{0}), activities);
        indications.clear();
        activities.clear();
    }

    // The manager is given a pointer to the signal interface and the listener id of the timers.
    // Both are declared before it, so they are built first and destroyed last.
    CSteppedTimers timers{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_MESSAGE_WAITING};
    CLineSignalInterface signal;
    CMWIManager mwi{kOwner};
    std::vector<Indication> indications;
    std::vector<int32_t> activities;
    std::vector<std::shared_ptr<Msg::CMessageWaitingIndicationStatusResponse>> responses;
};

constexpr const wchar_t* kWaitingForStation = L"Messages-Waiting: yes\r\nMessage-Account: sip:2001@corp.test\r\n";
constexpr const wchar_t* kWaitingForOther = L"Messages-Waiting: yes\r\nMessage-Account: sip:3003@corp.test\r\n";
// Without an account line the body counts for the primary entry while subscribed, but for an entry
// of its own while the subscription is ended.
constexpr const wchar_t* kNoneWithoutAccount = L"Messages-Waiting: no\r\n";

TEST_F(MWIManagerTest, EveryNotificationIsAnnouncedEvenWithoutAChange)
{
    Subscribed();
    ASSERT_TRUE(Notify(L"active", kWaitingForStation));
    ASSERT_TRUE(Notify(L"active", kWaitingForStation));
    ASSERT_TRUE(Notify(L"active", kWaitingForOther));
    ASSERT_TRUE(Notify(L"active", kNoneWithoutAccount));
    Take();
    // The second NOTIFY repeats the first and is still posted. The fourth turns the primary from
    // waiting to not waiting; 3003 stays waiting and is not posted again.
    const std::vector<Indication> expected = {
        {true, true, L"2001"}, {true, true, L"2001"}, {true, false, L"3003"}, {false, true, L"2001"}};
    EXPECT_EQ(expected, indications);
    EXPECT_EQ(2u, mwi.GetExtensions().size()); // the primary and 3003
}

TEST_F(MWIManagerTest, BadBodiesAreIgnored)
{
    Subscribed();
    EXPECT_FALSE(Notify(L"active", nullptr));
    EXPECT_FALSE(Notify(L"active", L""));
    // Message counts alone are not enough: without a Messages-Waiting line the body is refused.
    EXPECT_FALSE(Notify(L"active", L"Voice-Message: 2/8 (0/2)\r\n"));
    // Another package is not this manager's.
    Msg::CSignalPresenceNotificationEvent presence;
    presence.state = L"active";
    presence.bodies.Add(Utils::CStringW(kWaitingForStation));
    EXPECT_FALSE(mwi.OnNotificationFilter(presence));
    Take();
    EXPECT_TRUE(indications.empty());
    // Refused bodies leave the subscription standing.
    EXPECT_EQ(1, mwi.GetOutboundSubscriptionCount());
}

TEST_F(MWIManagerTest, ANotificationWhileEndedWaitsForTheNextStart)
{
    // Not subscribed: the body without an account adds an entry of its own.
    mwi.SetRegistrationState(CSubscriptionMgr::eRS_UNREGISTERED);
    // The NOTIFY is accepted and stored although nothing is posted for it.
    ASSERT_TRUE(Notify(L"active", kNoneWithoutAccount));
    Take();
    EXPECT_TRUE(indications.empty());
    ASSERT_EQ(2u, mwi.GetExtensions().size());
    EXPECT_TRUE(mwi.GetExtensions()[1].accountAddress.IsEmpty());
    EXPECT_TRUE(mwi.GetExtensions()[1].user.IsEmpty());

    // The start reaches state 5; the next NOTIFY posts every changed entry.
    Subscribed();
    ASSERT_TRUE(Notify(L"active", kWaitingForStation));
    Take();
    // The primary comes first, as in the extension list. The second item is the entry stored while
    // the subscription was ended, posted only now; having no account, it is neither primary nor
    // addressed.
    const std::vector<Indication> expected = {{true, true, L"2001"}, {false, false, L""}};
    EXPECT_EQ(expected, indications);
}

TEST_F(MWIManagerTest, StatusRequestsAnswerTheChosenEntry)
{
    Subscribed();
    ASSERT_TRUE(Notify(L"active", kWaitingForOther));
    const struct {
        const wchar_t* asked;
        bool waiting;
        bool primary;
        const wchar_t* address;
    } cases[] = {
        {L"", false, true, L"2001"},
        {L"3003", true, false, L"3003"},
        {L"9999", false, false, L""},
    };
    for (const auto& row : cases) {
        Msg::CMessageWaitingIndicationStatusRequest request;
        request.MsgWtAddress = row.asked;
        request.senderId = timers.ListenerId();
        request.requestId = 77;
        ASSERT_TRUE(mwi.OnMessageReceived(request));
        Take();
        // One response per request; the clear at the end of the loop keeps this count valid for
        // the next row.
        ASSERT_EQ(1u, responses.size()) << row.asked;
        EXPECT_EQ(77u, responses[0]->requestId);
        EXPECT_EQ(0u, responses[0]->statusCode);
        EXPECT_EQ(Utils::CStringW(L"success"), responses[0]->reason);
        EXPECT_EQ(row.waiting, responses[0]->MessageWaiting) << row.asked;
        EXPECT_EQ(row.primary, responses[0]->IsPrimaryMWIaddress) << row.asked;
        EXPECT_EQ(Utils::CStringW(row.address), responses[0]->MsgWtAddress) << row.asked;
        responses.clear();
    }

    // No primary entry at all: false, false and empty.
    CMWIManager bare{kOwner};
    // This overload takes no station address, so no primary entry exists for the empty request
    // address to find.
    bare.Initialize(&signal, timers.ListenerId());
    Msg::CMessageWaitingIndicationStatusRequest request;
    request.senderId = timers.ListenerId();
    ASSERT_TRUE(bare.OnMessageReceived(request));
    Take();
    ASSERT_EQ(1u, responses.size());
    EXPECT_FALSE(responses[0]->MessageWaiting);
    EXPECT_FALSE(responses[0]->IsPrimaryMWIaddress);
    EXPECT_TRUE(responses[0]->MsgWtAddress.IsEmpty());
}

TEST_F(MWIManagerTest, AMessageWaitingButtonReannouncesItsEntry)
{
    Subscribed();
    ASSERT_TRUE(Notify(L"active", kWaitingForStation));
    Take();
    indications.clear();

    Msg::CCapabilitiesUpdatedEvent capabilities;
    CFeatureButton other;
    other.type = TextToFeatureButtonType(L"autodial");
    other.address = L"2001";
    CFeatureButton button;
    button.type = TextToFeatureButtonType(L"aut-msg-wt");
    button.address = L"2001";
    // An autodial button with the same address must not trigger an announcement. The second event
    // carries both buttons, and only the message-waiting one yields an indication.
    capabilities.ztlFeatureButtons.Add(other);
    EXPECT_TRUE(mwi.OnMessageReceived(capabilities));
    Take();
    EXPECT_TRUE(indications.empty());
    capabilities.ztlFeatureButtons.Add(button);
    EXPECT_TRUE(mwi.OnMessageReceived(capabilities));
    Take();
    const std::vector<Indication> expected = {{true, true, L"2001"}};
    EXPECT_EQ(expected, indications);
}

TEST_F(MWIManagerTest, A423WithMinExpiresSubscribesAgainForThatLong)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    // The configuration is a singleton that outlives this test, so the value is put back at the
    // end. The checks between are EXPECTs, which let the test go on to that line after a failure.
    const int32_t saved = config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, 3600);
    mwi.StartSubscription();
    EXPECT_TRUE(Respond(423, 600));
    // Min-Expires replaces the duration even when it is shorter: 3600 was asked first, then 600.
    // The new value is also written to the setting.
    EXPECT_EQ((std::vector<int32_t>{3600, 600}), signal.durationsAsked);
    EXPECT_EQ(600, config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 0));

    // Without Min-Expires the raised setting is asked for.
    config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, 3600);
    EXPECT_TRUE(Respond(423));
    EXPECT_EQ(7200, signal.durationsAsked.back());
    config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, saved);
}

TEST_F(MWIManagerTest, ErrorResponsesEndTheSubscription)
{
    const struct {
        int32_t code;
        bool retries;
    } cases[] = {{503, true}, {408, true}, {404, false}, {403, false}};
    for (const auto& row : cases) {
        // A retried row leaves the resubscription timer running. Stopping it lets the timer check
        // below speak for the current row alone, for example 404 after 408.
        mwi.StopTimers();
        mwi.StartSubscription();
        EXPECT_TRUE(Respond(row.code)) << row.code;
        Take();
        // The end is reported as state 2 whether or not a retry is scheduled.
        EXPECT_EQ((std::vector<int32_t>{2}), activities) << row.code;
        EXPECT_EQ(0, mwi.GetOutboundSubscriptionCount()) << row.code;
        EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, mwi.GetRegistrationState());
        EXPECT_EQ(row.retries, mwi.GetResubscriptionTimer().IsStarted()) << row.code;
        activities.clear();
    }
}

TEST_F(MWIManagerTest, TerminatedNotificationRetriesAWantedSubscription)
{
    Subscribed();
    // The filter returns false here although it acts on the notification: the record is removed
    // and the retry timer started. Unlike an error response, this posts no activity.
    EXPECT_FALSE(Notify(L"terminated", nullptr));
    Take();
    EXPECT_TRUE(activities.empty());
    EXPECT_EQ(0, mwi.GetOutboundSubscriptionCount());
    EXPECT_TRUE(mwi.GetResubscriptionTimer().IsStarted());
}

TEST_F(MWIManagerTest, EndingReportsWhatTheUserAgentDid)
{
    // Nothing subscribed: ended at once.
    mwi.EndSubscription();
    Take();
    EXPECT_EQ((std::vector<int32_t>{2}), activities);
    activities.clear();

    // The UA refuses the un-SUBSCRIBE: activity 3 and the ended event.
    mwi.SetPause([](unsigned) {});
    Subscribed();
    // A nonzero answer is a refusal by the user agent, 0 an acceptance.
    signal.answers["StartUnsubscription"] = 1;
    mwi.EndSubscription();
    Take();
    EXPECT_EQ((std::vector<int32_t>{3}), activities);
    EXPECT_EQ((std::vector<Indication>{{false, true, L""}}), indications);
    EXPECT_EQ(0, mwi.GetOutboundSubscriptionCount());
    // After a refusal the record is gone, but the state stays at unregistering; the next
    // Subscribed starts from there.
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERING, mwi.GetRegistrationState());
    activities.clear();
    indications.clear();

    // Accepted: the final response completes the ending.
    Subscribed();
    signal.answers["StartUnsubscription"] = 0;
    mwi.EndSubscription();
    // Acceptance alone does not finish the ending: the state moves to unregistered only with the
    // 200 below, and activity 2 is reported.
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERING, mwi.GetRegistrationState());
    EXPECT_TRUE(Respond(200));
    Take();
    EXPECT_EQ((std::vector<int32_t>{2}), activities);
    EXPECT_EQ((std::vector<Indication>{{false, true, L""}}), indications);
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, mwi.GetRegistrationState());
}

TEST_F(MWIManagerTest, ARefusedSubscribeReportsTheEnd)
{
    // The nonzero result makes the first subscribe attempt fail at once, so the end is reported
    // without any response and the subscribe timer is not left running.
    signal.subscribeResults = {1};
    mwi.StartSubscription();
    Take();
    EXPECT_EQ((std::vector<int32_t>{2}), activities);
    EXPECT_FALSE(mwi.GetSubscribeTimer().IsStarted());
}

TEST_F(MWIManagerTest, ThePrimaryEntryIsKeptWithoutTheScheme)
{
    CMWIManager withScheme{kOwner};
    ASSERT_TRUE(withScheme.Initialize(L"sip:2001@corp.test", &signal, timers.ListenerId()));
    ASSERT_EQ(1u, withScheme.GetExtensions().size());
    EXPECT_EQ(Utils::CStringW(L"2001@corp.test"), withScheme.GetExtensions()[0].configuredAddress);
    EXPECT_EQ(Utils::CStringW(L"2001"), withScheme.GetExtensions()[0].user);
    // Comparing pointers shows that the lookup returns the stored entry itself, not a copy, and
    // that it matches the address without its scheme.
    EXPECT_EQ(&withScheme.GetExtensions()[0], withScheme.FindExtension(L"2001@corp.test"));
}

} // namespace
