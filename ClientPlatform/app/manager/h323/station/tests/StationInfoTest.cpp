#include "manager/h323/station/tests/StationFixture.h"

#include <string>
#include <tuple>

namespace {

using namespace H323Control;

using StationInfoTest = StationFixture;

TEST_F(StationInfoTest, AResetLeavesTheSevenFixedButtons)
{
    ASSERT_EQ(7, m_station->GetButtonCount());
    const std::tuple<int, const wchar_t*> fixed[] = {{5, L"hold"},  {4, L"transfer"},   {3, L"conference"},
                                                     {2, L"drop"},  {-1, L"last-numb"}, {-1, L"send-calls"},
                                                     {-1, L"bogus"}};
    for (int i = 0; i < 7; ++i) {
        const CH323Button* button = m_station->GetButton(i);
        EXPECT_EQ(std::get<0>(fixed[i]), button->number) << i;
        EXPECT_EQ(std::wstring(std::get<1>(fixed[i])), button->label.GetString()) << i;
        EXPECT_EQ(BUTTON_MODULE_PRIMARY, button->module) << i;
        EXPECT_EQ(BUTTON_CLASS_NONE, button->buttonClass) << i;
    }
    EXPECT_EQ(HOOK_ON, m_station->hookState);
    EXPECT_EQ(-1, m_station->activeLine);
    EXPECT_EQ(-1, m_station->GetButtonIndex(0, 5));
    EXPECT_TRUE(m_log.Contains("StationInfo reset"));
}

TEST_F(StationInfoTest, ButtonRecordsTakeTheKeyWordModuleAndClassOfTheirType)
{
    struct Case {
        uint16_t moduleCode;
        uint16_t type;
        const char* auxInfo;
        int module;
        int buttonClass;
        const wchar_t* label;
    };
    const Case cases[] = {
        {1, 6, nullptr, BUTTON_MODULE_PRIMARY, BUTTON_CLASS_CALL_APPEARANCE, L"call-appr"},
        {2, 73, nullptr, BUTTON_MODULE_FEATURE, BUTTON_CLASS_BRIDGED_APPEARANCE, L"brdg-appr"},
        {3, 114, nullptr, BUTTON_MODULE_DISPLAY, BUTTON_CLASS_BRIDGED_APPEARANCE, L"abrdg-appr"},
        {4, 74, nullptr, BUTTON_MODULE_COVERAGE, BUTTON_CLASS_FEATURE_WITH_DIGITS, L"call-fwd"},
        {5, 52, "4711", BUTTON_MODULE_BUSY_LAMP_FIELD, BUTTON_CLASS_FEATURE, L"aux-work"},
        {5, 52, nullptr, BUTTON_MODULE_BUSY_LAMP_FIELD, BUTTON_CLASS_FEATURE_WITH_DIGITS, L"aux-work"},
        {1, 359, nullptr, BUTTON_MODULE_PRIMARY, BUTTON_CLASS_FEATURE, L"so-coach"},
        {1, 2, nullptr, BUTTON_MODULE_PRIMARY, BUTTON_CLASS_FEATURE, L""},
    };
    uint16_t number = 10;
    for (const Case& c : cases) {
        SButtonInfo record = Button(c.moduleCode, number, c.type, c.auxInfo);
        record.flags |= SButtonInfo::kLabelPresent;
        record.label = "ignored";
        ASSERT_TRUE(Save(record)) << c.type;
        const int index = m_station->GetButtonIndex(c.module, number++);
        ASSERT_GE(index, 7) << c.type;
        const CH323Button* button = m_station->GetButton(index);
        EXPECT_EQ(c.module, button->module) << c.type;
        EXPECT_EQ(c.buttonClass, button->buttonClass) << c.type;
        EXPECT_EQ(std::wstring(c.label), button->label.GetString()) << c.type;
        EXPECT_EQ(std::wstring(c.auxInfo ? L"4711" : L""), button->auxInfo.GetString()) << c.type;
    }
}

TEST_F(StationInfoTest, BadButtonRecordsAreRefusedAndChangeNothing)
{
    EXPECT_FALSE(m_station->SaveButtonInfo(nullptr));
    EXPECT_FALSE(Save(Button(1, 10, 360)));
    EXPECT_TRUE(m_log.Contains("buttonType 360 exceeded limit"));
    EXPECT_FALSE(Save(Button(0, 10, 6)));
    EXPECT_FALSE(Save(Button(6, 10, 6)));
    EXPECT_EQ(7, m_station->GetButtonCount());
}

TEST_F(StationInfoTest, TheButtonTableHoldsAtMost150Buttons)
{
    for (uint16_t number = 0; number < 143; ++number)
        ASSERT_TRUE(Save(Button(2, number, 6))) << number;
    EXPECT_EQ(150, m_station->GetButtonCount());
    const CH323Button* first = m_station->GetButton(7);
    EXPECT_FALSE(Save(Button(2, 143, 6)));
    EXPECT_TRUE(m_log.Contains("SaveButtonInfo: button table full"));
    EXPECT_TRUE(Save(Button(2, 142, 73)));
    EXPECT_EQ(BUTTON_CLASS_BRIDGED_APPEARANCE, m_station->GetButtonType(149));
    EXPECT_EQ(first, m_station->GetButton(7));
    EXPECT_EQ(0, m_station->GetFeatureSlot(27).featureId);
}

TEST_F(StationInfoTest, ARecordForAStoredButtonOverwritesIt)
{
    ASSERT_TRUE(Save(Button(1, 20, 6)));
    ASSERT_TRUE(Save(Button(1, 20, 73)));
    EXPECT_EQ(8, m_station->GetButtonCount());
    EXPECT_EQ(7, m_station->GetButtonIndex(BUTTON_MODULE_PRIMARY, 20));
    EXPECT_EQ(BUTTON_CLASS_BRIDGED_APPEARANCE, m_station->GetButtonType(7));
    // The primary module's number 5 is the fixed hold button.
    ASSERT_TRUE(Save(Button(1, 5, 4)));
    EXPECT_EQ(0, m_station->GetButtonIndex(BUTTON_MODULE_PRIMARY, 5));
    EXPECT_EQ(8, m_station->GetButtonCount());
}

TEST_F(StationInfoTest, DropLastNumberAndSendCallsButtonsAlsoReplaceTheFixedOnes)
{
    ASSERT_TRUE(Save(Button(2, 7, 1)));
    EXPECT_EQ(8, m_station->GetButtonCount());
    EXPECT_EQ(7, m_station->GetButtonIndex(BUTTON_MODULE_FEATURE, 7));
    EXPECT_EQ(7, m_station->GetButton(FIXED_BUTTON_DROP)->number);
    EXPECT_EQ(BUTTON_MODULE_FEATURE, m_station->GetButton(FIXED_BUTTON_DROP)->module);
    // The same button again: the stored button, not the fixed copy, is overwritten.
    ASSERT_TRUE(Save(Button(2, 7, 1)));
    EXPECT_EQ(8, m_station->GetButtonCount());
    EXPECT_EQ(7, m_station->GetButtonIndex(BUTTON_MODULE_FEATURE, 7));
    ASSERT_TRUE(Save(Button(2, 8, 66)));
    ASSERT_TRUE(Save(Button(2, 9, 35)));
    EXPECT_EQ(8, m_station->GetButton(FIXED_BUTTON_LAST_NUMBER)->number);
    EXPECT_EQ(9, m_station->GetButton(FIXED_BUTTON_SEND_CALLS)->number);
    EXPECT_EQ(BUTTON_CLASS_FEATURE, m_station->GetButtonType(FIXED_BUTTON_SEND_CALLS));
}

TEST_F(StationInfoTest, ANumberOutsideTheTableGetsNoCrossReference)
{
    ASSERT_TRUE(Save(Button(1, 150, 6)));
    EXPECT_EQ(8, m_station->GetButtonCount());
    EXPECT_EQ(150, m_station->GetButton(7)->number);
    EXPECT_TRUE(m_log.Contains("SaveButtonInfo: buttonNum 150 out of bound. cannot setup cross reference"));
}

TEST_F(StationInfoTest, ShortExpansionModulesIgnoreButtonsFromSixteenOn)
{
    ASSERT_TRUE(SaveSetType(235));
    ASSERT_EQ(17712, m_station->GetPhoneType());
    EXPECT_TRUE(Save(Button(4, 16, 6)));
    EXPECT_EQ(7, m_station->GetButtonCount());
    EXPECT_TRUE(m_log.Contains("SaveButtonInfo: button not supported. Ignore"));
    EXPECT_TRUE(Save(Button(4, 15, 6)));
    EXPECT_TRUE(Save(Button(1, 16, 6)));
    EXPECT_EQ(9, m_station->GetButtonCount());
}

TEST_F(StationInfoTest, FeatureAccessCodesGoToTheirSlots)
{
    EXPECT_TRUE(SaveFeature(94, "*12#"));
    EXPECT_EQ(std::wstring(L"*12#"), m_station->GetFeatureAccessCode(94).GetString());
    EXPECT_EQ(std::wstring(L"Login"), m_station->GetFeatureSlot(18).keyWord.GetString());
    EXPECT_EQ(94, m_station->GetFeatureSlot(18).featureId);
    EXPECT_TRUE(m_log.Contains("CStationInfo: nFACId= 18, Feature key word= Login, dial access code= *12#"));

    EXPECT_FALSE(SaveFeature(95, "12a"));
    EXPECT_FALSE(SaveFeature(95, ""));
    EXPECT_TRUE(m_station->GetFeatureAccessCode(95).IsEmpty());
    // An id outside the table is accepted and not stored.
    EXPECT_TRUE(SaveFeature(2, "55"));
    EXPECT_TRUE(m_log.Contains("CStationInfo: unknown FAC Id: 2"));
    EXPECT_TRUE(m_station->GetFeatureAccessCode(2).IsEmpty());
    EXPECT_FALSE(m_station->saveFEATURE(nullptr));
}

TEST_F(StationInfoTest, SetTypesMapToPhoneTypesByTheirModules)
{
    struct Case {
        uint16_t setType;
        uint8_t a, b, c;
        int phoneType;
        uint32_t modules;
        int displayMode;
        bool expansionName;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 21768, 0, 2, false},   {119, 0, 0, 0, 15362, 0, 3, false},
        {6, 1, 1, 0, 13573, 17, 2, false},  {6, 0, 1, 1, 12805, 1, 2, false},
        {6, 0, 0, 1, 13061, 256, 2, false}, {6, 0, 0, 0, 12549, 0, 2, false},
        {6, 1, 0, 1, 13829, 272, 2, false}, {6, 1, 0, 0, 13317, 16, 2, false},
        {44, 0, 1, 0, 12806, 1, 2, false},  {95, 0, 0, 0, 13574, 0, 2, false},
        {120, 1, 1, 1, 12834, 1, 2, false}, {120, 0, 0, 1, 13090, 256, 2, false},
        {120, 0, 0, 0, 12578, 0, 2, false}, {135, 0, 0, 1, 16930, 4096, 3, true},
        {135, 0, 0, 0, 16674, 0, 3, false}, {177, 1, 0, 0, 10256, 4096, 2, true},
        {177, 0, 1, 1, 9744, 0, 2, false},  {236, 1, 0, 0, 18000, 4096, 2, true},
        {231, 0, 0, 0, 12289, 0, 2, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SaveSetType(c.setType, c.a, c.b, c.c)) << c.setType;
        EXPECT_EQ(c.phoneType, m_station->GetPhoneType()) << c.setType << " " << int(c.a) << int(c.b) << int(c.c);
        EXPECT_EQ(c.modules, m_station->GetPhoneModule()) << c.setType;
        EXPECT_EQ(c.displayMode, m_station->GetDisplayMode()) << c.setType;
        EXPECT_EQ(c.expansionName, m_station->GetPhoneName().Contains(L"expansion module")) << c.setType;
    }
    EXPECT_FALSE(SaveSetType(2));
    EXPECT_EQ(0, m_station->GetPhoneType());
    EXPECT_TRUE(m_log.Contains("ERROR: CStationInfo: SavePhoneType: Unknown phone type: 2."));
    EXPECT_FALSE(SaveSetType(237));
    EXPECT_FALSE(m_station->SavePhoneType(nullptr));
}

