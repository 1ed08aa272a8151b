// The feature manager's list: AddFeature's duplicate rules, the registry's
// texts, the state taken from the feature-status list, and the state query.
#include "manager/ztl/tests/FeatureTestKit.h"

namespace {

using Control::CBaseFeature;
using Control::CFeatureManager;

class FeatureListTest : public FeatureManagerFixture {
protected:
    bool Add(CBaseFeature feature, int32_t mode = CFeatureManager::MODE_NONE)
    {
        return manager.AddFeature(feature, mode);
    }
    unsigned Count(const wchar_t* name)
    {
        unsigned count = 0;
        for (unsigned i = 0; i < manager.GetFeatureList().GetCount(); ++i)
            count += manager.GetFeatureList().GetAt(static_cast<int>(i))->fnu == name ? 1 : 0;
        return count;
    }
    static CBaseFeature WithAttribute(CBaseFeature feature, const wchar_t* name, const wchar_t* value)
    {
        Attribute(feature, name, value);
        return feature;
    }
    static CBaseFeature Pub(const wchar_t* type, int32_t location)
    {
        CBaseFeature feature = Feature(L"pub");
        feature.pubType.Set(type);
        feature.location.Set(location);
        return feature;
    }
    CParameterScope parameters;
};

TEST_F(FeatureListTest, DuplicatesFollowTheRuleOfTheirName)
{
    ASSERT_EQ(0, parameters.Set(Config::Param::ShortFormUserId, Utils::CStringW(L"sip:2001@pbx.test")));
    struct SRow {
        const char* what;
        CBaseFeature feature;
        int32_t mode;
        bool added;
    };
    const SRow rows[] = {
        {"forwarding with an empty address", Feature(L"call-forwarding-all"), -1, true},
        {"forwarding keyed by the own user: the empty key", Feature(L"call-forwarding-all", L"2001"), -1, false},
        {"forwarding of another address", Feature(L"call-forwarding-all", L"3001"), -1, true},
        {"busy indicator", WithAttribute(Feature(L"busy-indicator"), L"qelto-zq-destination", L"3001"), -1, true},
        {"busy indicator, other destination",
         WithAttribute(Feature(L"busy-indicator"), L"qelto-zq-destination", L"3002"), -1, true},
        {"busy indicator, same destination",
         WithAttribute(Feature(L"busy-indicator"), L"qelto-zq-destination", L"3002"), -1, false},
        {"sac", Feature(L"sac", L"a"), -1, true},
        {"sac, other address: appended", Feature(L"sac", L"b"), -1, true},
        {"pub at 5", Pub(L"aux-work", 5), CFeatureManager::MODE_PUBLICATION, true},
        {"pub at 5 of another type", Pub(L"auto-in", 5), CFeatureManager::MODE_PUBLICATION, false},
        {"pub at 6", Pub(L"auto-in", 6), CFeatureManager::MODE_PUBLICATION, true},
        {"dial intercom of a group", WithAttribute(Feature(L"dial-intercom"), L"qelto-zq-group", L"7"), -1, true},
        {"dial intercom, same group", WithAttribute(Feature(L"dial-intercom"), L"qelto-zq-group", L"7"), -1, false},
        {"call park", Feature(L"call-park"), -1, true},
        {"call park again", Feature(L"call-park"), -1, false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.added, Add(row.feature, row.mode));
    }
    EXPECT_EQ(2u, Count(L"call-forwarding-all"));
    EXPECT_EQ(2u, Count(L"busy-indicator"));
    EXPECT_EQ(2u, Count(L"sac"));
    EXPECT_EQ(2u, Count(L"pub"));
}

TEST_F(FeatureListTest, TakesTheRegistryTextsAndTheReportedState)
{
    CBaseFeature status = Feature(L"team", L"3005");
    status.state = L"alerting";
    Attribute(status, L"ringCount", L"2");
    Attribute(status, L"idle", L"no");
    CFeatureCallInfo call;
    call.call_id = L"c-1";
    status.callInfoList.Add(call);
    status.m_bScreenShown = true;
    manager.GetPublicationList().Add(status);

    ASSERT_TRUE(Add(Feature(L"team", L"3005")));
    const CBaseFeature* team = manager.GetFeatureList().FindByName(L"team");
    ASSERT_NE(nullptr, team);
    EXPECT_EQ(Utils::CStringW(L"alerting"), team->state);
    EXPECT_EQ(2, team->ringCount);
    EXPECT_EQ(1, team->idleState);
    ASSERT_EQ(1u, team->callInfoList.GetCount());
    EXPECT_EQ(Utils::CStringW(L"c-1"), team->callInfoList.GetAt(0)->call_id);
    EXPECT_TRUE(team->m_bScreenShown);
    EXPECT_EQ(Utils::CStringW(L"show-screen"), team->type); // from the registry
    EXPECT_TRUE(team->createsSession);

    ASSERT_TRUE(Add(Feature(L"team", L"3006")));
    EXPECT_EQ(Utils::CStringW(L"off"), manager.GetFeatureList().FindByNameAndAddress(L"team", L"3006")->state);
    EXPECT_EQ(Utils::CStringW(L"alerting"), manager.GetFeatureState(L"team"));
    EXPECT_EQ(Utils::CStringW(L"off"), manager.GetFeatureState(L"call-park"));

    CBaseFeature forwarding = Feature(L"call-forwarding-all");
    forwarding.state = L"on";
    Attribute(forwarding, L"qelto-zq-destination", L"4000");
    manager.GetPublicationList().Add(forwarding);
    ASSERT_TRUE(Add(Feature(L"call-forwarding-all")));
    const CBaseFeature* added = manager.GetFeatureList().FindByName(L"call-forwarding-all");
    EXPECT_EQ(Utils::CStringW(L"on"), added->state);
    EXPECT_EQ(Utils::CStringW(L"4000"), added->GetAttributeValue(L"qelto-zq-destination"));
}

TEST_F(FeatureListTest, APublicationTakesTheStateOfItsReasonCode)
{
    CBaseFeature reported = Pub(L"aux-work", -1);
    reported.m_Publish.requestedAux.reasonCode = L"4";
    reported.state = L"on";
    manager.AddOrUpdateStatus(reported);
    manager.AddOrUpdateStatus(reported); // the same key: updated, not appended
    EXPECT_EQ(1u, manager.GetPublicationList().GetCount());

    CBaseFeature button = Pub(L"aux-work", 7);
    button.PUBPayload = L"<PUBPayload><clientPublish><requestedAux><reasonCode>4</reasonCode></requestedAux>"
                        L"</clientPublish></PUBPayload>";
    ASSERT_TRUE(Add(button, CFeatureManager::MODE_PUBLICATION));
    const CBaseFeature* aux = manager.GetFeatureList().FindByLocation(7);
    ASSERT_NE(nullptr, aux);
    EXPECT_EQ(Utils::CStringW(L"on"), aux->state);
    EXPECT_EQ(Utils::CStringW(L"4"), aux->GetAttributeValue(L"qelto-zq-reason-code"));
}

TEST_F(FeatureListTest, AStatusUpdateAnnouncesTheChangedFeature)
{
    ASSERT_TRUE(Add(Feature(L"exclusion")));
    Posted<Msg::CFeatureListEvent>();
    manager.FeatureStatusUpdate(L"exclusion", L"on");
    manager.FeatureStatusUpdate(L"not-listed", L"on");
    const auto events = Posted<Msg::CFeatureListEvent>();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(Utils::CStringW(L"partial"), events[0]->list.state);
    ASSERT_EQ(1u, events[0]->list.feature.GetCount());
    EXPECT_EQ(Utils::CStringW(L"on"), events[0]->list.feature.GetAt(0)->state);
}

} // namespace
