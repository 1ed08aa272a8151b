// Team and call-pickup alerting: the ring mode a team button rings in, the
// delayed ring, silence while busy, the alert values from the ring-type
// parameters, and the media manager's answers.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "message/MediaSessionMessages.h"

#include <tuple>

namespace {

using Control::CBaseFeature;
using Control::CFeatureManager;

constexpr const wchar_t* kMember = L"sip:2002@pbx.test";
constexpr const wchar_t* kOtherMember = L"sip:2003@pbx.test";

// Each test starts with two team buttons, kMember at 3 and kOtherMember at 4, alerting on and the
// posted feature lists dropped. Tests set ringState directly on the listed features, which plays
// nothing by itself; a ringer list, UpdateTeamButtonRingState or RefreshTeamButtons makes the
// manager look at them.
class FeatureAlertingTest : public FeatureManagerFixture {
protected:
    void SetUp() override
    {
        FeatureManagerFixture::SetUp();
        ListenAsStation();
        // With no choice by the user (-1) ring type 1 decides, and it gives alert value 0.
        ASSERT_EQ(0, parameters.Set(Config::Param::TeamButtonRingTypeUserSelection, -1));
        ASSERT_EQ(0, parameters.Set(Config::Param::TeamButtonRingType, 1));
        AddTeam(kMember, 3);
        AddTeam(kOtherMember, 4);
        manager.EnableAlerting(true);
        Posted<Msg::CFeatureListEvent>();
    }
    void AddTeam(const wchar_t* address, int32_t location)
    {
        CBaseFeature team = Feature(L"team", address);
        team.location.Set(location);
        ASSERT_TRUE(manager.AddFeature(team, CFeatureManager::MODE_NONE));
    }
    CBaseFeature& Team(const wchar_t* address)
    {
        return *manager.GetFeatureList().FindByNameAndAddress(L"team", address);
    }
    // The ringer list: one record per (address, button, mode, pattern).
    void Ringers(std::vector<std::tuple<const wchar_t*, int32_t, int32_t, int32_t>> records)
    {
        Msg::CRingerOnOffListUpdatedEvent list;
        for (const auto& record : records) {
            CRingerOnOffData ringer;
            ringer.address = std::get<0>(record);
            // The tests pass the feature's location here; call pickup is named by button 8 alone,
            // with an empty address.
            ringer.buttonNumber = std::get<1>(record);
            ringer.ringMode = std::get<2>(record);
            ringer.ringPattern = std::get<3>(record);
            list.ringerOnOffList.Add(ringer);
        }
        manager.OnMessageReceived(list);
    }
    // Hands over what was posted since the last call and forgets it, so a bare Alerts() serves to
    // drop events.
    std::vector<std::shared_ptr<Msg::CPlayAlertRequest>> Alerts() { return Posted<Msg::CPlayAlertRequest>(); }

