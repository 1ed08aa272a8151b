// The contact-centre information subscription: its states, deferral while
// the endpoint configuration is incomplete, the version check and the
// agent-state events built from its bodies.
#include "manager/ztl/tests/CCInfoTestKit.h"

#include "testing/LogCapture.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <string>

namespace {

using Control::CFeatureManager;
using Utils::CStringW;

// Adds nothing to the shared fixture. It gives these tests their own suite name and is the base of
// FeatureCCStatsTest further down.
class FeatureCCInfoTest : public CCInfoFixture {};

// The set-up has already sent the SUBSCRIBE, so the first checks look at what it left behind. From
// there the state goes SUBSCRIBING, ACCEPTED on the 202, ACTIVE on the first body, back to
// SUBSCRIBING on the 423, and ENDED_BY_SERVER at the end.
TEST_F(FeatureCCInfoTest, AssociationSubscribesAndResponsesMoveTheState)
{
    EXPECT_EQ(CStringW(L"qelto-zq-cc-info"), signal.subscribes.back().package);
    EXPECT_EQ(CFeatureManager::CCINFO_SUBSCRIBING, manager.GetCCInfoState());
    EXPECT_TRUE(master.ccInfoActive);
    // Eight hours in milliseconds, 28,800,000. Only the length is checked here; that the timer
    // runs is checked after the 202.
    EXPECT_EQ(8u * 3600u * 1000u, manager.GetCCInfoDurationTimer().GetTimeout());

    Respond(ccInfoLine, 202);
    EXPECT_EQ(CFeatureManager::CCINFO_ACCEPTED, manager.GetCCInfoState());
    EXPECT_TRUE(manager.GetCCInfoDurationTimer().IsActive());
    Notify(Notified(1, L"full", Mode(L"auto-in")));
    EXPECT_EQ(CFeatureManager::CCINFO_ACTIVE, manager.GetCCInfoState());

    // A refused refresh subscribes again at once, for longer after a 423.
    Respond(ccInfoLine, 423, -1, 7200);
    EXPECT_EQ(CFeatureManager::CCINFO_SUBSCRIBING, manager.GetCCInfoState());
    // The new SUBSCRIBE asks for the 7200 that came with the 423.
    EXPECT_EQ(7200, signal.subscribes.back().duration);
    EXPECT_FALSE(manager.GetCCInfoDurationTimer().IsActive());

    // The renewed subscription is found through its record, not through ccInfoLine, which still
    // holds the line of the refused one. Index 0 is the feature-status subscription and index 1
    // the contact-centre one.
    const int32_t line = manager.GetOutboundSubscriptionInfo(1)->line;
    // A success code does not always mean accepted: with 0 as its third argument the 200 ends the
    // subscription. Its record goes too, which leaves the feature-status record alone in the list.
    Respond(line, 200, 0);
    EXPECT_EQ(CFeatureManager::CCINFO_ENDED_BY_SERVER, manager.GetCCInfoState());
    EXPECT_EQ(1, manager.GetOutboundSubscriptionCount());
}

// The rows share one subscription, so their order is part of the test. Partial 3 is taken; the
// second 3 and the 2 are dropped because they do not exceed it. The full body sets the version
// back to 1, and so the last partial 2 is taken although a 2 was refused before.
TEST_F(FeatureCCInfoTest, PartialBodiesMustRaiseTheVersion)
{
    Respond(ccInfoLine, 202);
    const struct {
        int32_t version;
        const wchar_t* state;
        bool accepted;
    } rows[] = {{3, L"partial", true},
                {3, L"partial", false},
                {2, L"partial", false},
                {1, L"full", true},
                {2, L"partial", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.version << " " << CStringW(row.state).GetString());
        Notify(Notified(row.version, row.state, Mode(L"manual-in")));
        // States() hands out the agent-state events posted since its last call, so each row counts
        // only its own: one for an accepted body, none for a dropped one.
        EXPECT_EQ(row.accepted ? 1u : 0u, States().size());
    }
    // The version kept is that of the last accepted body, not the highest one seen, which was 3.
    EXPECT_EQ(2, manager.GetCCInfoVersion());
}

// Bodies that arrive while the configuration is incomplete are queued and handled once it is
// complete, in the order they came.
TEST_F(FeatureCCInfoTest, NotificationsWaitForTheEndpointConfiguration)
{
    Respond(ccInfoLine, 202);
    master.ccInfoActive = false;
    // Sent as constructed, the event reports an incomplete configuration. The assertion on
    // IsDeferringNotifications makes sure of that, since without deferral the rest of the test
    // would prove nothing.
    Msg::CGetAllEndpointConfigurationStatusEvent incomplete;
    manager.OnMessageReceived(incomplete);
    ASSERT_TRUE(manager.IsDeferringNotifications());
    Notify(Notified(1, L"full", Mode(L"auto-in")));
    Notify(Notified(2, L"partial", Mode(L"aux")));
    EXPECT_TRUE(States().empty());
    CompleteConfiguration();
    const auto states = States();
    // The count alone would not show the order: a full body is accepted with a lower version too,
    // so handling 2 before 1 could also give two events. The contents settle it, with work mode 1
    // from auto-in first and agent state 2 from aux second.
    ASSERT_EQ(2u, states.size());
    EXPECT_EQ(1, states[0]->agentWorkMode.Get());
    EXPECT_EQ(2, states[1]->currentStateInfo.Get().agentState);

    // Without a queue the NOTIFY is taken at once.
    Notify(Notified(3, L"partial", Mode(L"none")));
    EXPECT_EQ(1u, States().size());
}

// A mode text can change the work mode, the agent state or both, and what it does not change is
// carried over from the body before. The rows therefore depend on each other: manual-in sets work
// mode 2 and state 3, acw then changes only the state to 1, and aux only the state to 2.
TEST_F(FeatureCCInfoTest, WorkModesGiveTheAgentState)
{
    Respond(ccInfoLine, 202);
    const struct {
        const wchar_t* mode;
        bool known;
        int32_t workMode;
        int32_t agentState;
    } rows[] = {
        {L"aux", true, 0, 2},       // after the unknown work mode -1
        {L"manual-in", true, 2, 3}, //
        {L"acw", true, 2, 1},       // the work mode stays
        {L"aux", true, 2, 2},       //
        {L"lunch", false, -1, -1},  // neither is reported
    };
    // The version must rise with each row, because a partial body that does not raise it is
    // dropped and would post no event.
    int32_t version = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(CStringW(row.mode).GetString());
        Notify(Notified(version++, L"partial", Mode(row.mode)));
        const auto states = States();
        ASSERT_EQ(1u, states.size());
        EXPECT_EQ(CStringW(L"5001"), states[0]->agentID);
        EXPECT_EQ(1, states[0]->agentLoginState);
        // An unknown mode such as lunch still posts an event with the agent id and the login
        // state. Both mode fields are left unset in it, so the old values are not repeated as if
        // they were current.
        EXPECT_EQ(row.known, states[0]->agentWorkMode.IsSet());
        EXPECT_EQ(row.known, states[0]->currentStateInfo.IsSet());
        // The -1 values of the lunch row are not compared with anything, as there is no field to
        // read.
        if (row.known) {
            EXPECT_EQ(row.workMode, states[0]->agentWorkMode.Get());
            EXPECT_EQ(row.agentState, states[0]->currentStateInfo.Get().agentState);
        }
    }
}

