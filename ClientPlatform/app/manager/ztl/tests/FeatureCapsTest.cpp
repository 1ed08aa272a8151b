// The feature list built from a capabilities update (buttons or home
// capabilities), the line appearances of the buttons and the personalised
// labels.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "testing/LogCapture.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/PagePersonalMessages.h"

namespace {

using Control::CBaseFeature;
using Control::CFeatureManager;

// The button types as the capabilities update numbers them. Type 2, used by the message-waiting
// test, has no constant here.
constexpr int32_t kCallAppearance = 0;
constexpr int32_t kBridgedAppearance = 1;
constexpr int32_t kFnuButton = 3;
constexpr int32_t kAutodialButton = 4;
constexpr int32_t kPubButton = 5;

// Feeds the manager with capabilities updates and reads the result in two places: the feature list
// inside the manager, and the events it posts for the application.
class FeatureCapsTest : public FeatureManagerFixture {
protected:
    void SetUp() override
    {
        FeatureManagerFixture::SetUp();
        // Without a usable domain, addresses stay incomplete and the owner of a bridged appearance
        // would lack its host part.
        ASSERT_EQ(0, parameters.Set(Config::Param::SipDomain, Utils::CStringW(L"pbx.test")));
        manager.SetRegistrationState(Control::CSubscriptionMgr::eRS_REGISTERED_ACTIVE);
    }
    // An appearance has a line number and no feature name. The default location -1 stands for a
    // button without a place of its own.
    static CFeatureButton Appearance(int32_t type, int32_t line, const wchar_t* address = L"", int32_t location = -1)
    {
        CFeatureButton button = Button(type, L"", location);
        button.lineID.Set(line);
        button.address = address;
        return button;
    }
    // With labels set, the update is one that renames existing features. Otherwise labelsUpdated
    // is left unset, not set to false, and the update builds the list.
    void Capabilities(const std::vector<CFeatureButton>& buttons, bool labels = false)
    {
        Msg::CCapabilitiesUpdatedEvent event;
        for (const CFeatureButton& button : buttons)
            event.ztlFeatureButtons.Add(button);
        if (labels)
            event.labelsUpdated.Set(true);
        manager.OnMessageReceived(event);
    }
    // The same event filled with named features in place of buttons. These have no location, so
    // the name is all the manager can match them by.
    void HomeCapabilities(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& features, bool labels)
    {
        Msg::CCapabilitiesUpdatedEvent event;
        for (const auto& entry : features) {
            CFNUFeature feature;
            feature.FNUType = entry.first;
            feature.label = entry.second;
            feature.isDefaultLabel = false;
            event.ztlFNUFeatures.Add(feature);
        }
        if (labels)
            event.labelsUpdated.Set(true);
        manager.OnMessageReceived(event);
    }
    // Takes the button by value, so a temporary can be wrapped in place and the caller's own
    // button stays as it was.
    static CFeatureButton Labelled(CFeatureButton button, const wchar_t* label)
    {
        button.label = label;
        button.isDefaultLabel = false;
        return button;
    }
    Utils::CStringW LabelOf(const wchar_t* name) const
    {
        const CBaseFeature* feature = const_cast<FeatureCapsTest*>(this)->manager.GetFeatureList().FindByName(name);
        return feature ? feature->label : Utils::CStringW(L"<none>");
    }
    CParameterScope parameters;
};

// The update that comes in is answered by one of the same type that carries the line appearances.
// Without any appearance button three are made up, and a smaller number of appearances gives a
// smaller port range: three need 22, one needs 14.
TEST_F(FeatureCapsTest, AppearanceButtonsBecomeLineAppearances)
{
    struct SRow {
        const char* what;
        std::vector<CFeatureButton> buttons;
        unsigned appearances;
        int32_t callAppearances;
        bool bridged;
        int32_t minPortRange;
    };
    const SRow rows[] = {
        {"no appearance button: three defaults", {Button(kFnuButton, L"call-park", 3)}, 3, 0, false, 22},
        {"two call and one bridged appearance",
         {Appearance(kCallAppearance, 1), Appearance(kCallAppearance, 2), Appearance(kBridgedAppearance, 3, L"3001")},
         3,
         2,
         true,
         22},
        {"one call appearance", {Appearance(kCallAppearance, 1)}, 1, 1, false, 14},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        Capabilities(row.buttons);
        const auto sent = Posted<Msg::CCapabilitiesUpdatedEvent>();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(row.appearances, sent[0]->lineAppearance.GetCount());
        // Two different counts: the manager's counts call appearance buttons only, the
        // configuration parameter counts all appearances. In the second row that is 2 against 3,
        // and with the made-up defaults it is 0 against 3.
        EXPECT_EQ(row.callAppearances, manager.GetMaxSessionAppearances());
        EXPECT_EQ(row.bridged, sent[0]->BridgeApprAvailable);
        EXPECT_EQ(row.minPortRange, sent[0]->minPortRange.Get());
        EXPECT_EQ(static_cast<int32_t>(row.appearances),
                  Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::MaxSessionAppearances, -1));
    }
    Capabilities({Appearance(kBridgedAppearance, 4, L"3001")});
    const auto bridged = Posted<Msg::CCapabilitiesUpdatedEvent>();
    ASSERT_EQ(1u, bridged.size());
    // The address of the button was plain 3001; the owner is sent with the configured domain
    // added.
    EXPECT_EQ(Utils::CStringW(L"3001@pbx.test"), bridged[0]->lineAppearance.GetAt(0)->owner.Get());
}

