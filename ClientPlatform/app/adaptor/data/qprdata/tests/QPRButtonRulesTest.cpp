// The service's button assignments and features as the phone's records,
// the keys of their personal labels, the pruning of labels that name
// nothing and the relabelling.
#include "adaptor/data/qprdata/QPRButtonRules.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using QPR::PersonalLabelList;
using Utils::CStringW;

QPR::CQPRButtonData Button(int32_t location, const wchar_t* type, const wchar_t* label, const wchar_t* address = L"",
                           const wchar_t* fnuType = L"")
{
    QPR::CQPRButtonData record;
    record.location = location;
    record.buttonType = type;
    record.label = label;
    record.address = address;
    record.fnuType = fnuType;
    return record;
}

PersonalLabelList Labels(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& pairs)
{
    PersonalLabelList labels;
    for (const auto& [label, key] : pairs)
        labels.Add(Config::CResourceInfo{label, key});
    return labels;
}

TEST(QPRButtonRulesTest, ButtonsTakeTheirTypeKeyAndLabel)
{
    struct Case {
        const char* what;
        QPR::CQPRButtonData record;
        PersonalLabelList labels;
        int32_t type;
        const char* key;
        const char* label;
        bool isDefault;
    };
    const Case cases[] = {
        {"a call appearance shows the user part of its label",
         Button(3, L"call-appr", L"sip:4711@example.org"),
         {},
         0,
         "3_call-appr",
         "4711",
         true},
        {"or its personal label", Button(3, L"call-appr", L"sip:4711@example.org"), Labels({{L"Desk", L"3_call-appr"}}),
         0, "3_call-appr", "Desk", false},
        {"a bridged appearance is keyed with its address",
         Button(2, L"brdg-appr", L"ann@example.org", L"ann@example.org"),
         Labels({{L"Ann", L"2_brdg-appr_ann@example.org"}}), 1, "2_brdg-appr_ann@example.org", "Ann", false},
        {"a message-waiting feature number becomes a message-waiting button",
         Button(7, L"FNU", L"MWI", L"", L"qelto-zq-fnu=aut-msg-wt"), Labels({{L"Mail", L"7_aut-msg-wt"}}), 2,
         "7_aut-msg-wt", "Mail", false},
        {"a team button keeps its own label",
         Button(8, L"FNU", L"Team A", L"", L"qelto-zq-fnu=team"),
         {},
         3,
         "8_team",
         "Team A",
         false},
        {"a publication button", Button(9, L"PUB", L"Pub"), Labels({{L"P", L"9_pub"}}), 5, "9_pub", "P", false},
        {"an unknown button type", Button(10, L"odd", L"X", L"", L"a=b"), {}, -1, "10_b", "X", true},
    };
    for (const Case& c : cases) {
        CFeatureButton button;
        QPR::ConvertButtonAssignment(c.record, c.labels, button);
        EXPECT_EQ(c.type, button.type) << c.what;
        EXPECT_EQ(c.key, TestText::Utf8(QPR::ButtonLabelKey(button))) << c.what;
        EXPECT_EQ(c.label, TestText::Utf8(button.label)) << c.what;
        EXPECT_EQ(c.isDefault, button.isDefaultLabel) << c.what;
        EXPECT_EQ(c.record.label, button.defLabel) << c.what;
    }
}

TEST(QPRButtonRulesTest, AnAgentLoginFeatureGetsTheAgentLoginTypeAndParametersAreKept)
{
    QPR::CQPRButtonData record = Button(4, L"FNU", L"Login", L"", L"qelto-zq-fnu=agnt-login");
    record.lineId = 2;
    QPR::CQPRFnuData parameter;
    parameter.parameter = L"agent=7";
    record.fnuParameters.Add(parameter);
    record.fnuParameters.Add(QPR::CQPRFnuData());
    CFeatureButton button;
    QPR::ConvertButtonAssignment(record, {}, button);
    EXPECT_EQ("qelto-zq-fnu=agent-login", TestText::Utf8(button.FNUType));
    ASSERT_EQ(1u, button.FNUData.GetCount()) << "an empty parameter is left out";
    EXPECT_EQ(2, button.lineID.Get());
    EXPECT_EQ(4, button.location.Get());
    EXPECT_FALSE(button.pickupByGoingOffHook.IsSet());
}

TEST(QPRButtonRulesTest, LabelsThatNameNoButtonOrFeatureArePrunedAndTheRestRelabel)
{
    CFeatureButton appearance;
    QPR::ConvertButtonAssignment(Button(3, L"call-appr", L"4711@example.org"), {}, appearance);
    QPR::CQPRFnuFeature record;
    record.fnuType = L"qelto-zq-fnu=call-park";
    CFNUFeature feature;
    QPR::ConvertFNUFeature(record, Labels({{L"Park", L"-1_call-park"}}), feature);
    EXPECT_EQ("Park", TestText::Utf8(feature.label));
    EXPECT_FALSE(feature.isDefaultLabel);

    Utils::CArray<CFeatureButton> buttons;
    buttons.Add(appearance);
    Utils::CArray<CFNUFeature> features;
    features.Add(feature);
    PersonalLabelList labels = Labels(
        {{L"Old", L"5_call-appr"}, {L"Desk", L"3_call-appr"}, {L"Gone", L"-1_call-gone"}, {L"Park", L"-1_call-park"}});
    EXPECT_TRUE(QPR::PrunePersonalLabels(labels, buttons, features));
    ASSERT_EQ(2u, labels.GetCount());
    EXPECT_EQ("3_call-appr", TestText::Utf8(labels.GetAt(0)->name));
    EXPECT_FALSE(QPR::PrunePersonalLabels(labels, buttons, features));

    QPR::RelabelButton(appearance, labels);
    EXPECT_EQ("Desk", TestText::Utf8(appearance.label));
    QPR::RelabelButton(appearance, {});
    EXPECT_EQ("4711", TestText::Utf8(appearance.label));
    EXPECT_TRUE(appearance.isDefaultLabel);
    QPR::RelabelFeature(feature, {});
    EXPECT_EQ("", TestText::Utf8(feature.label));
    EXPECT_TRUE(feature.isDefaultLabel);
}

} // namespace
