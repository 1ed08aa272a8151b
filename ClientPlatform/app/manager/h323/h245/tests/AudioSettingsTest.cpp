#include "core/params/ParameterNumbers.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/h245/AudioSettings.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioSettings, ReadFromTheConfigurationAndTheStationsRecord)
{
    namespace P = Config::Param;
    Config::CConfigurationManager configuration;
    ASSERT_TRUE(TestConfig::LoadParameterTable(configuration));
    H323::CH323Config h323(configuration);
    h323.bandwidthLevel = 3;
    ASSERT_EQ(configuration.SetParameter(P::OwnIPAddress, Utils::CStringW(L"127.0.0.9"), false, true), 0);
    H245::SAudioSettings settings = H245::ReadAudioSettings(configuration, h323);
    EXPECT_EQ(settings.localAddress, L"127.0.0.9");
    EXPECT_EQ(settings.enableG729, 2) << "the default";
    EXPECT_FALSE(settings.srtp);
    EXPECT_EQ(settings.bandwidthLevel, 3);

    h323.localIpAddress = L"127.0.0.5";
    ASSERT_EQ(configuration.SetIntParameter(P::EnableG729, 1), 0);
    ASSERT_EQ(configuration.SetIntParameter(P::EnableSRTP, 1), 0);
    ASSERT_EQ(configuration.SetParameter(P::MediaEncryptionParameters, Utils::CStringW(L"9,1"), false, true), 0);
    settings = H245::ReadAudioSettings(configuration, h323);
    EXPECT_EQ(settings.localAddress, L"127.0.0.5");
    EXPECT_EQ(settings.enableG729, 1);
    EXPECT_TRUE(settings.srtp);
}

} // namespace