TEST_F(FeatureCapsTest, CompleteAddressAddsTheConfiguredDomain)
{
    const struct {
        const wchar_t* domain;
        const wchar_t* address;
        const wchar_t* completed;
    } rows[] = {
        {L"pbx.test", L"3001", L"3001@pbx.test"},
        {L"pbx.test", L"sip:3001", L"3001@pbx.test"},
        {L"pbx.test", L"3001@other", L"3001@other"},
        {L"0.0.0.0", L"3001", L"3001"},
        {L"", L"3001", L"3001"},
        {L"pbx.test", L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "domain " << row.domain << " address " << row.address);
        ASSERT_EQ(0, parameters.Set(Config::Param::SipDomain, Utils::CStringW(row.domain)));
        EXPECT_EQ(Utils::CStringW(row.completed), manager.CompleteAddress(row.address));
    }
}

TEST_F(FeatureCapsTest, ButtonsBuildTheFeatureListAndAnnounceIt)
{
    CFeatureButton aux = Button(kPubButton, L"", 6);
    aux.PUBType = L"aux-work";
    CFeatureButton autodial = Button(kAutodialButton, L"", 8);
    autodial.address = L"5000";
    // One button of each kind. The feature name may come bare or behind "qelto-zq-fnu=", and an
    // unknown name is skipped without stopping the buttons after it.
    Capabilities({Appearance(kCallAppearance, 1), Labelled(Button(kFnuButton, L"qelto-zq-fnu=call-park", 3), L"Park"),
                  Button(kFnuButton, L"no-such-feature", 4), aux, autodial,
                  Button(kFnuButton, L"agent-login", 9, {L"qelto-zq-agent-id=4711"})});
    Control::CBaseFeatureList& list = manager.GetFeatureList();
    ASSERT_NE(nullptr, list.FindByName(L"call-park"));
    EXPECT_EQ(Utils::CStringW(L"Park"), LabelOf(L"call-park"));
    EXPECT_EQ(nullptr, list.FindByName(L"no-such-feature"));
    // Looked up by its location, as this button has a publication type and no feature name.
    const CBaseFeature* pub = list.FindByLocation(6);
    ASSERT_NE(nullptr, pub);
    EXPECT_EQ(Utils::CStringW(L"complex"), pub->type);
    // The attribute is listed before it has a value, so its presence and its emptiness are checked
    // one after the other.
    ASSERT_NE(nullptr, pub->FindAttribute(L"qelto-zq-reason-code"));
    EXPECT_TRUE(pub->GetAttributeValue(L"qelto-zq-reason-code").IsEmpty());
    EXPECT_EQ(Utils::CStringW(L"5000"), list.FindByName(L"autodial")->address);
    EXPECT_EQ(Utils::CStringW(L"4711"), list.FindByName(L"agent-login")->GetAttributeValue(L"qelto-zq-agent-id"));
    ASSERT_NE(nullptr, list.FindByName(L"agent-logout")) << "made beside the agent login";
    auto events = Posted<Msg::CFeatureListEvent>();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(Utils::CStringW(L"full"), events[0]->list.state);
    // A full event must carry the whole list, the made logout feature included.
    EXPECT_EQ(list.GetCount(), events[0]->list.feature.GetCount());

    // Appearance buttons alone: every button feature goes, and the list is
    // announced again.
    Capabilities({Appearance(kCallAppearance, 1)});
    EXPECT_EQ(nullptr, list.FindByName(L"call-park"));
    // The update removes features that came from buttons. The logout feature was made by the
    // manager, so it survives even though the login button it was made for is gone.
    EXPECT_NE(nullptr, list.FindByName(L"agent-logout")) << "the made feature is no button's";
    EXPECT_EQ(1u, Posted<Msg::CFeatureListEvent>().size());
}