TEST_F(StationInfoTest, ASetTypeOfADeskPhoneModelIsNamedByTheModel)
{
    ASSERT_TRUE(SaveSetType(219));
    EXPECT_EQ(L"QD9611", m_station->GetPhoneName());
    ASSERT_TRUE(SaveSetType(236));
    EXPECT_EQ(L"QD9641G", m_station->GetPhoneName());
    // One without a model keeps its number.
    ASSERT_TRUE(SaveSetType(1));
    EXPECT_EQ(L"Set type 1", m_station->GetPhoneName());
    // The default phone type is that of set type 219, with its name.
    m_station->SetDefaultPhoneType();
    EXPECT_EQ(L"QD9611", m_station->GetPhoneName());
    EXPECT_EQ(12308, m_station->GetPhoneType());
}

TEST_F(StationInfoTest, TheDisplayLanguageIsTakenWhenItsFlagIsSet)
{
    SStationTypeInfo record;
    record.setType = 1;
    record.displayLanguage = 8;
    ASSERT_TRUE(m_station->SavePhoneType(&record));
    EXPECT_EQ(0u, m_station->GetDisplayLanguage());
    record.flags = SStationTypeInfo::kLanguagePresent;
    ASSERT_TRUE(m_station->SavePhoneType(&record));
    EXPECT_EQ(8u, m_station->GetDisplayLanguage());
}