// The alert depends on the count rising above the one before, not on its being above zero. Traced:
// 0 to 1 alerts, 1 to 1 does not, 1 to 0 does not, and 0 to 2 alerts once, not once per call.
TEST_F(FeatureCCInfoTest, RisingDirectAgentCallsRingPingOnce)
{
    Respond(ccInfoLine, 202);
    const int32_t counts[] = {1, 1, 0, 2};
    const size_t alerts[] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(counts[i]);
        // The loop index also gives the version, 1 to 4, so that each partial body is accepted.
        Notify(Notified(i + 1, L"partial",
                        L"<directagentcallqueued>" + CStringW(counts[i]) + L"</directagentcallqueued>"));
        const auto played = Posted<Msg::CPlayAlertRequest>();
        ASSERT_EQ(alerts[i], played.size());
        if (!played.empty()) {
            EXPECT_EQ(CStringW(L"PlayRingPingAlert"), played[0]->alertId);
            EXPECT_EQ(2, played[0]->alertValue);
            EXPECT_TRUE(played[0]->audio);
            EXPECT_FALSE(played[0]->continuous);
        }
        // The count is reported in each row, also in those that play no alert.
        EXPECT_EQ(counts[i], States().at(0)->directAgentCallQueued.Get());
    }
}

// The notified and the published part of a body fill different fields of the same event type, and
// a field that its part does not fill stays unset. Receivers can therefore tell "not reported"
// from a false or a zero.
TEST_F(FeatureCCInfoTest, NotifiedAndPublishedAgentInformationFillTheirOwnFields)
{
    Respond(ccInfoLine, 202);
    Notify(Notified(1, L"full",
                    L"<logoutreasoninfo><codemode>forced</codemode><length>2</length></logoutreasoninfo>"
                    L"<messagewaiting>true</messagewaiting><callrinfoclear></callrinfoclear>"));
    auto states = States();
    ASSERT_EQ(1u, states.size());
    // The body mentions neither of these two, yet a full body sets them. Only their presence is
    // checked, not their values.
    EXPECT_TRUE(states[0]->mwiSameAsAgentLoginId.IsSet() && states[0]->autoAnswer.IsSet());
    EXPECT_TRUE(states[0]->messageWaiting.Get());
    // The element is in the body but empty, and an empty element does not set the field.
    EXPECT_FALSE(states[0]->CallrInfoClear.IsSet());
    ASSERT_TRUE(states[0]->logoutReasonInfo.IsSet());
    EXPECT_EQ(2, states[0]->logoutReasonInfo.Get().code);
    // A logout reason must not show up as an aux reason, nor does a notified body without an error
    // set the error code.
    EXPECT_FALSE(states[0]->auxReasonInfo.IsSet());
    EXPECT_FALSE(states[0]->errorResponseCode.IsSet());

    // The published error text becomes the number 22. The messageWaiting of the body before is not
    // carried over into this event.
    Notify(Published(L"<errorresponsecode>SupervisorNotAvailable</errorresponsecode>"));
    states = States();
    ASSERT_EQ(1u, states.size());
    EXPECT_EQ(22, states[0]->errorResponseCode.Get());
    EXPECT_FALSE(states[0]->messageWaiting.IsSet());
    // At the top level the error belongs to the agent and raises no feature status. The same text
    // inside supervisorassistinfo, sent next, does the opposite.
    EXPECT_TRUE(Posted<Msg::CFeatureStatusEvent>().empty());

    Notify(Published(L"<supervisorassistinfo><errorresponsecode>SupervisorNotAvailable</errorresponsecode>"
                     L"</supervisorassistinfo>"));
    const auto assist = Posted<Msg::CFeatureStatusEvent>();
    ASSERT_EQ(1u, assist.size());
    EXPECT_EQ(CStringW(L"assist"), assist[0]->pubType);
    // The text that gave 22 above gives status 5 here: the place of the element chooses the code
    // table as well as the event. The agent-state event is still posted, without an error code.
    EXPECT_EQ(5, assist[0]->status);
    EXPECT_FALSE(States().at(0)->errorResponseCode.IsSet());
}

