// Feature-status NOTIFY bodies: whose features a body may change, which
// feature-list events it produces, the forwarding values, group pick-up and
// the team buttons' calls.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "testing/LogCapture.h"
#include "message/MediaSessionMessages.h"
#include "message/PresenceMessages.h"

namespace {

using Utils::CStringW;

// A body of the entity with the given <feature> elements.
CStringW Body(const wchar_t* entity, const CStringW& features)
{
    return CStringW(L"<feature-status entity=\"sip:") + entity + L"@pbx.test\" version=\"1\" state=\"full\">" +
           features + L"</feature-status>";
}
CStringW Entry(const wchar_t* name, const wchar_t* status, const CStringW& inner = CStringW())
{
    return CStringW(L"<feature name=\"") + name + L"\" status=\"" + status + L"\">" + inner + L"</feature>";
}
CStringW Param(const wchar_t* name, const wchar_t* value)
{
    return CStringW(L"<param pname=\"") + name + L"\" pval=\"" + value + L"\"/>";
}
CStringW CallInfo(const wchar_t* callId, const wchar_t* alert, const wchar_t* callingNumber = L"4001")
{
    return L"<Call-Info>" + Param(L"call_id", callId) + Param(L"alert", alert) + Param(L"calling_name", L"Kim") +
           Param(L"calling_num", callingNumber) + Param(L"called_name", L"Sales") + L"</Call-Info>";
}

class FeatureStatusBodyTest : public FeatureManagerFixture {
protected:
    void SetUp() override
    {
        FeatureManagerFixture::SetUp();
        ListenAsStation();
        ASSERT_EQ(0, parameters.Set(Config::Param::SipUserAccount, L"sip:2001@pbx.test"));
        ASSERT_EQ(0, parameters.Set(Config::Param::ShortFormUserId, L""));
        ASSERT_EQ(0, parameters.Set(Config::Param::CallPickupIndication, 3));
    }
    Control::CBaseFeature& List(const wchar_t* fnu, const wchar_t* address = L"", const wchar_t* state = L"off")
    {
        Control::CBaseFeature feature = Feature(fnu, address);
        feature.state = state;
        return *manager.GetFeatureList().Add(feature);
    }
    // The kinds of the feature-list events sent, with their first feature.
    std::vector<std::wstring> ListEvents()
    {
        std::vector<std::wstring> kinds;
        for (const auto& event : Posted<Msg::CFeatureListEvent>()) {
            std::wstring kind = event->list.state.GetString();
            if (kind == L"partial" && event->list.feature.GetCount() > 0)
                kind += L" " + std::wstring(event->list.feature.GetAt(0)->fnu.GetString());
            kinds.push_back(kind);
        }
        return kinds;
    }

