#include "manager/network/ConfigNetworkSettings.h"

#include "core/base/TextConversion.h"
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
    ASSERT_TRUE(settings.GetInt(Network::PARAM_MTU_SIZE, mtu));
    EXPECT_EQ(1500, mtu);
    EXPECT_TRUE(settings.GetBoolOr(Network::PARAM_USE_DHCP, false));

    EXPECT_TRUE(settings.SetInt(Network::PARAM_MTU_SIZE, 1498));
    ASSERT_TRUE(settings.GetInt(Network::PARAM_MTU_SIZE, mtu));
    EXPECT_EQ(1498, mtu);
    EXPECT_FALSE(settings.SetInt(Network::PARAM_MTU_SIZE, 1400));  // below the range
    EXPECT_FALSE(settings.SetText(Network::PARAM_MTU_SIZE, L"big"));  // the table checks the type

    EXPECT_TRUE(settings.RestoreDefault(Network::PARAM_MTU_SIZE));
    ASSERT_TRUE(settings.GetInt(Network::PARAM_MTU_SIZE, mtu));
    EXPECT_EQ(1500, mtu);
}
