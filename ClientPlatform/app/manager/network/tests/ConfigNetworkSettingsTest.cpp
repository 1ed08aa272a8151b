#include "manager/network/ConfigNetworkSettings.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ParameterSpecDocument.h"

#include <gtest/gtest.h>

using Network::CConfigNetworkSettings;

// The network parameters read and written through a configuration manager
// that holds the program's parameter table.
TEST(ConfigNetworkSettings, ReadsStoresAndRestoresThroughTheConfiguration)
{
    Config::CConfigurationManager configuration;
    const std::string_view document = Config::ParameterSpecDocument();
    ASSERT_TRUE(configuration.InitializeFromSpecification(
        Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())), 0, nullptr));
    CConfigNetworkSettings settings(configuration);

    int mtu = 0;
    ASSERT_TRUE(settings.GetInt(Config::Param::MTUSize, mtu));
    EXPECT_EQ(1500, mtu);
    EXPECT_TRUE(settings.GetBoolOr(Config::Param::UseDHCP, false));

    EXPECT_TRUE(settings.SetInt(Config::Param::MTUSize, 1498));
    ASSERT_TRUE(settings.GetInt(Config::Param::MTUSize, mtu));
    EXPECT_EQ(1498, mtu);
    EXPECT_FALSE(settings.SetInt(Config::Param::MTUSize, 1400));  // below the range
    EXPECT_FALSE(settings.SetText(Config::Param::MTUSize, L"big"));  // the table checks the type

    EXPECT_TRUE(settings.RestoreDefault(Config::Param::MTUSize));
    ASSERT_TRUE(settings.GetInt(Config::Param::MTUSize, mtu));
    EXPECT_EQ(1500, mtu);
}