// Only the 202 has come and no body, so the subscription was accepted but had not become active
// when the server ended it.
TEST_F(FeatureCCInfoTest, UnconfirmedSubscriptionEndedByTheServerIsTriedAgainAfterItsRetryAfter)
{
    Respond(ccInfoLine, 202);
    Notify(CStringW(), L"terminated", 30);
    EXPECT_EQ(CFeatureManager::CCINFO_NONE, manager.GetCCInfoState());
    // The record goes at once and does not wait for the retry; only the feature-status record is
    // left while the timer runs.
    EXPECT_EQ(1, manager.GetOutboundSubscriptionCount());
    ASSERT_TRUE(manager.GetCCInfoResubscriptionTimer().IsActive());
    // The 30 seconds of the NOTIFY in milliseconds, 30 * 1000.
    EXPECT_EQ(30000u, manager.GetCCInfoResubscriptionTimer().GetTimeout());
    const size_t sent = signal.subscribes.size();
    // One second past the limit, so the timer is due. Its message has to be passed on to the
    // manager, which sends the new SUBSCRIBE when it receives it. The count taken before keeps the
    // check independent of how many the set-up sent.
    timers.RunSeconds(31, [this](const Msg::CBaseMessage& timer) { manager.OnMessageReceived(timer); });
    EXPECT_EQ(sent + 1, signal.subscribes.size());
    EXPECT_EQ(CFeatureManager::CCINFO_SUBSCRIBING, manager.GetCCInfoState());
}

// The logout and the end of the subscription are two separate steps: the logout changes the agent
// state at once, while the un-SUBSCRIBE goes out when the duration timer fires.
TEST_F(FeatureCCInfoTest, DurationLimitEndsTheSubscriptionOnlyAfterTheLogout)
{
    Respond(ccInfoLine, 202);
    ASSERT_TRUE(manager.GetCCInfoDurationTimer().IsActive());

    // The agent logs out while the limit runs: the subscription stays.
    master.ccInfoActive = false;
    NotifyFeatureStatus(featureLine, L"active", {AgentAssociation(L"off")});
    EXPECT_EQ(0, manager.GetAgentLoginState());
    // The event carries 3 for the logout while the manager itself keeps 0, so the two numbers must
    // not be compared with each other.
    EXPECT_EQ(3, States().at(0)->agentLoginState);
    EXPECT_TRUE(signal.unsubscribedPackages.empty());
    // Called directly in place of running the test clock for eight hours.
    manager.OnTimeoutCCInfoDurationTimer();
    // Comparing the whole list also shows that there was one un-SUBSCRIBE and that the
    // feature-status subscription was left alone.
    EXPECT_EQ(std::vector<CStringW>{L"qelto-zq-cc-info"}, signal.unsubscribedPackages);
    EXPECT_EQ(CFeatureManager::CCINFO_UNSUBSCRIBING, manager.GetCCInfoState());
}

