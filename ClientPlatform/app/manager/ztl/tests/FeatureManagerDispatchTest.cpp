// The feature manager's set-up and message dispatch: timers, the
// feature-set report, the feature-list request, the deferred CC-info
// notifications, ringer lists and locally registered features.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "testing/LogCapture.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalNotificationEvents.h"

namespace {

using Control::CFeatureManager;

class FeatureDispatchTest : public FeatureManagerFixture {
protected:
    int32_t Appearances() const
    {
        return Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::MaxSessionAppearances, -1);
    }
    CParameterScope parameters;
};

TEST_F(FeatureDispatchTest, InitializeArmsNothingAndSetsTheTimers)
{
    EXPECT_EQ(CFeatureManager::TIMER_RESUBSCRIPTION, manager.GetResubscriptionTimer().GetTimerId());
    EXPECT_EQ(CFeatureManager::TIMER_FEATURE_CHECK, manager.GetFeatureCheckTimer().GetTimerId());
    EXPECT_EQ(10000u, manager.GetFeatureCheckTimer().GetTimeout());
    EXPECT_EQ(30000u, manager.GetInvocationResponseTimer().GetTimeout());
    EXPECT_FALSE(manager.GetFeatureCheckTimer().IsActive());
    EXPECT_TRUE(manager.IsDeferringNotifications());

    Control::CFeatureManager missing(kOwner, &registry);
    EXPECT_FALSE(missing.Initialize(nullptr, &sessions, &signal, nullptr, timers.ListenerId()));
    EXPECT_FALSE(missing.Initialize(&presence, nullptr, &signal, nullptr, timers.ListenerId()));
}

TEST_F(FeatureDispatchTest, FeatureSetReportWritesBackTheAppearanceCount)
{
    const struct {
        int32_t configured;
        int32_t kept;
    } rows[] = {{10, 10}, {1, 1}, {4, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.configured);
        ASSERT_EQ(0, parameters.Set(Config::Param::MaxSessionAppearances, row.configured));
        Msg::CFeatureSetDiscovered report;
        report.signalingManagerId = kOwner;
        manager.OnMessageReceived(report);
        EXPECT_EQ(row.configured, manager.GetMaxSessionAppearances());
        EXPECT_EQ(row.kept, Appearances());
        const auto sent = Posted<Msg::CCapabilitiesUpdatedEvent>();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(static_cast<unsigned>(row.kept), sent[0]->lineAppearance.GetCount());
    }
    Msg::CFeatureSetDiscovered discovered;
    discovered.signalingManagerId = kOwner;
    discovered.qeltoEnvironment = true;
    manager.OnMessageReceived(discovered);
    EXPECT_TRUE(manager.GetFeatureCheckTimer().IsActive());
    EXPECT_TRUE(Posted<Msg::CCapabilitiesUpdatedEvent>().empty());
}

TEST_F(FeatureDispatchTest, AnotherManagersFeatureSetReportChangesNothing)
{
    ASSERT_EQ(0, parameters.Set(Config::Param::MaxSessionAppearances, 7));
    for (bool discovered : {false, true}) {
        Msg::CFeatureSetDiscovered report;
        report.signalingManagerId = kOwner + 1;
        report.qeltoEnvironment = discovered;
        manager.OnMessageReceived(report);
    }
    EXPECT_EQ(-1, manager.GetMaxSessionAppearances());
    EXPECT_FALSE(manager.GetFeatureCheckTimer().IsActive());
    EXPECT_TRUE(Posted<Msg::CCapabilitiesUpdatedEvent>().empty());
}

TEST_F(FeatureDispatchTest, FeatureListRequestIsAnsweredUnlessLoginModeIsTwo)
{
    Control::CBaseFeature login = Feature(L"agent-login");
    Attribute(login, L"qelto-zq-agent-password", L"5555");
    manager.AddFeature(login, CFeatureManager::MODE_NONE);
    Msg::CGetFeatureListRequest request;
    request.senderId = timers.ListenerId();
    request.requestId = 9;
    manager.OnMessageReceived(request);
    auto answers = Posted<Msg::CGetFeatureListResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(9u, answers[0]->requestId);
    EXPECT_EQ(0u, answers[0]->statusCode);
    EXPECT_EQ(Utils::CStringW(L"full"), answers[0]->list.Get().state);
    ASSERT_EQ(1u, answers[0]->list.Get().feature.GetCount());
    EXPECT_TRUE(answers[0]->list.Get().feature.GetAt(0)->attributeList.GetAt(0)->value.Get().IsEmpty())
        << "the agent password leaves in no response";

    ASSERT_EQ(0, parameters.Set(Config::Param::LoginMode, 2));
    manager.OnMessageReceived(request);
    EXPECT_TRUE(Posted<Msg::CGetFeatureListResponse>().empty());
}

TEST_F(FeatureDispatchTest, CCInfoNotificationsWaitForTheEndpointConfiguration)
{
    LogCapture log;
    Msg::CSignalCCInfoEventNotificationEvent notification;
    manager.OnAgentStatusNotification(notification);
    Msg::CGetAllEndpointConfigurationStatusEvent complete;
    complete.isComplete = true;
    manager.OnMessageReceived(complete);
    EXPECT_TRUE(log.Contains("processing deferred CCInfo NOTIFY"));
    EXPECT_FALSE(manager.IsDeferringNotifications());
    manager.OnMessageReceived(complete);
    EXPECT_TRUE(log.Contains("m_pDeferredNotifyArray already NULL."));
    Msg::CGetAllEndpointConfigurationStatusEvent incomplete;
    manager.OnMessageReceived(incomplete);
    EXPECT_TRUE(manager.IsDeferringNotifications());
}

TEST_F(FeatureDispatchTest, RingerListsAndLocalFeatures)
{
    Msg::CRingerOnOffListUpdatedEvent ringers;
    ringers.ringerOnOffList.Add(CRingerOnOffData());
    manager.OnMessageReceived(ringers);
    EXPECT_NE(nullptr, manager.GetRingerList());
    Msg::CRingerOnOffListUpdatedEvent empty;
    manager.OnMessageReceived(empty);
    EXPECT_EQ(nullptr, manager.GetRingerList());

    Msg::CRegisterFeatureRequest registration;
    registration.feature.fnu = L"qelto-zq-fnu=screen-pop";
    registration.feature.label = L"Pop";
    registration.local = true;
    registration.senderId = 77;
    manager.SetRegistrationState(Control::CSubscriptionMgr::eRS_REGISTERED_ACTIVE);
    manager.OnMessageReceived(registration);
    const Control::CBaseFeature* local = manager.GetFeatureList().FindByName(L"screen-pop");
    ASSERT_NE(nullptr, local);
    EXPECT_TRUE(local->IsLocallyRegistered());
    EXPECT_EQ(Utils::CStringW(L"Pop"), local->label);
    EXPECT_EQ(1u, Posted<Msg::CFeatureListEvent>().size());
    registration.local = false;
    registration.feature.fnu = L"other";
    manager.OnMessageReceived(registration);
    EXPECT_EQ(nullptr, manager.GetFeatureList().FindByName(L"other"));

    // A cancel without a pending invocation cancels nothing.
    Msg::CCancelFeatureInvocationRequest cancel;
    cancel.feature.fnu = L"screen-pop";
    manager.OnMessageReceived(cancel);
    EXPECT_TRUE(signal.endedLines.empty());
}

} // namespace