    CParameterScope parameters;
};

TEST_F(FeatureAlertingTest, TeamButtonsRingInTheModeOfTheirRinger)
{
    Team(kMember).ringState = 1;
    Team(kOtherMember).ringState = 1;
    // kMember abbreviated, kOtherMember on.
    Ringers({{kMember, 3, 3, 0}, {kOtherMember, 4, 1, 0}});
    auto alerts = Alerts();
    // Two buttons ring but one alert plays: mode 1 of kOtherMember wins over mode 3 of kMember.
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(Utils::CStringW(L"PlayTBCallPickupAlerting"), alerts[0]->alertId);
    EXPECT_TRUE(alerts[0]->continuous) << "mode 1, not the abbreviated ring";
    EXPECT_EQ(0, alerts[0]->alertValue);
    // The abbreviated ring counts as rung although the other mode played, which keeps kMember
    // silent once kOtherMember stops.
    EXPECT_TRUE(Team(kMember).m_bAbbreviatedRing);
    EXPECT_EQ(Utils::CStringW(L"team"), manager.GetAlertingFeature());
    EXPECT_EQ(1u, Posted<Msg::CFeatureAlertingStateChangedEvent>().size());

    // The "on" member stops ringing: the abbreviated one, already rung,
    // does not ring alone.
    Team(kOtherMember).ringState = 0;
    manager.UpdateTeamButtonRingState(false);
    alerts = Alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(Utils::CStringW(L"StopTBCallPickupAlerting"), alerts[0]->alertId);
    const auto states = Posted<Msg::CFeatureAlertingStateChangedEvent>();
    ASSERT_EQ(1u, states.size());
    EXPECT_TRUE(states[0]->idle);
}

TEST_F(FeatureAlertingTest, ADelayedButtonRingsWhenItsTimerFires)
{
    Team(kMember).ringState = 2;
    Team(kMember).delayedRinger = 5;
    Ringers({{kMember, 3, 4, 0}});
    EXPECT_TRUE(Alerts().empty());
    ASSERT_TRUE(manager.GetDelayedTeamAlertTimer().IsActive());
    // Mode 4 starts a timer instead of a sound. delayedRinger is in seconds and the timer in
    // milliseconds, so 5 becomes 5000.
    EXPECT_EQ(5000u, manager.GetDelayedTeamAlertTimer().GetTimeout());
    manager.UpdateTeamButtonRingState(false);
    EXPECT_TRUE(manager.GetDelayedTeamAlertTimer().IsActive()) << "not restarted, still running";
    Msg::CTimerMessage fired;
    // The expiry is delivered by hand with the id, listener and time of the running timer, so the
    // test need not wait five seconds.
    fired.Init(CFeatureManager::TIMER_DELAYED_TEAM_ALERT, timers.ListenerId(), 5000, L"delay", kOwner);
    manager.OnMessageReceived(fired);
    EXPECT_EQ(1u, Alerts().size());
}

TEST_F(FeatureAlertingTest, ASilentButtonStaysQuietWhileBusy)
{
    Team(kMember).ringState = 1;
    Team(kMember).silentIfActive = true;
    Ringers({{kMember, 3, 1, 0}});
    ASSERT_EQ(1u, Alerts().size());
    calls.busy = true;
    manager.UpdateTeamButtonRingState(false);
    const auto alerts = Alerts();
    ASSERT_EQ(1u, alerts.size()) << "the playing alert stops, none starts";
    EXPECT_EQ(Utils::CStringW(L"StopTBCallPickupAlerting"), alerts[0]->alertId);
    EXPECT_TRUE(manager.GetAlertingFeature().IsEmpty());
}

TEST_F(FeatureAlertingTest, RingTypeParametersGiveTheAlertValue)
{
    // A user selection of 3 gives 3 - 1 = 2 and ring type 1 is ignored. With -1 the ring type
    // decides: 5 gives 4, while 12 falls back to 0. A selection of 0 gives 0, and ring type 7 has
    // no say.
    const struct {
        int32_t userSelection, ringType, value;
    } rows[] = {{3, 1, 2}, {-1, 12, 0}, {-1, 5, 4}, {0, 7, 0}};
    Team(kMember).ringState = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.userSelection * 100 + row.ringType);
        ASSERT_EQ(0, parameters.Set(Config::Param::TeamButtonRingTypeUserSelection, row.userSelection));
        ASSERT_EQ(0, parameters.Set(Config::Param::TeamButtonRingType, row.ringType));
        // The stop clears what was left playing and the bare Alerts() drops its event, so the
        // request counted below comes from StartAlerting.
        manager.StopAlerting(L"team");
        Alerts();
        manager.StartAlerting(L"team", 1, Utils::CStringW());
        const auto alerts = Alerts();
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ(row.value, alerts[0]->alertValue);
    }
}