// While the master switches signaling managers the CC-info record goes with
// its un-SUBSCRIBE; a refused one then leaves the feature-status record,
// also when that one came after it (a renewed feature subscription).
TEST_F(FeatureCCInfoTest, ARefusedUnsubscribeWhileTheMasterSwitchesKeepsTheFeatureRecord)
{
    // Puts the feature-status record behind the contact-centre one, as a renewed subscription
    // would be. The copy is made before the removal because the record is looked up in the list;
    // the unique_ptr keeps owning the copy, and Add gets it by reference.
    const std::unique_ptr<Control::CSubscriptionInfo> feature(manager.GetOutboundSubscriptionInfo(0)->Clone());
    manager.RemoveOutboundSubscriptionAt(0);
    manager.AddOutboundSubscriptionInfo(*feature);
    ASSERT_EQ(featureLine, manager.GetOutboundSubscriptionInfo(1)->line);
    Respond(ccInfoLine, 202);
    master.ccInfoActive = false;
    NotifyFeatureStatus(featureLine, L"active", {AgentAssociation(L"off")});
    // Set only after the logout, so that the steps above run as they do without a switch of
    // signaling managers.
    master.failover = true;
    // The answer the signaling double gives to the un-SUBSCRIBE; the test uses it as a refusal.
    signal.unsubscribeAnswer = 64;
    manager.OnTimeoutCCInfoDurationTimer();
    EXPECT_EQ(std::vector<CStringW>{L"qelto-zq-cc-info"}, signal.unsubscribedPackages);
    // Once the contact-centre record at index 0 is gone, the feature record moves from index 1 to
    // 0. A second removal by the old index would then take the wrong record, so the line is
    // checked along with the count.
    ASSERT_EQ(1, manager.GetOutboundSubscriptionCount());
    EXPECT_EQ(featureLine, manager.GetOutboundSubscriptionInfo(0)->line);
    // With its record gone there is no answer left to wait for, hence NONE and not UNSUBSCRIBING
    // as after an un-SUBSCRIBE that was sent normally.
    EXPECT_EQ(CFeatureManager::CCINFO_NONE, manager.GetCCInfoState());
}

// Neither kind of bad body may post an event or touch the version. Version 4 is accepted first so
// that there is a value to keep.
TEST_F(FeatureCCInfoTest, UnreadableOrEmptyBodiesChangeNothing)
{
    Respond(ccInfoLine, 202);
    Notify(Notified(4, L"full", Mode(L"auto-in")));
    States();
    // Started after the good body, so the lines found below come from the bad ones.
    LogCapture log;
    // The reader says why; the body has no version to accept.
    Notify(L"<ccinfo version=\"9\" state=\"full\"><servernotify><agentinfo>");
    EXPECT_TRUE(log.Contains("xml.SetDoc failed"));
    EXPECT_TRUE(log.Contains("NOTIFY of CCInfo has wrong version number, ignored."));
    Notify(CStringW());
    EXPECT_TRUE(log.Contains("empty body reported"));
    EXPECT_TRUE(States().empty());
    // Still 4: the version 9 written in the cut-off body was not taken over, so a partial body
    // with version 5 would still count as newer.
    EXPECT_EQ(4, manager.GetCCInfoVersion());
}

// The version is counted before the parts of the body are looked at. A well-formed body with
// nothing in it for the agent therefore uses up its version, unlike the unreadable one of the test
// before.
TEST_F(FeatureCCInfoTest, BodyWithoutServerPartsCountsItsVersionAndIsReported)
{
    Respond(ccInfoLine, 202);
    LogCapture log;
    Notify(L"<ccinfo version=\"6\" state=\"partial\"><clientpublish/></ccinfo>");
    EXPECT_TRUE(log.Contains("Unable to parse CCInfo AgentInfo."));
    EXPECT_EQ(6, manager.GetCCInfoVersion());
    // The version it brought is spent.
    Notify(Notified(6, L"partial", Mode(L"auto-in")));
    EXPECT_TRUE(States().empty());
    Notify(Notified(7, L"partial", Mode(L"auto-in")));
    EXPECT_EQ(1u, States().size());
}