    CParameterScope parameters;
};

TEST_F(FeatureStatusBodyTest, ReportAboutAnotherStationKeepsOnlyWatchingFeatures)
{
    Control::CBaseFeature& team = List(L"team", L"3001");
    ASSERT_TRUE(manager.ProcessFeatureStatusBody(
        Body(L"3001", Entry(L"call-park", L"on") + Entry(L"team", L"on", Param(L"idle", L"no")))));
    EXPECT_EQ(nullptr, manager.GetFeatureList().FindByName(L"call-park"));
    EXPECT_EQ(CStringW(L"on"), team.state);
    EXPECT_EQ(1, team.idleState);
    EXPECT_EQ((std::vector<std::wstring>{L"partial team"}), ListEvents());
}

TEST_F(FeatureStatusBodyTest, ChangesAreAnnouncedPartiallyUpToTwoThenInFull)
{
    const struct {
        const char* name;
        CStringW features;
        std::vector<std::wstring> events;
    } rows[] = {
        {"repeated busy state", Entry(L"busy-indicator", L"off"), {}},
        {"new busy state", Entry(L"busy-indicator", L"on"), {L"partial busy-indicator"}},
        {"two changes", Entry(L"sac", L"on") + Entry(L"mct", L"on"), {L"partial sac", L"partial mct"}},
        {"three changes", Entry(L"sac", L"off") + Entry(L"mct", L"off") + Entry(L"call-park", L"on"), {L"full"}},
        {"agent association", Entry(L"sac", L"on") + Entry(L"associated-oqt-agent", L"off"), {L"full"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        manager.GetFeatureList().DeleteAll();
        Control::CBaseFeature& busy = List(L"busy-indicator");
        busy.SetAttribute(L"qelto-zq-destination", L"3001");
        List(L"sac");
        List(L"mct");
        List(L"call-park");
        List(L"associated-oqt-agent");
        const wchar_t* entity = std::string(row.name).find("busy") != std::string::npos ? L"3001" : L"2001";
        ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(entity, row.features)));
        EXPECT_EQ(row.events, ListEvents());
    }
}

TEST_F(FeatureStatusBodyTest, ForwardingDestinationsAreFormattedButEnhancedForwardingKeptAsSent)
{
    Control::CBaseFeature& forwarding = List(L"call-forwarding-all");
    Control::CBaseFeature& enhanced = List(L"enhanced-call-forwarding");
    enhanced.SetAttribute(L"qelto-zq-cfall-external-dest", L"");
    ASSERT_TRUE(manager.ProcessFeatureStatusBody(
        Body(L"2001",
             Entry(L"call-forwarding-all", L"on", Param(L"qelto-zq-destination", L"3002@pbx.test")) +
                 Entry(L"enhanced-call-forwarding", L"on", Param(L"qelto-zq-cfall-external-dest", L"3002@pbx.test")))));
    EXPECT_EQ(CStringW(L"3002"), forwarding.GetAttributeValue(L"qelto-zq-destination"));
    EXPECT_EQ(CStringW(L"3002@pbx.test"), enhanced.GetAttributeValue(L"qelto-zq-cfall-external-dest"));
    EXPECT_EQ(CStringW(L"on"), enhanced.state);
}

TEST_F(FeatureStatusBodyTest, GroupPickupAlertsForOtherStationsOnly)
{
    Control::CBaseFeature& pickup = List(L"call-pickup");
    const CStringW alerting =
        Entry(L"group-call-pickup", L"alerting", Param(L"enhanced", L"display") + CallInfo(L"c1", L"yes"));
    ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"2001", alerting)));
    EXPECT_TRUE(Posted<Msg::CFeatureStatusEvent>().empty());
    EXPECT_EQ(CStringW(L"off"), pickup.state);
    EXPECT_TRUE(ListEvents().empty());

    ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"3001", alerting)));
    auto statuses = Posted<Msg::CFeatureStatusEvent>();
    ASSERT_EQ(1u, statuses.size());
    EXPECT_EQ(CStringW(L"call-pickup"), statuses[0]->fnu);
    EXPECT_EQ(2, statuses[0]->status);
    EXPECT_EQ(CStringW(L"Kim 4001 > Sales"), statuses[0]->displayInfo);
    EXPECT_EQ(CStringW(L"3001"), pickup.address);
    EXPECT_EQ(CStringW(L"alerting"), pickup.state);

    ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"3001", Entry(L"group-call-pickup", L"off"))));
    statuses = Posted<Msg::CFeatureStatusEvent>();
    ASSERT_EQ(1u, statuses.size());
    EXPECT_EQ(0, statuses[0]->status);
}