TEST_F(FeatureAlertingTest, CallPickupAlertsWithItsRingPattern)
{
    CBaseFeature pickup = Feature(L"call-pickup");
    pickup.location.Set(8);
    ASSERT_TRUE(manager.AddFeature(pickup, CFeatureManager::MODE_NONE));
    ASSERT_EQ(0, parameters.Set(Config::Param::CallPickupRingTypeUserSelection, -1));
    ASSERT_EQ(0, parameters.Set(Config::Param::CallPickupIndication, 3));
    manager.GetFeatureList().FindByName(L"call-pickup")->state = L"alerting";
    // Without a ring type of the user's the ringer's pattern chooses; the
    // user's ring type n plays the n-th alert (value n - 1).
    const struct {
        // With no user selection, patterns 0 and 1 give 8 and 9, so the pattern counts up from 8.
        // Selections 4 and 1 give 3 and 0.
        int32_t userSelection, pattern, value;
    } rows[] = {{-1, 1, 9}, {-1, 0, 8}, {4, 1, 3}, {1, 0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.userSelection * 10 + row.pattern);
        ASSERT_EQ(0, parameters.Set(Config::Param::CallPickupRingTypeUserSelection, row.userSelection));
        Ringers({{L"", 8, 1, row.pattern}});
        // The ringer list may already have started the alert. Stopping it and dropping the events
        // leaves RefreshTeamButtons as the one cause of the request checked.
        manager.StopAlerting(L"call-pickup");
        Alerts();
        manager.RefreshTeamButtons();
        const auto alerts = Alerts();
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ(Utils::CStringW(L"PlayCallPickupAlerting"), alerts[0]->alertId);
        EXPECT_EQ(row.value, alerts[0]->alertValue);
    }
    // A call starts: the pick-up alert stops.
    calls.busy = true;
    manager.RefreshTeamButtons();
    const auto alerts = Alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(Utils::CStringW(L"StopCallPickupAlerting"), alerts[0]->alertId);
}

TEST_F(FeatureAlertingTest, PlayAnswersTrackTheToneAndStopStaleOnes)
{
    Team(kMember).ringState = 1;
    Ringers({{kMember, 3, 1, 0}});
    ASSERT_EQ(1u, Alerts().size());
    // This id stands for the play that is still unanswered, and the answers below are told apart
    // by it.
    const unsigned first = manager.GetAlertRequestId();
    ASSERT_NE(0u, first);

    Msg::CPlayAlertResponse someoneElses;
    someoneElses.requestId = 0;
    someoneElses.audioAlertId.Set(5);
    manager.OnPlayAlertResponse(someoneElses);
    EXPECT_EQ(first, manager.GetAlertRequestId()) << "an answer with id 0 is ignored";

    Msg::CPlayAlertResponse played;
    played.requestId = first;
    played.reasonAudio.Set(0);
    played.audioAlertId.Set(17);
    manager.OnPlayAlertResponse(played);
    // The matching answer ends the wait: the tone id is kept for the later stop, and request id 0
    // means that nothing is outstanding.
    EXPECT_EQ(17, manager.GetAlertToneId());
    EXPECT_EQ(0u, manager.GetAlertRequestId());

    // A stop and a new play go out before the answer of an older play that
    // started a continuous tone: that tone is stopped.
    manager.StopAlerting(L"team");
    // ringState is still 1, so the update after the stop plays again and leaves a new request
    // waiting.
    manager.UpdateTeamButtonRingState(false);
    auto alerts = Alerts();
    ASSERT_EQ(2u, alerts.size());
    EXPECT_EQ(17, alerts[0]->alertValue) << "the stop carries the tone";
    Msg::CPlayAlertResponse stale;
    // An id that matches no outstanding request. Its tone 23 is not the one the manager tracks, so
    // the stop has to take the number from the answer itself, or the continuous tone would go on
    // playing.
    stale.requestId = first + 100;
    stale.audioAlertId.Set(23);
    manager.OnPlayAlertResponse(stale);
    alerts = Alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(Utils::CStringW(L"StopTBCallPickupAlerting"), alerts[0]->alertId);
    EXPECT_EQ(23, alerts[0]->alertValue);

    // Switching alerting on again changes nothing; off stops the alert.
    manager.EnableAlerting(true);
    EXPECT_TRUE(Alerts().empty());
    manager.EnableAlerting(false);
    alerts = Alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(Utils::CStringW(L"StopTBCallPickupAlerting"), alerts[0]->alertId);
}

} // namespace