// Statistics and button lamps on an accepted subscription. Tests put publication features into the
// list with Publication() or let the manager build them with ListQueueButton(), then notify a body
// and look at the lamp and at the events posted.
class FeatureCCStatsTest : public FeatureCCInfoTest {
protected:
    void SetUp() override
    {
        FeatureCCInfoTest::SetUp();
        // Only the 202 is given here; the first body that a test notifies makes the subscription
        // active.
        Respond(ccInfoLine, 202);
    }
    // A capabilities update whose buttons are one queue-statistics button.
    void ListQueueButton(int32_t location)
    {
        CFeatureButton queue;
        queue.type = 5; // a publication button
        queue.PUBType = L"q-calls";
        queue.location.Set(location);
        Msg::CCapabilitiesUpdatedEvent capabilities;
        capabilities.ztlFeatureButtons.Add(queue);
        manager.OnMessageReceived(capabilities);
    }
};

// The threshold outranks the number of calls: 0 calls with the threshold reached still give
// "warning". Without it, any waiting call gives "on" and none gives "off".
TEST_F(FeatureCCStatsTest, QueueButtonsShowTheirLoadAndUnknownButtonsAreSkipped)
{
    Control::CBaseFeature& queue = Publication(L"q-calls", 4);
    const struct {
        int32_t calls;
        const wchar_t* threshold;
        const wchar_t* lamp;
    } rows[] = {{0, L"false", L"off"}, {3, L"false", L"on"}, {0, L"true", L"warning"}};
    int32_t version = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.calls);
        Notify(ServerNotify(version++, L"<ccstatsinfo><qstatsinfo>" + QueueButton(9, 1) +
                                           QueueButton(4, row.calls, row.threshold) + L"</qstatsinfo></ccstatsinfo>"));
        EXPECT_EQ(CStringW(row.lamp), queue.state);
        const auto stats = Posted<Msg::CAgentCCStatsEvent>();
        ASSERT_EQ(1u, stats.size());
        // The body brings buttons 9 and 4, but no feature sits at 9, so the event carries button 4
        // alone.
        ASSERT_EQ(1u, stats[0]->AgentQStatsInfo.Get().buttonInfo.GetCount());
        EXPECT_EQ(4, stats[0]->AgentQStatsInfo.Get().buttonInfo.GetAt(0)->buttonNumber);
    }
    EXPECT_NE(nullptr, manager.GetPublicationList().FindByPubType(L"q-calls"));

    // An agent statistics display for a button that is not listed: nothing.
    Notify(ServerNotify(version++, L"<ccstatsinfo><kivmetrinfo><buttonnumber>8</buttonnumber></kivmetrinfo>"
                                   L"<qstatsinfo>" +
                                       QueueButton(4, 1) + L"</qstatsinfo></ccstatsinfo>"));
    // The unlisted display holds back the whole event: queue button 4 in the same body is listed,
    // and still nothing is posted.
    EXPECT_TRUE(Posted<Msg::CAgentCCStatsEvent>().empty());
}

// Full statistics that find no statistics button are held and sent when a feature list with such a
// button has gone out. The application then knows the button before its numbers arrive.
TEST_F(FeatureCCStatsTest, FullStatisticsBeforeTheirButtonsFollowTheNextFeatureList)
{
    // A publication, but not a statistics button. The list is not empty, which sets this case
    // apart from the next test.
    Publication(L"aux-work", 6);
    Notify(L"<ccinfo version=\"1\" state=\"full\"><servernotify><ccstatsinfo><qstatsinfo>" + QueueButton(6, 2) +
           L"</qstatsinfo></ccstatsinfo></servernotify></ccinfo>");
    EXPECT_TRUE(Posted<Msg::CAgentCCStatsEvent>().empty()) << "no statistics button is listed yet";
    manager.FeatureStatusChanged();
    EXPECT_TRUE(Posted<Msg::CAgentCCStatsEvent>().empty()) << "a list without statistics buttons";
    // Drops the list events so far, so that the order below starts with the capabilities update.
    Posted<Msg::CFeatureListEvent>();

    // The capabilities list a queue button: the held statistics follow the
    // feature list, once.
    ListQueueButton(7);
    std::vector<std::string> order;
    std::shared_ptr<Msg::CAgentCCStatsEvent> held;
    // The messages are walked once in the order they were posted. Posted() picks out a single type
    // and would lose the order between list and statistics.
    for (const Msg::MessagePtr& message : timers.TakePosted()) {
        if (std::dynamic_pointer_cast<Msg::CFeatureListEvent>(message))
            order.push_back("list");
        if (auto stats = std::dynamic_pointer_cast<Msg::CAgentCCStatsEvent>(message)) {
            order.push_back("statistics");
            held = stats;
        }
    }
    EXPECT_EQ((std::vector<std::string>{"list", "statistics"}), order);
    ASSERT_NE(nullptr, held);
    EXPECT_TRUE(held->FullState);
    // The held event goes out as it was built: it names button 6 of the body, although the button
    // now listed is at 7.
    EXPECT_EQ(6, held->AgentQStatsInfo.Get().buttonInfo.GetAt(0)->buttonNumber);
    manager.FeatureStatusChanged();
    EXPECT_TRUE(Posted<Msg::CAgentCCStatsEvent>().empty());
}