TEST_F(FeatureStatusBodyTest, GroupPickupRingsAsItsReportAndTheIndicationSay)
{
    Control::CBaseFeature& pickup = List(L"call-pickup");
    manager.EnableAlerting(true);
    const struct {
        const char* what;
        const wchar_t* enhanced; // none when empty
        int32_t indication;
        const wchar_t* settingUp; // the call the station is placing
        size_t played;
        bool taken; // the report changed the button
    } rows[] = {
        {"plain report, ring and display", L"", 3, L"", 1, true},
        {"ringer off, ring only", L"off", 1, L"", 1, true},
        {"display only", L"off", 2, L"", 0, true},
        {"shown, not rung", L"on", 3, L"", 0, true},
        {"ringer whose ring mode is on", L"ringer", 3, L"", 0, true},
        {"the call the station places", L"off", 3, L"sip:3001@pbx.test", 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(0, parameters.Set(Config::Param::CallPickupIndication, row.indication));
        calls.settingUpRemote = row.settingUp;
        const CStringW enhanced = row.enhanced[0] ? Param(L"enhanced", row.enhanced) : CStringW();
        ASSERT_TRUE(manager.ProcessFeatureStatusBody(
            Body(L"3001", Entry(L"group-call-pickup", L"alerting", enhanced + CallInfo(L"c1", L"yes")))));
        const auto alerts = Posted<Msg::CPlayAlertRequest>();
        ASSERT_EQ(row.played, alerts.size());
        if (row.played > 0) {
            EXPECT_EQ(CStringW(L"PlayCallPickupAlerting"), alerts[0]->alertId);
        }
        EXPECT_EQ(CStringW(row.taken ? L"alerting" : L"off"), pickup.state);

        // The ringing ends: the alert stops and the button goes idle.
        ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"3001", Entry(L"group-call-pickup", L"off"))));
        const auto stops = Posted<Msg::CPlayAlertRequest>();
        ASSERT_EQ(1u, stops.size());
        EXPECT_EQ(CStringW(L"StopCallPickupAlerting"), stops[0]->alertId);
        EXPECT_TRUE(manager.GetAlertingFeature().IsEmpty());
        EXPECT_EQ(CStringW(L"off"), pickup.state);
        Posted<Msg::CFeatureStatusEvent>();
        ListEvents();
    }
}

TEST_F(FeatureStatusBodyTest, FeaturesKeptPerCallFollowTheirCall)
{
    Control::CBaseFeature& exclusion = List(L"exclusion");
    exclusion.trackFeaturePerSession = true;
    calls.hasSession = true;
    calls.callProperties[L"c7"];
    const struct {
        const char* what;
        const wchar_t* callId; // no call information when empty
        const wchar_t* state;
        bool stillOnACall; // a session carries the feature
        bool taken;
    } rows[] = {
        {"no call named: the active call", L"", L"on", false, true},
        {"a call here", L"c7", L"on", false, true},
        {"a call elsewhere", L"c8", L"off", false, false},
        {"off for no call while a call has it", L"no_call", L"off", true, false},
        {"off for no call", L"no_call", L"off", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        calls.propertiesOnSessions.clear();
        if (row.stillOnACall)
            calls.propertiesOnSessions.push_back(L"exclusion");
        const CStringW before = exclusion.state;
        const CStringW info = row.callId[0] ? CallInfo(row.callId, L"no") : CStringW();
        ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"2001", Entry(L"exclusion", row.state, info))));
        EXPECT_EQ(row.taken ? CStringW(row.state) : before, exclusion.state);
        EXPECT_EQ(row.taken ? 1u : 0u, ListEvents().size());
    }
    EXPECT_EQ(1u, calls.activeProperties.count(L"exclusion"));
    EXPECT_EQ(CStringW(L"on"), calls.callProperties[L"c7"][L"exclusion"]);
}

TEST_F(FeatureStatusBodyTest, ParkAndTraceReportsMarkTheActiveCall)
{
    Control::CBaseFeature& park = List(L"call-park");
    List(L"mct");
    calls.hasSession = true;
    ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"2001", Entry(L"call-park", L"on"))));
    EXPECT_EQ(0u, calls.activeProperties.count(L"call-park")) << "a park the station did not ask for";
    park.m_bInvoked = true;
    ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"2001", Entry(L"call-park", L"on"))));
    EXPECT_EQ(1u, calls.activeProperties.count(L"call-park"));
    ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"2001", Entry(L"mct", L"on"))));
    EXPECT_EQ(1u, calls.activeProperties.count(L"mct"));
    ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"2001", Entry(L"mct", L"off"))));
    EXPECT_EQ(0u, calls.activeProperties.count(L"mct"));
}

