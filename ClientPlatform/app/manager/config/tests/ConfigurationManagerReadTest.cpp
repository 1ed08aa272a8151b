#include "manager/config/ConfigurationManager.h"

#include "ConfigurationManagerTesting.h"

#include <gtest/gtest.h>

using namespace Config;
using namespace ConfigurationManagerTesting;

namespace {

class ManagerRead : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(manager.Initialize()); }

    TestManager manager;
};

// A feature configuration with one value of each kind.
class FakeFeatures : public IFeatureConfiguration {
public:
    bool Initialize() override { return true; }
    int GetBoolValue(int32_t, bool& value) override
    {
        value = true;
        return CONFIG_SUCCESS;
    }
    int GetIntValue(int32_t, int32_t& value) override
    {
        value = 7;
        return CONFIG_SUCCESS;
    }
    int GetStringValue(int32_t, Utils::CStringW& value) override
    {
        value = L"feature";
        return CONFIG_SUCCESS;
    }
    int GetRange(int32_t, int32_t& minimum, int32_t& maximum) override
    {
        minimum = 100;
        maximum = 200;
        return CONFIG_SUCCESS;
    }
    bool GetBooleanQuery() override { return true; }
    int32_t GetIntegerQuery() override { return 42; }
};

} // namespace

TEST(ManagerUninitialised, DefaultsAndResultTen)
{
    TestManager manager;
    EXPECT_EQ(manager.GetIntValue(kBoolRange, 5), 5);
    EXPECT_EQ(manager.GetPendingIntValue(kBoolRange, 5), 5);
    EXPECT_TRUE(manager.GetBoolValue(kBoolRange, true));
    EXPECT_EQ(manager.GetStringValue(kTextLetters, L"def"), L"def");
    int32_t integer = 3;
    EXPECT_EQ(manager.GetParameter(kBoolRange, integer, true), CONFIG_NOT_INITIALIZED);
    EXPECT_EQ(integer, 3);
    int32_t type = -1;
    Utils::CStringW text;
    EXPECT_EQ(manager.GetParameter(L"BoolRange", type, text, integer, true), CONFIG_NOT_INITIALIZED);
    Utils::CArray<CParameterById> parameters;
    Utils::CArray<int32_t> results;
    EXPECT_EQ(manager.GetParameters(parameters, results), CONFIG_NOT_INITIALIZED);
    EXPECT_EQ(manager.SetParameters(parameters, results), CONFIG_NOT_INITIALIZED);
    int32_t minimum = 0, maximum = 0;
    EXPECT_EQ(manager.GetParameterRange(kBoolRange, minimum, maximum), CONFIG_NOT_INITIALIZED);
    EXPECT_EQ(minimum, -1);
    EXPECT_EQ(manager.GetRequiredAction(1), REQUIRED_ACTION_NONE);
    EXPECT_EQ(manager.GetCurrentDataSource(Param::SignalingProtocolAllocation), eDEFAULT);
    EXPECT_EQ(manager.GetParameterMinValue(kBoolRange), -1);
    EXPECT_EQ(manager.SetParameter(kBoolRange, L"1", false, false), CONFIG_NOT_INITIALIZED);
    EXPECT_EQ(manager.RestoreDefaultParameterValue(kBoolRange), CONFIG_NOT_INITIALIZED);
    EXPECT_EQ(manager.RestoreUserPrefParameterToDefault(), CONFIG_NOT_INITIALIZED);
    EXPECT_EQ(manager.SetFeatureControlledParameters(MasterTableTesting::Numbers({Param::SignalingProtocolAllocation}),
                                                     true),
              CONFIG_NOT_INITIALIZED);
    EXPECT_FALSE(manager.GetFeatureBooleanQuery());
    EXPECT_EQ(manager.GetFeatureIntegerQuery(), 0);
    EXPECT_TRUE(manager.announced.empty());
}

TEST(ManagerUninitialised, UnloadableDocumentKeepsManagerUninitialised)
{
    TestManager manager;
    EXPECT_FALSE(manager.InitializeFromSpecification(L"<parameterDefinitions/>", 0, nullptr));
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(manager.GetIntValue(Param::SignalingProtocolAllocation, 5), 5);
}