// A body that comes while the feature list is empty is kept whole and evaluated again after the
// list is built, so its lamp and its numbers are not lost. A body that came to a list with other
// features is not kept.
TEST_F(FeatureCCStatsTest, StatisticsThatCameBeforeAnyFeatureAreTakenOnceTheListIsBuilt)
{
    const struct {
        const wchar_t* state;
        bool listEmpty;
    } rows[] = {{L"partial", true}, {L"full", true}, {L"partial", false}};
    int32_t version = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(version) + (row.listEmpty ? " empty list" : " listed"));
        // Both lists are emptied, or the features of the row before would make this list a filled
        // one.
        manager.GetFeatureList().DeleteAll();
        manager.GetSavedFeatureList().DeleteAll();
        if (!row.listEmpty)
            Publication(L"aux-work", 6);
        Notify(L"<ccinfo version=\"" + CStringW(version++) + L"\" state=\"" + row.state +
               L"\"><servernotify><ccstatsinfo><qstatsinfo>" + QueueButton(7, 2) +
               L"</qstatsinfo></ccstatsinfo></servernotify></ccinfo>");
        // Drops whatever the arrival itself posted; what counts is what the next build brings.
        Posted<Msg::CAgentCCStatsEvent>();

        ListQueueButton(7);
        const auto stats = Posted<Msg::CAgentCCStatsEvent>();
        const Control::CBaseFeature* queue = manager.GetFeatureList().FindByPubType(L"q-calls");
        ASSERT_NE(nullptr, queue);
        if (!row.listEmpty) {
            // Only a body that came to an empty list is kept.
            EXPECT_TRUE(stats.empty());
            EXPECT_EQ(CStringW(L"off"), queue->state);
            continue;
        }
        // A full body also left its (empty) full event waiting for the list.
        const bool full = CStringW(row.state) == L"full";
        // The full body gives two events, first the empty one that was held for the list and then
        // the one made from the kept body. The partial body gives only the latter. That is why the
        // statistics are read from the back.
        ASSERT_EQ(full ? 2u : 1u, stats.size());
        if (full) {
            EXPECT_TRUE(stats.front()->FullState && !stats.front()->AgentQStatsInfo.IsSet());
        }
        const Msg::CAgentCCStatsEvent& taken = *stats.back();
        ASSERT_EQ(1u, taken.AgentQStatsInfo.Get().buttonInfo.GetCount());
        EXPECT_EQ(7, taken.AgentQStatsInfo.Get().buttonInfo.GetAt(0)->buttonNumber);
        EXPECT_EQ(2, taken.AgentQStatsInfo.Get().buttonInfo.GetAt(0)->queuedCalls);
        // The kept body remembers whether it was full, and the event says so.
        EXPECT_EQ(full, taken.FullState);
        EXPECT_EQ(CStringW(L"on"), queue->state);

        // Taken once: the next build has nothing kept.
        ListQueueButton(8);
        EXPECT_TRUE(Posted<Msg::CAgentCCStatsEvent>().empty());
    }
}

// A session is needed for any light. With one, the threshold turns "on" into "warning", while an
// error code turns the lamp off in spite of the session.
TEST_F(FeatureCCStatsTest, AgentStatisticsDisplayLampFollowsItsSession)
{
    Control::CBaseFeature& display = Publication(L"kiv-display", 5);
    const struct {
        const wchar_t* extra;
        const wchar_t* lamp;
    } rows[] = {{L"<session>true</session>", L"on"},
                {L"<session>true</session><threshold>true</threshold>", L"warning"},
                {L"<session>true</session><errorresponsecode>Error</errorresponsecode>", L"off"},
                {L"", L"off"}};
    int32_t version = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(CStringW(row.extra).GetString());
        Notify(ServerNotify(version++, L"<ccstatsinfo><kivmetrinfo><buttonnumber>5</buttonnumber>" +
                                           CStringW(row.extra) + L"</kivmetrinfo></ccstatsinfo>"));
        EXPECT_EQ(CStringW(row.lamp), display.state);
        const auto stats = Posted<Msg::CAgentCCStatsEvent>();
        ASSERT_EQ(1u, stats.size());
        // The event repeats the lamp of the button, so the application and the feature list show
        // the same state.
        EXPECT_EQ(CStringW(row.lamp), stats[0]->AgentKivmetrInfo.Get().state);
        EXPECT_TRUE(stats[0]->UserInvoked);
    }
}