TEST_F(FeatureStatusBodyTest, TeamCallsFollowTheAlertFlag)
{
    Control::CBaseFeature& team = List(L"team", L"3001");
    manager.EnableAlerting(true);
    const auto report = [&](const CStringW& calls) {
        ASSERT_TRUE(
            manager.ProcessFeatureStatusBody(Body(L"3001", Entry(L"team", L"on", Param(L"ringCount", L"2") + calls))));
    };
    report(CallInfo(L"c1", L"no"));
    EXPECT_EQ(0u, team.callInfoList.GetCount());
    report(CallInfo(L"c1", L"yes") + CallInfo(L"c2", L"yes"));
    EXPECT_EQ(2u, team.callInfoList.GetCount());
    EXPECT_EQ(2, team.ringState);
    const auto rings = Posted<Msg::CPlayAlertRequest>();
    ASSERT_EQ(1u, rings.size()) << "the member's ringing calls ring here";
    EXPECT_EQ(CStringW(L"PlayTBCallPickupAlerting"), rings[0]->alertId);
    // A call the station itself places is never shown as alerting.
    report(CallInfo(L"c3", L"yes", L"2001") + CallInfo(L"c1", L"no"));
    ASSERT_EQ(1u, team.callInfoList.GetCount());
    EXPECT_EQ(CStringW(L"c2"), team.callInfoList.GetAt(0)->call_id);
    EXPECT_EQ(1, team.ringState);
}

TEST_F(FeatureStatusBodyTest, UnreadableBodyChangesNothingAndIsLogged)
{
    Control::CBaseFeature& sac = List(L"sac");
    LogCapture log;
    EXPECT_FALSE(manager.ProcessFeatureStatusBody(L"<feature-status entity=\"sip:2001@pbx.test\"><feature name="));
    EXPECT_TRUE(log.Contains("Unable to parse the feature status notification"));
    EXPECT_FALSE(manager.ProcessFeatureStatusBody(L""));
    EXPECT_TRUE(log.Contains("active subscription state and empty body reported"));
    EXPECT_EQ(CStringW(L"off"), sac.state);
    EXPECT_EQ(1u, manager.GetFeatureList().GetCount());
    EXPECT_TRUE(ListEvents().empty());
}

TEST_F(FeatureStatusBodyTest, OwnSendAllCallsBecomesThePhonePresence)
{
    const struct {
        int32_t environment;
        int32_t locked;
        const wchar_t* state;
        int32_t presence; // -1: none sent
    } rows[] = {{0, 0, L"on", 6}, {1, 0, L"off", 0}, {1, 1, L"on", 2}, {2, 0, L"on", -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.environment << " " << row.locked);
        ASSERT_EQ(0, parameters.Set(Config::Param::PrimaryProxyEnvironment, row.environment));
        ASSERT_EQ(0, parameters.Set(Config::Param::PhoneLockState, row.locked));
        ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"2001", Entry(L"sac", row.state))));
        const auto requests = Posted<Msg::CSetLocalUserPresenceRequest>();
        if (row.presence < 0) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(1u, requests.size());
        ASSERT_EQ(1u, requests[0]->presence.channelData.GetCount());
        EXPECT_EQ(row.presence, requests[0]->presence.channelData.GetAt(0)->state);
        EXPECT_EQ(5, requests[0]->presence.channelData.GetAt(0)->channel);
    }
    // Another station's send-all-calls says nothing of this one's presence.
    ASSERT_EQ(0, parameters.Set(Config::Param::PrimaryProxyEnvironment, 1));
    ASSERT_TRUE(manager.ProcessFeatureStatusBody(Body(L"3001", Entry(L"sac", L"on"))));
    EXPECT_TRUE(Posted<Msg::CSetLocalUserPresenceRequest>().empty());
}

} // namespace
