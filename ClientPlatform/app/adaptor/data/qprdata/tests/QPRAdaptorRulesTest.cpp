// The value rules of the adaptor's frame.
#include "adaptor/data/qprdata/QPRAdaptorRules.h"

#include <gtest/gtest.h>

namespace {

TEST(QPRAdaptorRules, ServiceUrlWithAndWithoutPort)
{
    EXPECT_EQ(Utils::CStringW(L"http://qpr.example/axis/services/QPR"), QPR::ServiceUrl(L"qpr.example", 80));
    EXPECT_EQ(Utils::CStringW(L"http://qpr.example:8080/axis/services/QPR"), QPR::ServiceUrl(L"qpr.example", 8080));
}

TEST(QPRAdaptorRules, MessageLogFileSize)
{
    EXPECT_EQ(16769, QPR::MessageLogFileSize(100));
}

TEST(QPRAdaptorRules, ScaleLevelAndVolumes)
{
    struct Case {
        int32_t low, high, value, sourceLow, sourceHigh, expected;
    } cases[] = {
        {1, 8, 1, 1, 100, 1},   {1, 8, 50, 1, 100, 4},  {1, 8, 100, 1, 100, 8},
        {1, 8, 500, 1, 100, 8}, {1, 8, -20, 1, 100, 1}, {2, 9, 50, 1, 100, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, QPR::ScaleLevel(c.low, c.high, c.value, c.sourceLow, c.sourceHigh)) << c.value;
    EXPECT_EQ(1, QPR::ScaleLevel(1, 8, 5, 10, 1)) << "an empty source range gives the low end";
    EXPECT_EQ(5, QPR::ScaleRingerVolume(50));
    EXPECT_EQ(1, QPR::ScaleRingerVolume(0));
    EXPECT_EQ(8, QPR::ScaleVolume(100));
}

TEST(QPRAdaptorRules, VZRVersionNumber)
{
    double number = 0;
    ASSERT_TRUE(QPR::VZRVersionNumber(L"vzr6.0.1.0.611023-1", number));
    EXPECT_DOUBLE_EQ(6.010611023, number);
    EXPECT_FALSE(QPR::VZRVersionNumber(L"", number));
    EXPECT_FALSE(QPR::VZRVersionNumber(L"6.0.1.0.611023-1", number));
    EXPECT_FALSE(QPR::VZRVersionNumber(L"vzr6-1", number));
    EXPECT_FALSE(QPR::VZRVersionNumber(L"vzr6.0.1", number)) << "no dash";
}

TEST(QPRAdaptorRules, InitialConfigurationTargetPerController)
{
    struct Case {
        int32_t mode, transport;
        bool secure;
        int32_t port;
    } cases[] = {
        {0, 2, false, 80}, {1, 0, true, 443}, {2, 2, true, 443}, {2, 1, false, 80}, {3, 2, false, 80},
    };
    for (const Case& c : cases) {
        const QPR::CInitialConfigTarget target = QPR::InitialConfigTarget(c.mode, c.transport);
        EXPECT_EQ(c.secure, target.secure) << c.mode << "/" << c.transport;
        EXPECT_EQ(c.port, target.port) << c.mode << "/" << c.transport;
    }
}

TEST(QPRAdaptorRules, EndpointHandle)
{
    EXPECT_TRUE(QPR::IsEndpointHandle(L"ep__1"));
    EXPECT_FALSE(QPR::IsEndpointHandle(L"ep__"));
    EXPECT_FALSE(QPR::IsEndpointHandle(L"ep_x1"));
}

} // namespace