// One body brings the display in its notified part and the queues in its published part. They must
// be joined into one event: the published statistics have no display of their own, so they take
// the notified one, and both lamps light.
TEST_F(FeatureCCStatsTest, PublishedQueuesWithoutADisplayTakeTheNotifiedDisplay)
{
    Control::CBaseFeature& queue = Publication(L"q-calls", 4);
    Control::CBaseFeature& display = Publication(L"kiv-display", 5);
    Notify(L"<ccinfo version=\"1\" state=\"partial\"><servernotify><ccstatsinfo><kivmetrinfo>"
           L"<buttonnumber>5</buttonnumber><session>true</session></kivmetrinfo></ccstatsinfo></servernotify>"
           L"<serverpublish><ccstatsinfo><qstatsinfo>" +
           QueueButton(4, 2) + L"</qstatsinfo></ccstatsinfo></serverpublish></ccinfo>");
    const auto stats = Posted<Msg::CAgentCCStatsEvent>();
    ASSERT_EQ(1u, stats.size());
    ASSERT_TRUE(stats[0]->AgentKivmetrInfo.IsSet());
    EXPECT_EQ(5, stats[0]->AgentKivmetrInfo.Get().buttonNumber);
    ASSERT_TRUE(stats[0]->AgentQStatsInfo.IsSet());
    EXPECT_EQ(4, stats[0]->AgentQStatsInfo.Get().buttonInfo.GetAt(0)->buttonNumber);
    EXPECT_EQ(CStringW(L"on"), display.state);
    EXPECT_EQ(CStringW(L"on"), queue.state);
}

// Known texts become numbers: Next-Call gives type 2, coaching gives mode 2 and wink gives lamp 3.
// The observed entity stays text, and what the body leaves out stays unset.
TEST_F(FeatureCCStatsTest, ServiceObservingTextsBecomeCodes)
{
    Notify(ServerNotify(1, L"<soinfo><sotype>Next-Call</sotype><mode>coaching</mode><sobuttonlamp>wink</sobuttonlamp>"
                           L"<soentity>3001</soentity><location>6</location></soinfo>"));
    const auto observed = Posted<Msg::CSOInfoUpdatedEvent>();
    ASSERT_EQ(1u, observed.size());
    EXPECT_EQ(2, observed[0]->soType.Get());
    EXPECT_EQ(2, observed[0]->mode.Get());
    EXPECT_EQ(3, observed[0]->soButtonLamp.Get());
    EXPECT_EQ(CStringW(L"3001"), observed[0]->soEntity.Get());
    EXPECT_EQ(6, observed[0]->location.Get());
    EXPECT_FALSE(observed[0]->display.IsSet() || observed[0]->errorResponseCode.IsSet());
}

// The lamp follows the threshold in each body, but the alert plays only when the threshold changes
// to true. Traced: body 1 lights the lamp and alerts, body 2 repeats the value and is silent, body
// 3 turns the lamp off without a sound.
TEST_F(FeatureCCStatsTest, AuxThresholdWarnsOnTheModeButtonsAndAlertsOnce)
{
    Control::CBaseFeature& autoIn = Publication(L"auto-in", 2);
    Notify(Notified(1, L"partial", L"<interruptauxthreshold>true</interruptauxthreshold>"));
    EXPECT_EQ(CStringW(L"warning"), autoIn.state);
    auto alerts = Posted<Msg::CPlayAlertRequest>();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(CStringW(L"PlayPersonalizedRinging"), alerts[0]->alertId);
    EXPECT_EQ(2, alerts[0]->alertValue);
    Notify(Notified(2, L"partial", L"<interruptauxthreshold>true</interruptauxthreshold>"));
    EXPECT_TRUE(Posted<Msg::CPlayAlertRequest>().empty());
    Notify(Notified(3, L"partial", L"<interruptauxthreshold>false</interruptauxthreshold>"));
    EXPECT_EQ(CStringW(L"off"), autoIn.state);
    EXPECT_TRUE(Posted<Msg::CPlayAlertRequest>().empty());
}