TEST_F(StationInfoTest, ADropAtNumberTwoBecomesUndefinedOnTheOlderPhoneTypes)
{
    ASSERT_TRUE(SaveSetType(172));
    EXPECT_EQ(8450, m_station->GetPhoneType());
    EXPECT_EQ(-1, m_station->GetButton(FIXED_BUTTON_DROP)->number);

    m_station->Reset();
    ASSERT_TRUE(Save(Button(2, 7, 1)));
    ASSERT_TRUE(SaveSetType(178));
    EXPECT_EQ(7, m_station->GetButton(FIXED_BUTTON_DROP)->number);

    m_station->Reset();
    ASSERT_TRUE(SaveSetType(219));
    EXPECT_EQ(2, m_station->GetButton(FIXED_BUTTON_DROP)->number);
}

TEST_F(StationInfoTest, ACallNumberPartOfTheStoredOneKeepsIt)
{
    m_station->SetCallNumber(7, L"4711");
    EXPECT_TRUE(m_station->IsCallInfoChanged(7));
    EXPECT_EQ(std::wstring(L"4711"), m_station->GetCallNumber(7).GetString());
    m_station->SetNameNumberAvail(7, false);
    m_station->SetCallNumber(7, L"71");
    EXPECT_EQ(std::wstring(L"4711"), m_station->GetCallNumber(7).GetString());
    EXPECT_FALSE(m_station->IsCallInfoChanged(7));
    m_station->SetCallNumber(7, L"47111");
    EXPECT_EQ(std::wstring(L"47111"), m_station->GetCallNumber(7).GetString());
    EXPECT_TRUE(m_station->IsCallInfoChanged(7));
    m_station->SetNameNumberAvail(7, false);
    m_station->SetCallNumber(7, L" ");
    EXPECT_EQ(std::wstring(L" "), m_station->GetCallNumber(7).GetString());
    EXPECT_TRUE(m_station->IsCallInfoChanged(7));

    m_station->SetNameNumberAvail(7, false);
    m_station->SetCallName(7, L"Ola");
    EXPECT_TRUE(m_station->IsCallInfoChanged(7));
    m_station->SetNameNumberAvail(7, false);
    m_station->SetCallName(7, L"Ola");
    EXPECT_FALSE(m_station->IsCallInfoChanged(7));
    m_station->SetCallName(150, L"Ola");
    EXPECT_TRUE(m_log.Contains("SetCallName: Invalid button index: 150"));
}