TEST_F(ManagerRead, TypedReads)
{
    int32_t integer = 99;
    EXPECT_EQ(manager.GetParameter(kTextLetters, integer, true), CONFIG_TYPE_MISMATCH);
    EXPECT_EQ(integer, 99);
    bool flag = false;
    EXPECT_EQ(manager.GetParameter(kTextLetters, flag, true), CONFIG_TYPE_MISMATCH);
    EXPECT_EQ(manager.GetIntValue(kTextLetters, 5), 5);
    EXPECT_EQ(manager.GetIntValue(kSmallRange, 5), 2);
    EXPECT_TRUE(manager.GetBoolValue(kSmallRange, false));  // any non-zero integer
    EXPECT_EQ(manager.GetStringValue(kTextLetters, L""), L"abc");
    EXPECT_EQ(manager.GetParameter(kCount, integer, true), CONFIG_FAILED);
    EXPECT_EQ(manager.GetParameter(-1, integer, true), CONFIG_FAILED);
    EXPECT_EQ(manager.GetStringValue(kCount, L"fallback"), L"fallback");
}

TEST_F(ManagerRead, NamesAndReadsByName)
{
    EXPECT_EQ(manager.GetParameterIdByName(L"SmallRange"), kSmallRange);
    EXPECT_EQ(manager.GetParameterIdByName(L"SELECT"), kSelect);  // script name
    EXPECT_EQ(manager.GetParameterIdByName(L"smallrange"), -1);
    EXPECT_EQ(manager.GetParameterIdByName(L""), -1);
    EXPECT_EQ(manager.GetParameterName(kSmallRange), L"SmallRange");
    EXPECT_EQ(manager.GetParameterScriptName(kSelect), L"SELECT");
    EXPECT_EQ(manager.GetParameterName(kCount), L"");

    int32_t type = -1, integer = -1;
    Utils::CStringW text;
    EXPECT_EQ(manager.GetParameter(L"SmallRange", type, text, integer, true), CONFIG_SUCCESS);
    EXPECT_EQ(type, PARAMETER_TYPE_INTEGER);
    EXPECT_EQ(integer, 2);
    EXPECT_EQ(manager.GetParameter(L"Letters", type, text, integer, true), CONFIG_SUCCESS);
    EXPECT_EQ(type, PARAMETER_TYPE_TEXT);
    EXPECT_EQ(text, L"abc");
    EXPECT_EQ(manager.GetParameter(L"Nowhere", type, text, integer, true), CONFIG_NOT_FOUND);
}

