#include "agent/settings/korp/KorpParameters.h"

#include <gtest/gtest.h>

namespace W = WEQConfigurationModule;

TEST(KorpParameters, NamesMapToNumbersAndSettings)
{
    EXPECT_EQ(W::GetParameterId(L"H323_SIGNALING"), 7);
    EXPECT_EQ(W::GetParameterId(L"h323_signaling"), -1) << "names compare case-sensitively";
    EXPECT_EQ(W::GetParameterId(L"NO_SUCH"), -1);
    EXPECT_EQ(W::GetMappedSettingId(7), 1);
    EXPECT_EQ(W::GetMappedSettingId(158), 845);
    EXPECT_EQ(W::GetMappedSettingId(15), -1) << "special";
    EXPECT_EQ(W::GetMappedSettingId(13), -1) << "read by the caller";
    EXPECT_EQ(W::GetMappedSettingId(55), -1) << "not listed";
}

TEST(KorpParameters, MapTextToValue)
{
    const std::vector<Utils::CStringW> names = {L"Disabled", L"Basic", L"Basic"};
    const std::vector<int32_t> values = {0, 1, 7};
    EXPECT_EQ(W::MapTextToValue(L"Basic", names, values, true), 1) << "the first equal name";
    EXPECT_EQ(W::MapTextToValue(L"basic", names, values, true), -1);
    EXPECT_EQ(W::MapTextToValue(L"basic", names, values, false), 1);
    EXPECT_EQ(W::MapTextToValue(L"Basic", names, {0, 1}, true), -1) << "lists of different length";
}

TEST(KorpParameters, SecretSettings)
{
    for (int32_t id : {477, 741, 732, 761, 785, 815, 507, 516, 643, 707, 712})
        EXPECT_TRUE(W::IsSecretParameter(id)) << id;
    for (int32_t id : {407, 260, 740, 1})
        EXPECT_FALSE(W::IsSecretParameter(id)) << id;
}

TEST(KorpParameters, ParseDecimal)
{
    const struct {
        const wchar_t* text;
        bool ok;
        int32_t value;
    } cases[] = {{L"0", true, 0},   {L"-12", true, -12},      {L"2147483647", true, 2147483647},
                 {L"", false, 0},   {L"-", false, 0},         {L"12a", false, 0},
                 {L" 1", false, 0}, {L"2147483648", false, 0}};
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(W::ParseDecimal(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