TEST_F(StationInfoTest, IndexesOutsideTheTableGiveNeutralValues)
{
    EXPECT_EQ(nullptr, m_station->GetButton(150));
    EXPECT_EQ(nullptr, m_station->GetButton(-1));
    EXPECT_EQ(-1, m_station->GetButtonType(150));
    EXPECT_EQ(-1, m_station->GetButtonCall(150));
    EXPECT_TRUE(m_station->GetButtonLabel(150).IsEmpty());
    EXPECT_EQ(-1, m_station->SetButtonLabel2(150, L"x"));
    EXPECT_EQ(-1, m_station->SaveCallForBtn(150, 3));
    EXPECT_EQ(-1, m_station->GetLampState(150, LAMP_RED));
    EXPECT_EQ(-1, m_station->UpdateLampState(150, LAMP_RED, LAMP_STATE_STEADY_ON));
    EXPECT_EQ(-1, m_station->GetRelatedTaskID(150));
    EXPECT_FALSE(m_station->IsCallInfoChanged(150));
    // A button below 150 that was never stored reads as a default one.
    EXPECT_EQ(-1, m_station->GetButtonType(100));
    EXPECT_EQ(-1, m_station->GetLampState(100, LAMP_GREEN));
}

TEST_F(StationInfoTest, LampStatesReportWhetherTheyChanged)
{
    EXPECT_EQ(0, m_station->UpdateLampState(3, LAMP_GREEN, LAMP_STATE_FLASH));
    EXPECT_EQ(1, m_station->UpdateLampState(3, LAMP_GREEN, LAMP_STATE_FLASH));
    EXPECT_EQ(LAMP_STATE_FLASH, m_station->GetLampState(3, LAMP_GREEN));
    EXPECT_EQ(-1, m_station->GetLampState(3, LAMP_RED));
    EXPECT_EQ(-1, m_station->UpdateLampState(3, 2, LAMP_STATE_FLASH));
    EXPECT_EQ(-1, m_station->GetLampState(3, 2));
}