// The buttons at 25 and 26 belong to a button module and count only if the phone model is known to
// support one. The appearance without a location and the button at 3 are taken either way.
TEST_F(FeatureCapsTest, ButtonModuleButtonsNeedAKnownModel)
{
    const std::vector<CFeatureButton> buttons = {Appearance(kCallAppearance, 1, L"", 25),
                                                 Appearance(kCallAppearance, 2), Button(kFnuButton, L"call-park", 26),
                                                 Button(kFnuButton, L"mct", 3)};
    ASSERT_TRUE(manager.IsKBQSupported());
    Capabilities(buttons);
    EXPECT_EQ(2u, Posted<Msg::CCapabilitiesUpdatedEvent>().at(0)->lineAppearance.GetCount());
    EXPECT_NE(nullptr, manager.GetFeatureList().FindByName(L"call-park"));

    // A configuration that cannot give the model identifier.
    Config::CConfigurationManager unread;
    // A second manager on the same registry and owner, so Posted() sees its events too. It reads
    // its model from the configuration that was never loaded, and the assertion below confirms
    // that this leaves the module unsupported.
    Control::CFeatureManager unknownModel(kOwner, &registry, &unread);
    ASSERT_FALSE(unknownModel.IsKBQSupported());
    Msg::CCapabilitiesUpdatedEvent event;
    for (const CFeatureButton& button : buttons)
        event.ztlFeatureButtons.Add(button);
    unknownModel.OnMessageReceived(event);
    // Of the two appearances the one at 25 is dropped, which leaves one.
    EXPECT_EQ(1u, Posted<Msg::CCapabilitiesUpdatedEvent>().at(0)->lineAppearance.GetCount());
    EXPECT_EQ(nullptr, unknownModel.GetFeatureList().FindByName(L"call-park"));
    EXPECT_NE(nullptr, unknownModel.GetFeatureList().FindByName(L"mct"));
}

// A label update changes the labels of features that are already listed and builds nothing, so the
// list has to come from an ordinary update first.
TEST_F(FeatureCapsTest, LabelsChangeOnlyTheMatchingFeatures)
{
    Capabilities({Button(kFnuButton, L"call-park", 3), Button(kFnuButton, L"mct", 4),
                  Button(kFnuButton, L"busy-indicator", 5, {L"qelto-zq-destination=3001"})});
    Posted<Msg::CFeatureListEvent>();
    Posted<Msg::CCapabilitiesUpdatedEvent>();
    LogCapture log;
    // A publication is found by its location, and this one has none, so its label has nowhere to
    // go.
    CFeatureButton pubWithoutLocation = Labelled(Button(kPubButton, L""), L"P");
    pubWithoutLocation.PUBType = L"auto-in";
    Capabilities({Labelled(Button(kFnuButton, L"qelto-zq-fnu=call-park", 3), L"Park here"),
                  Labelled(Appearance(kCallAppearance, 1), L"Line"),
                  Labelled(Button(kFnuButton, L"busy-indicator", 5, {L"qelto-zq-destination=3001"}), L"Anna"),
                  Labelled(Button(kFnuButton, L"off-hook", 6), L"Hook"), pubWithoutLocation},
                 true);
    EXPECT_EQ(Utils::CStringW(L"Park here"), LabelOf(L"call-park"));
    // The update does not mention this feature, so its empty label stays.
    EXPECT_TRUE(LabelOf(L"mct").IsEmpty());
    EXPECT_EQ(Utils::CStringW(L"Anna"), LabelOf(L"busy-indicator"));
    // The line, the off-hook button and the publication without a location were not in the first
    // update. They are passed over without a log line, unlike the unknown name in the home
    // capabilities below.
    EXPECT_FALSE(log.Contains("is not found in the list of features")) << log.Text();
    const auto events = Posted<Msg::CFeatureListEvent>();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(Utils::CStringW(L"full"), events[0]->list.state);
    EXPECT_TRUE(Posted<Msg::CCapabilitiesUpdatedEvent>().size() == 1) << "the appearances are sent again";

    HomeCapabilities({{L"mct", L"Trace"}, {L"call-park", L"P2"}, {L"unknown", L"U"}}, true);
    EXPECT_EQ(Utils::CStringW(L"Trace"), LabelOf(L"mct"));
    // The later label replaces "Park here", although these entries give no location. The unknown
    // third entry is logged and does not undo the two before it.
    EXPECT_EQ(Utils::CStringW(L"P2"), LabelOf(L"call-park"));
    EXPECT_TRUE(log.Contains("fnu unknown is not found in the list of features."));
    EXPECT_EQ(1u, Posted<Msg::CFeatureListEvent>().size());
}

