// The feature configuration controller answers the configuration manager
// for the parameters its feature mode fixes.
#include "agent/control/FeatureConfigController.h"
#include "core/base/TextConversion.h"
#include "manager/config/ParameterSpecDocument.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kLoginMode = 169;
constexpr int32_t kShouldBeLoggedOut = 104;
constexpr int32_t kSignaling = 1;
constexpr int32_t kUnknownParameter = 999999;

class FeatureConfigControllerTest : public ::testing::Test {
protected:
    // The manager loads the program's parameter table and keeps the
    // controller, which then initialises as the manager's start-up has it.
    bool Start(CFeatureConfigController& controller)
    {
        const std::string_view document = Config::ParameterSpecDocument();
        EXPECT_TRUE(manager.InitializeFromSpecification(
            Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())), 0, &controller));
        return controller.Initialize();
    }

    // The value of the manager's own table.
    int32_t TableValue(int32_t number)
    {
        Config::CMasterTableEntry entry;
        EXPECT_EQ(manager.GetParameterEntry(number, entry), Config::CONFIG_SUCCESS);
        return entry.currentValue.ToInt();
    }

    Config::CConfigurationManager manager;
};

TEST_F(FeatureConfigControllerTest, TheApplicationModeFixesNothing)
{
    CFeatureConfigController controller(manager);
    EXPECT_TRUE(Start(controller));
    EXPECT_TRUE(manager.GetFeatureBooleanQuery());
    EXPECT_EQ(manager.GetFeatureIntegerQuery(), 0);
    int32_t value = -7;
    EXPECT_EQ(controller.GetIntValue(kLoginMode, value), Config::CONFIG_FAILED);
    EXPECT_EQ(value, -7);
    ASSERT_EQ(manager.GetParameter(kLoginMode, value, false), Config::CONFIG_SUCCESS);
    EXPECT_EQ(value, TableValue(kLoginMode));
}

TEST_F(FeatureConfigControllerTest, AnUnknownModeFailsItsInitialisation)
{
    CFeatureConfigController controller(manager, 3);
    EXPECT_FALSE(Start(controller));
    EXPECT_EQ(manager.GetFeatureIntegerQuery(), 3);
}

TEST_F(FeatureConfigControllerTest, FixedParametersAreReadThroughTheManager)
{
    const CFeatureConfigController::Table table = {
        {kLoginMode, L"3"},
        {kShouldBeLoggedOut, L"yes"},
        {kUnknownParameter, L"5"},
    };
    CFeatureConfigController controller(manager, 4, {{4, table}});
    ASSERT_TRUE(Start(controller));

    int32_t number = -7;
    bool flag = false;
    Utils::CStringW text;
    EXPECT_EQ(manager.GetParameter(kLoginMode, number, false), Config::CONFIG_SUCCESS);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(manager.GetParameter(kLoginMode, flag, false), Config::CONFIG_SUCCESS);
    EXPECT_TRUE(flag);
    EXPECT_EQ(manager.GetParameter(kShouldBeLoggedOut, number, false), Config::CONFIG_TYPE_MISMATCH);
    EXPECT_EQ(manager.GetParameter(kShouldBeLoggedOut, flag, false), Config::CONFIG_TYPE_MISMATCH);
    EXPECT_EQ(manager.GetParameter(kShouldBeLoggedOut, text, false), Config::CONFIG_SUCCESS);
    EXPECT_EQ(text, Utils::CStringW(L"yes"));
    int32_t minimum = 11, maximum = 12;
    EXPECT_EQ(manager.GetParameterRange(kLoginMode, minimum, maximum), Config::CONFIG_SUCCESS);
    // A number the manager does not know is left out of the table.
    EXPECT_EQ(controller.GetIntValue(kUnknownParameter, number), Config::CONFIG_FAILED);
    EXPECT_EQ(controller.GetStringValue(kSignaling, text), Config::CONFIG_FAILED);
    // Parameters outside the table keep the manager's own values.
    EXPECT_EQ(manager.GetParameter(kSignaling, number, false), Config::CONFIG_SUCCESS);
    EXPECT_EQ(number, TableValue(kSignaling));
    EXPECT_TRUE(manager.GetFeatureBooleanQuery());
    EXPECT_EQ(manager.GetFeatureIntegerQuery(), 4);
}

TEST_F(FeatureConfigControllerTest, RangeLeavesTheBoundsAloneAndLoginModeOneClearsTheQuery)
{
    CFeatureConfigController controller(manager, 4, {{4, {{kLoginMode, L"1"}}}});
    ASSERT_TRUE(Start(controller));
    int32_t minimum = 11, maximum = 12;
    EXPECT_EQ(controller.GetRange(kLoginMode, minimum, maximum), Config::CONFIG_SUCCESS);
    EXPECT_EQ(minimum, 11);
    EXPECT_EQ(maximum, 12);
    EXPECT_FALSE(manager.GetFeatureBooleanQuery());
}

} // namespace