TEST_F(StationInfoTest, AnIdleCallAppearanceIsOneLikeTheGivenOneOrAPlainOne)
{
    ASSERT_TRUE(Save(Button(1, 10, 6)));
    ASSERT_TRUE(Save(Button(1, 11, 73, "2000")));
    ASSERT_TRUE(Save(Button(1, 12, 73, "3000")));
    ASSERT_TRUE(Save(Button(1, 13, 73, "3000")));
    EXPECT_EQ(7, m_station->FindIdleCallAppearance(-1));
    EXPECT_EQ(9, m_station->FindIdleCallAppearance(10));
    m_station->SaveCallForBtn(9, 4);
    EXPECT_EQ(10, m_station->FindIdleCallAppearance(10));
    EXPECT_EQ(10, m_station->FindIdleCallAppearance(9));
    m_station->SaveCallForBtn(10, 5);
    EXPECT_EQ(7, m_station->FindIdleCallAppearance(9));
    // A fixed button names no kind of appearance.
    EXPECT_EQ(7, m_station->FindIdleCallAppearance(FIXED_BUTTON_HOLD));
    m_station->SaveCallForBtn(7, 6);
    EXPECT_EQ(-1, m_station->FindIdleCallAppearance(-1));
    m_station->SetRelatedTaskID(7, 12);
    m_station->SaveCallForBtn(7, -1);
    EXPECT_EQ(-1, m_station->GetRelatedTaskID(7));
}

} // namespace