TEST_F(FeatureCCStatsTest, LogoutOverrideCountsOnlyWhileLoggedIn)
{
    Control::CBaseFeature& override = Publication(L"logout-ovr", 3);
    // The same text is used before and after the logout, so the login state is what makes the
    // difference.
    const CStringW info = L"<logoutoverrideinfo><overrideavail>timedLogout</overrideavail>"
                          L"<overridestate>true</overridestate></logoutoverrideinfo>";
    Notify(Notified(1, L"partial", info));
    EXPECT_EQ(CStringW(L"on"), override.state);
    EXPECT_TRUE(States().at(0)->logoutOverrideInfo.Get().overrideState);

    NotifyFeatureStatus(featureLine, L"active", {AgentAssociation(L"logout-pending")});
    master.ccInfoActive = true;
    NotifyFeatureStatus(featureLine, L"active", {AgentAssociation(L"off")});
    // Drops the event of the logout; otherwise At(0) below would read that one and not the event
    // of body 2.
    States();
    Notify(Notified(2, L"partial", info));
    EXPECT_EQ(CStringW(L"off"), override.state);
    // The body still says true. After the logout the override is reported as false, and the lamp
    // goes off with it.
    EXPECT_FALSE(States().at(0)->logoutOverrideInfo.Get().overrideState);
}

// An answer is matched to its feature by the session id alone. The return value says whether a
// feature was found for it, not whether the server accepted the PUBLISH.
TEST_F(FeatureCCStatsTest, PublishAnswersFindTheirFeatureBySession)
{
    Control::CBaseFeature& strokes = Publication(L"stroke-cnt", 7);
    strokes.m_nSessionId = 55;
    const auto answer = [&](int32_t line, int32_t code) {
        Msg::CSignalPublishResponseEvent response;
        response.lineNumber = line;
        response.responseCode = code;
        return manager.OnPublishResponse(response);
    };
    EXPECT_FALSE(answer(56, 200));
    EXPECT_TRUE(answer(55, 200));
    const auto lit = Posted<Msg::CFeatureButtonActivateEvent>();
    ASSERT_EQ(1u, lit.size());
    EXPECT_EQ(7, lit[0]->buttonLocation);
    EXPECT_TRUE(lit[0]->buttonActive);
    EXPECT_EQ(-1, strokes.m_nSessionId);

    strokes.m_nSessionId = 57;
    // A refusal is matched as well and returns true, but it does not light the button.
    EXPECT_TRUE(answer(57, 403));
    EXPECT_TRUE(Posted<Msg::CFeatureButtonActivateEvent>().empty());
}

// When the limit fires after the logout, the displays are switched off first, and the un-SUBSCRIBE
// waits for the answer to that PUBLISH. The steps must stay in this order, as the subscription is
// what the displays depend on.
TEST_F(FeatureCCStatsTest, AfterTheLogoutStatisticsDisplaysEndBeforeTheSubscription)
{
    Control::CBaseFeature& queue = Publication(L"q-calls", 6);
    queue.address = L"7";
    master.ccInfoActive = false;
    NotifyFeatureStatus(featureLine, L"active", {AgentAssociation(L"off")});
    Posted<Msg::CAgentCCStatsEvent>();
    manager.OnTimeoutCCInfoDurationTimer();

    // An exit PUBLISH for the queue display, and the application clears it.
    ASSERT_EQ(1u, signal.publishes.size());
    EXPECT_EQ(CStringW(L"sip:2001@pbx.test"), signal.publishes[0].user);
    // The feature keeps the line its PUBLISH went out on; the answer below needs it to find the
    // feature.
    EXPECT_EQ(queue.m_nSessionId, signal.nextLine - 1);
    EXPECT_TRUE(signal.unsubscribedPackages.empty());
    const auto cleared = Posted<Msg::CAgentCCStatsEvent>();
    ASSERT_EQ(1u, cleared.size());
    EXPECT_TRUE(cleared[0]->FullState && cleared[0]->UserInvoked);
    ASSERT_EQ(1u, cleared[0]->AgentQStatsInfo.Get().buttonInfo.GetCount());
    // The 7 is the address given to the queue feature above, while 6 is its button location.
    EXPECT_EQ(7, cleared[0]->AgentQStatsInfo.Get().buttonInfo.GetAt(0)->objectSkill);
    // Statistics that still come are not shown any more.
    Notify(ServerNotify(9, L"<ccstatsinfo><qstatsinfo>" + QueueButton(6, 2) + L"</qstatsinfo></ccstatsinfo>"));
    // The subscription still exists at this point, so bodies can come in; once the displays are
    // being ended they no longer reach the application.
    EXPECT_TRUE(Posted<Msg::CAgentCCStatsEvent>().empty());

    // Its answer ends the subscription.
    Msg::CSignalPublishResponseEvent answer;
    answer.lineNumber = queue.m_nSessionId;
    answer.responseCode = 200;
    EXPECT_TRUE(manager.OnPublishResponse(answer));
    EXPECT_EQ(std::vector<CStringW>{L"qelto-zq-cc-info"}, signal.unsubscribedPackages);
}

} // namespace
