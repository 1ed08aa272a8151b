// One feature button's model: the display-name details, visibility, the
// required attributes' defaults, the agent-state lamps and the adjustment of
// the agent's attribute input.
#include "FeatureTesting.h"

#include "agent/control/FeatureModel.h"

#include <QSignalSpy>

namespace FeatureTest {
namespace {

// With this setting on, an H.323 reason code is stored without the closing "#"; the first two rows
// of the last test differ only in it.
constexpr int32_t kReasonCodeWithoutHash = 825;

// The rows below fill this by position, so a new member belongs at the end. A null pubType or
// secondaryLabel means not set, which is different from empty.
struct Button {
    const wchar_t* name;
    const wchar_t* state = L"off";
    const wchar_t* label = L"";
    bool defaultLabel = true;
    const wchar_t* address = L"";
    std::vector<std::pair<const wchar_t*, const wchar_t*>> attributes = {};
    const wchar_t* pubType = nullptr;
    const wchar_t* secondaryLabel = nullptr;
};

CFeature Make(const Button& b)
{
    CFeature feature;
    feature.fnu = b.name;
    feature.state = b.state;
    feature.label = b.label;
    feature.isDefaultLabel = b.defaultLabel;
    feature.address = b.address;
    // An optional value is set only when the row has one; setting an empty text would make it
    // count as present.
    if (b.pubType)
        feature.pubType.Set(b.pubType);
    if (b.secondaryLabel)
        feature.secondaryLabel.Set(b.secondaryLabel);
    for (const auto& [name, value] : b.attributes) {
        CFeatureAttribute attribute;
        attribute.name = name;
        attribute.value.Set(value);
        feature.attributeList.Add(attribute);
    }
    return feature;
}

// The name is worked out in SIP unless the caller has overridden the signaling. The feature record
// stays in scope until the name has been read from the model.
std::string DisplayName(const Button& b)
{
    FeatureModel model;
    const CFeature feature = Make(b);
    model.setFeature(&feature, 0, true);
    return model.getDisplayName().toStdString();
}

// Adds nothing to the fixture; googletest groups tests by class name, so this gives the model's
// tests a suite of their own.
class FeatureModelTest : public FeatureManagerTest {};

TEST_F(FeatureModelTest, DisplayNameDetails)
{
    // Where a row gives a text of its own, that text wins over the feature name. What follows it
    // depends on the feature: autodial adds its address even to its own label (Dial 1234), but a
    // secondary label stands alone (Boss). aux-work adds the reason code only to the default
    // label, "pub" shows its publish type as the name, and send-calls ignores its address.
    const std::pair<Button, const char*> cases[] = {
        {{L"call-forwarding-all", L"on", L"", true, L"2000", {{L"qelto-zq-destination", L"3000"}}},
         "call-forwarding-all (2000) 3000"},
        {{L"call-forwarding-all", L"on", L"Fwd", true, L"2000"}, "Fwd"}, // a label of its own
        {{L"call-forwarding-all", L"off", L"", true, L""}, "call-forwarding-all"},
        {{L"autodial", L"off", L"Dial", false, L"1234"}, "autodial 1234"},
        {{L"autodial", L"off", L"", true, L"1234", {}, nullptr, L"Boss"}, "Boss"},
        {{L"aux-work", L"off", L"", true, L"", {{L"qelto-zq-reason-code", L"5"}}}, "aux-work 5"},
        {{L"aux-work", L"off", L"", false, L"", {{L"qelto-zq-reason-code", L"5"}}}, "aux-work"},
        {{L"pub", L"off", L"", true, L"", {{L"nextFormat", L"avg"}}, L"kiv-display"}, "kiv-display avg"},
        {{L"pub", L"off", L"", true, L"7001", {}, L"q-calls"}, "q-calls 7001"},
        {{L"pub", L"off", L"", true, L"", {}, L"q-calls"}, "q-calls"},
        {{L"aut-msg-wt", L"off", L"", true, L"8000"}, "aut-msg-wt 8000"},
        {{L"aut-msg-wt", L"off", L"Mail", false, L"8000"}, "Mail 8000"},
        {{L"send-calls", L"off", L"", true, L"1"}, "send-calls"},
    };
    for (const auto& [button, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(DisplayName(button), expected);
    }
    // Takes over from the fixture's SIP for the rest of the test, so it has to come after the
    // loop.
    TestConfig::ScopedParameter h323{kSignaling, kH323};
    EXPECT_EQ(DisplayName({L"aut-msg-wt", L"off", L"", true, L"8000"}), "aut-msg-wt"); // SIP only
}

TEST_F(FeatureModelTest, EmptyModelVisibilityAndAttributes)
{
    FeatureModel model;
    EXPECT_TRUE(model.isVisible());
    EXPECT_EQ(model.getState(), FeatureModel::kEmpty);
    EXPECT_EQ(model.getDisplayName(), "Empty");

    const CFeature forwardOn = Make({L"call-forwarding-all", L"on"});
    CFeature withRequired = forwardOn;
    withRequired.requiredAttributeList.Add(L"qelto-zq-action");
    withRequired.requiredAttributeList.Add(L"qelto-zq-destination");
    model.setFeature(&withRequired, 0, true);
    // The lamp is on, so pressing the button ends the forwarding: the action is preset to "off",
    // no destination is needed and the agent is asked for nothing.
    EXPECT_TRUE(model.getAttributesAwaitingInput().isEmpty());
    ASSERT_EQ(model.getRequiredAttributes().size(), 1u);
    EXPECT_EQ(Narrow(model.getRequiredAttributes().at(0)->value.Get()), "off");
    // With the lamp off, the same feature asks for a destination, and the action still isn't left
    // to the agent.
    withRequired.state = L"off";
    model.setFeature(&withRequired, 0, true);
    EXPECT_EQ(model.getAttributesAwaitingInput(), QStringList{"qelto-zq-destination"});

    CFeature login = Make({L"agent-login"});
    login.location.Set(1);
    // The second argument is the login state: 1 hides the login button and 0 shows it again.
    model.setFeature(&login, 1, false);
    EXPECT_FALSE(model.isVisible()); // hidden while the agent is logged in
    model.setFeature(&login, 0, false);
    EXPECT_TRUE(model.isVisible());

    CFeature logout = Make({L"agent-logout", L"off"});
    FeatureModel logoutModel;
    // Attached before the first setFeature(), as that call already hides the button and is the
    // first of the two signals.
    QSignalSpy visibility(&logoutModel, &FeatureModel::visibilityChanged);
    logoutModel.setFeature(&logout, 0, false); // no location: hidden
    logout.state = L"on";
    logout.location.Set(2);
    // The login state is 0 in both calls, so the button appears because of the lit lamp and the
    // location, not because of a login.
    logoutModel.setFeature(&logout, 0, false);
    ASSERT_EQ(visibility.count(), 2);
    EXPECT_EQ(visibility.at(0), (QVariantList{false, 2}));
    EXPECT_EQ(visibility.at(1), (QVariantList{true, 1}));
    logoutModel.reset();
    EXPECT_EQ(logoutModel.getDisplayName(), "Empty");
}

// A required attribute starts with the value the feature carries (a
// button's configured destination), still awaiting the agent's input; the
// agent's value replaces it.
TEST_F(FeatureModelTest, RequiredAttributesStartWithTheFeaturesValues)
{
    CFeature conference = Make({L"no-hold-conf", L"off", L"", true, L"", {{L"qelto-zq-destination", L"2001"}}});
    conference.requiredAttributeList.Add(L"qelto-zq-destination");
    // Unlike the destination, this attribute has no entry in the feature's attribute list. It
    // shows the other case: the value stays unset, not empty.
    conference.requiredAttributeList.Add(L"dialog-id");
    FeatureModel model;
    model.setFeature(&conference, 0, true);
    const auto attributes = model.getRequiredAttributes();
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(Narrow(attributes[0]->value.Get()), "2001");
    EXPECT_FALSE(attributes[1]->value.IsSet());
    // A preset value doesn't count as input, so the destination is still asked for, in the order
    // in which the attributes were required.
    EXPECT_EQ(model.getAttributesAwaitingInput(), (QStringList{"qelto-zq-destination", "dialog-id"}));
    // The attribute is found by its name, and the agent's "2002" takes the place of the configured
    // "2001".
    model.setValueForRequiredAttribute("qelto-zq-destination", "2002");
    EXPECT_EQ(Narrow(model.getRequiredAttributes().at(0)->value.Get()), "2002");
}

// The arguments are the agent state and the ready mode: in state 3, mode 1 belongs to auto-in and
// mode 2 to manual-in.
TEST_F(FeatureModelTest, AutoInAndManualInByAgentState)
{
    FeatureModel autoIn;
    FeatureModel manualIn;
    const CFeature autoFeature = Make({L"auto-in"});
    // Both lamps start opposite to what the first state asks for, so each model has to change.
    const CFeature manualFeature = Make({L"manual-in", L"on"});
    autoIn.setFeature(&autoFeature, 0, true);
    manualIn.setFeature(&manualFeature, 0, true);
    EXPECT_TRUE(autoIn.updateAgentWorkState(3, 1, false));
    // The result tells whether the button is lit by this state, not whether it changed: manual-in
    // goes from on to off here and still returns false.
    EXPECT_FALSE(manualIn.updateAgentWorkState(3, 1, false));
    EXPECT_EQ(autoIn.getState(), FeatureModel::kOn);
    EXPECT_EQ(manualIn.getState(), FeatureModel::kOff);
    EXPECT_TRUE(manualIn.updateAgentWorkState(3, 2, false));
    EXPECT_FALSE(autoIn.updateAgentWorkState(3, 2, false));
}

TEST_F(FeatureModelTest, AttributeInputIsAdjusted)
{
    const struct {
        int signaling;
        bool withoutHash;
        const char* name;
        const char* input;
        const char* stored;
    } cases[] = {
        {kH323, false, "qelto-zq-reason-code", "5", "5#"},
        {kH323, true, "qelto-zq-reason-code", "5", "5"},
        {kH323, false, "qelto-zq-reason-code", "55", "55"},
        {kSip, false, "qelto-zq-reason-code", "5", "5"},
        {kSip, false, "cwc-code", "77#", "77"},
        {kH323, false, "cwc-code", "77", "77#"},
        {kH323, false, "cwc-code", "77#", "77#"},
        {kSip, false, "qelto-zq-destination", "12#", "12#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.input);
        TestConfig::ScopedParameter signaling{kSignaling, c.signaling};
        TestConfig::ScopedParameter withoutHash{kReasonCodeWithoutHash, c.withoutHash};
        // A new feature and model for each row, so that no value stored by an earlier row can
        // satisfy the check.
        CFeature feature = Make({L"aux-work"});
        feature.requiredAttributeList.Add(ToCString(c.name));
        FeatureModel model;
        model.setFeature(&feature, 0, true);
        model.setValueForRequiredAttribute(c.name, c.input);
        // Stops the test before at(0) would reach into an empty list.
        ASSERT_EQ(model.getRequiredAttributes().size(), 1u);
        EXPECT_EQ(Narrow(model.getRequiredAttributes().at(0)->value.Get()), c.stored);
        model.setValueForRequiredAttribute("not-required", "x"); // nothing to store it in
        EXPECT_EQ(model.getRequiredAttributes().size(), 1u);
    }
    // Checked after the loop, over the log of all rows. The first row stored "5#", so a trace of
    // the adjusted value would be found here.
    EXPECT_EQ(Log().find("5#"), std::string::npos); // values are never traced
}

} // namespace
} // namespace FeatureTest