// An entry reads location, underscore, name, equals sign, label. "9_agent-login=Log in" thus names
// the login button at 9 and wins over the label the button brought, while "9_agent-logout" becomes
// the secondary label of that same login feature.
TEST_F(FeatureCapsTest, PersonalLabelsNameTheAgentLoginAndTheAppearances)
{
    ASSERT_EQ(0, parameters.Set(Config::Param::PersonalLabels,
                                Utils::CStringW(L"9_agent-login=Log in,9_agent-logout=Log out,1_line=First")));
    Capabilities({Labelled(Button(kFnuButton, L"agent-login", 9), L"ignored")});
    const CBaseFeature* login = manager.GetFeatureList().FindByName(L"agent-login");
    ASSERT_NE(nullptr, login);
    EXPECT_EQ(Utils::CStringW(L"Log in"), login->label);
    EXPECT_EQ(Utils::CStringW(L"Log out"), login->secondaryLabel.Get());

    ASSERT_EQ(0, parameters.Set(Config::Param::MaxSessionAppearances, 2));
    manager.SendLineAppearances();
    const auto sent = Posted<Msg::CCapabilitiesUpdatedEvent>();
    ASSERT_FALSE(sent.empty());
    // The capabilities update above has already posted one such event, so the answer to
    // SendLineAppearances is the last.
    const Msg::CCapabilitiesUpdatedEvent& appearances = *sent.back();
    ASSERT_EQ(2u, appearances.lineAppearance.GetCount());
    EXPECT_EQ(Utils::CStringW(L"First"), appearances.lineAppearance.GetAt(0)->label.Get());
    EXPECT_FALSE(appearances.lineAppearance.GetAt(1)->label.IsSet());
}

// The button has no feature name of its own and is listed as "aut-msg-wt". Its address decides
// which indications concern it.
TEST_F(FeatureCapsTest, MessageWaitingButtonsLightForTheirAddress)
{
    CFeatureButton mailbox = Labelled(Button(2, L"", 7), L"Mail");
    mailbox.address = L"sip:vm2001@pbx.test";
    Capabilities({mailbox});
    const CBaseFeature* lamp = manager.GetFeatureList().FindByName(L"aut-msg-wt");
    ASSERT_NE(nullptr, lamp);
    EXPECT_EQ(Utils::CStringW(L"Mail"), lamp->label);
    EXPECT_EQ(1, lamp->featureSource);
    Posted<Msg::CFeatureListEvent>();
    Msg::CMessageWaitingIndicationEvent indication;
    indication.messageWaiting = true;
    indication.messageWaitingAddress = L"sip:other@pbx.test";
    manager.OnMessageReceived(indication);
    EXPECT_EQ(Utils::CStringW(L"off"), lamp->state);
    indication.messageWaitingAddress = L"sip:vm2001@pbx.test";
    manager.OnMessageReceived(indication);
    EXPECT_EQ(Utils::CStringW(L"on"), lamp->state);
    // One event for two indications: the one for another mailbox changed nothing and was not
    // announced.
    EXPECT_EQ(1u, Posted<Msg::CFeatureListEvent>().size());
}

TEST_F(FeatureCapsTest, OneTouchButtonsNameTheAutodialFeatures)
{
    CFeatureButton autodial = Button(kAutodialButton, L"", 8);
    autodial.address = L"5000";
    Capabilities({autodial});
    Posted<Msg::CFeatureListEvent>();
    Msg::CSetOneTouchButtonListRequest request;
    COneTouchButton button;
    button.buttonLocation = 8;
    button.label = L"Help desk";
    request.list.Add(button);
    // Only the location changes, so both entries carry the same label. No autodial feature sits at
    // 9, and the entry is passed over.
    button.buttonLocation = 9;
    request.list.Add(button);
    manager.OnMessageReceived(request);
    const auto events = Posted<Msg::CFeatureListEvent>();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(Utils::CStringW(L"partial"), events[0]->list.state);
    // Only the renamed feature is sent, in a partial list. The name goes into the secondary label.
    ASSERT_EQ(1u, events[0]->list.feature.GetCount());
    EXPECT_EQ(Utils::CStringW(L"Help desk"), events[0]->list.feature.GetAt(0)->secondaryLabel.Get());
    request.list.GetAt(0)->label.Empty(); // a button without a label changes nothing
    // The entry for location 9 still has its label but matches no feature, so no event is due.
    manager.OnMessageReceived(request);
    EXPECT_TRUE(Posted<Msg::CFeatureListEvent>().empty());
}

} // namespace