TEST_F(ManagerRead, ListsAreSplitTrimmedAndWithoutEmptyItems)
{
    ASSERT_EQ(manager.SetParameter(kTextLetters, L" a ,,b,\t, c", false, false), CONFIG_SUCCESS);
    Utils::CArray<Utils::CStringW> list;
    list.Add(L"old");
    EXPECT_EQ(manager.GetParameterList(kTextLetters, list, true), CONFIG_SUCCESS);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(*list.GetAt(0), L"a");
    EXPECT_EQ(*list.GetAt(1), L"b");
    EXPECT_EQ(*list.GetAt(2), L"c");
    EXPECT_EQ(manager.GetParameterList(kCount, list, true), CONFIG_FAILED);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(ManagerRead, GetParametersReadsBooleanByRange)
{
    Utils::CArray<CParameterById> parameters;
    for (int32_t id : {int32_t(kBoolRange), int32_t(kSmallRange), int32_t(kTextLetters), int32_t(kCount)}) {
        CParameterById parameter;
        parameter.id = id;
        parameters.Add(parameter);
    }
    Utils::CArray<int32_t> results;
    EXPECT_EQ(manager.GetParameters(parameters, results), CONFIG_FAILED);
    ASSERT_EQ(results.GetCount(), 4u);
    const CValue& boolValue = parameters.GetAt(0)->value;
    EXPECT_TRUE(boolValue.boolValue.IsSet());
    EXPECT_TRUE(boolValue.boolValue.Get());
    EXPECT_FALSE(boolValue.intValue.IsSet());
    const CValue& intValue = parameters.GetAt(1)->value;
    EXPECT_TRUE(intValue.intValue.IsSet());
    EXPECT_EQ(intValue.intValue.Get(), 2);
    EXPECT_FALSE(intValue.boolValue.IsSet());
    EXPECT_EQ(parameters.GetAt(2)->value.stringValue.Get(), L"abc");
    EXPECT_EQ(*results.GetAt(0), CONFIG_SUCCESS);
    EXPECT_EQ(*results.GetAt(2), CONFIG_SUCCESS);
    EXPECT_EQ(*results.GetAt(3), CONFIG_FAILED);
}

TEST_F(ManagerRead, Ranges)
{
    struct Case {
        int number;
        int result;
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        {kSmallRange, CONFIG_SUCCESS, 0, 2},
        {kSelect, CONFIG_SUCCESS, 0, 2},
        {kTextLetters, CONFIG_TYPE_MISMATCH, -1, -1},
        {kNoRange, CONFIG_NOT_SUPPORTED, -1, -1},
        {kCount, CONFIG_FAILED, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int32_t minimum = 5, maximum = 5;
        EXPECT_EQ(manager.GetParameterRange(c.number, minimum, maximum), c.result);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
    }
    EXPECT_EQ(manager.GetRequiredAction(1), REQUIRED_ACTION_REBOOT);
    EXPECT_EQ(manager.GetRequiredAction(kCount), REQUIRED_ACTION_NONE);
    EXPECT_EQ(manager.GetParameterMinValue(Param::RtpPortRange), 32);
    Utils::CStringW text = L"x";
    EXPECT_TRUE(manager.GetDefaultValue(kUserPref, text));
    EXPECT_EQ(text, L"d14");
    EXPECT_FALSE(manager.GetDefaultValue(kCount, text));
    EXPECT_EQ(text, L"");
}

TEST_F(ManagerRead, ResourceAndAddressLists)
{
    ASSERT_EQ(manager.SetParameter(Param::Skins, L"Light = skins/light.zip,Dark=,=nameless,a=b=c", false, false),
              CONFIG_SUCCESS);
    Utils::CArray<CResourceInfo> resources;
    EXPECT_EQ(manager.GetResourceList(Param::Skins, resources), CONFIG_SUCCESS);
    ASSERT_EQ(resources.GetCount(), 1u);
    EXPECT_EQ(resources.GetAt(0)->name, L"Light");
    EXPECT_EQ(resources.GetAt(0)->location, L"skins/light.zip");

    CResourceInfo extra;
    extra.name = L"Dark";
    extra.location = L"skins/dark.zip";
    resources.Add(extra);
    EXPECT_EQ(manager.SetResourceList(Param::Skins, resources), CONFIG_SUCCESS);
    EXPECT_EQ(manager.Value(Param::Skins), L"Light=skins/light.zip,Dark=skins/dark.zip");

    ASSERT_EQ(manager.SetParameter(kTextLetters, L"0.0.0.0,host.example:5060,10.0.0.1:99999", false, false),
              CONFIG_SUCCESS);
    Utils::CArray<Utils::CHostAddress> addresses;
    EXPECT_EQ(manager.GetHostAddressList(kTextLetters, addresses), CONFIG_SUCCESS);
    ASSERT_EQ(addresses.GetCount(), 3u);
    EXPECT_EQ(addresses.GetAt(1)->GetHost(), L"host.example");
    EXPECT_EQ(addresses.GetAt(1)->GetPort(), 5060);
    EXPECT_EQ(addresses.GetAt(2)->GetPort(), 0);
    EXPECT_TRUE(manager.HasHostAddress(kTextLetters));
    EXPECT_EQ(manager.GetHostAddress(kTextLetters).GetHost(), L"0.0.0.0");
    EXPECT_EQ(manager.SetHostAddressList(kTextLetters, addresses), CONFIG_SUCCESS);
    EXPECT_EQ(manager.Value(kTextLetters), L"0.0.0.0,host.example,10.0.0.1");

    ASSERT_EQ(manager.SetParameter(kTextLetters, L"0.0.0.0, ", false, false), CONFIG_SUCCESS);
    EXPECT_FALSE(manager.HasHostAddress(kTextLetters));
    ASSERT_EQ(manager.SetParameter(kTextLetters, L"", false, false), CONFIG_SUCCESS);
    EXPECT_TRUE(manager.GetHostAddress(kTextLetters).IsEmptyFirstString());
}

TEST_F(ManagerRead, FeatureControlledParameters)
{
    const Utils::CArray<int32_t> controlled = MasterTableTesting::Numbers({kSmallRange, kTextLetters});
    // Without a feature configuration the table answers and stores are refused.
    ASSERT_EQ(manager.SetFeatureControlledParameters(controlled, true), CONFIG_SUCCESS);
    EXPECT_EQ(manager.GetIntValue(kSmallRange, 5), 2);
    EXPECT_EQ(manager.SetParameter(kSmallRange, L"1", false, false), CONFIG_INVALID_PERMISSION);
    EXPECT_EQ(manager.GetPendingIntValue(kSmallRange, 5), 2);

    FakeFeatures features;
    TestManager served;
    ASSERT_TRUE(served.Initialize(&features));
    ASSERT_EQ(served.SetFeatureControlledParameters(controlled, true), CONFIG_SUCCESS);
    EXPECT_EQ(served.GetIntValue(kSmallRange, 5), 7);
    EXPECT_TRUE(served.GetBoolValue(kSmallRange, false));
    EXPECT_EQ(served.GetStringValue(kTextLetters, L""), L"feature");
    int32_t minimum = 0, maximum = 0;
    EXPECT_EQ(served.GetParameterRange(kSmallRange, minimum, maximum), CONFIG_SUCCESS);
    EXPECT_EQ(minimum, 100);
    EXPECT_EQ(maximum, 200);
    // Accepted and dropped.
    EXPECT_EQ(served.SetParameter(kTextLetters, L"new", false, false), CONFIG_SUCCESS);
    EXPECT_TRUE(served.announced.empty());
    EXPECT_EQ(served.GetPendingStringValue(kTextLetters, L""), L"feature");
    // Other parameters still come from the table.
    EXPECT_EQ(served.GetIntValue(kBoolRange, 5), 1);
    EXPECT_TRUE(served.GetFeatureBooleanQuery());
    EXPECT_EQ(served.GetFeatureIntegerQuery(), 42);
    // The flag can be taken back.
    ASSERT_EQ(served.SetFeatureControlledParameters(controlled, false), CONFIG_SUCCESS);
    EXPECT_EQ(served.GetIntValue(kSmallRange, 5), 2);
}

TEST(ManagerBinaryText, EncodeAndDecode)
{
    TestManager manager;
    const unsigned char bytes[] = {0x12, 0xAB};
    const Utils::CStringW text = manager.EncodeBinaryValue(bytes, 2);
    ASSERT_EQ(text.GetLength(), 4);
    EXPECT_EQ(text.GetAt(0), 0x11);
    EXPECT_EQ(text.GetAt(1), 0x12);
    EXPECT_EQ(text.GetAt(2), 0x1A);
    EXPECT_EQ(text.GetAt(3), 0x1B);
    EXPECT_EQ(manager.DecodeBinaryValue(text, 4), (std::vector<unsigned char>{0x12, 0xAB, 0}));
    EXPECT_EQ(manager.EncodeBinaryData(bytes, 2), text);
    EXPECT_EQ(manager.DecodeBinaryData(text, 4), (std::vector<unsigned char>{0x12, 0xAB, 0}));
    // A count beyond the text, an odd count and a negative one read only whole pairs of the text.
    EXPECT_EQ(manager.DecodeBinaryValue(text, 100), (std::vector<unsigned char>{0x12, 0xAB, 0}));
    EXPECT_EQ(manager.DecodeBinaryValue(text, 3), (std::vector<unsigned char>{0x12, 0}));
    EXPECT_EQ(manager.DecodeBinaryValue(text, -2), (std::vector<unsigned char>{0}));
    EXPECT_EQ(manager.EncodeBinaryValue(nullptr, 5), L"");
}
