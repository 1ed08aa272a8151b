/*
 * Checks the IPv4 helpers for host addresses, subnet masks and subnet membership, on addresses
 * held as integers in host byte order.
 */
#include "core/base/IPv4.h"

#include <gtest/gtest.h>

using namespace Utils;

namespace {
// Puts the first number in the top byte: 10, 0, 0, 1 gives 0x0A000001.
constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}
} // namespace

TEST(IPv4, HostAddressUnderMask)
{
    const uint32_t mask24 = Ip(255, 255, 255, 0);
    EXPECT_TRUE(IsValidHostAddress(0, mask24));
    EXPECT_TRUE(IsValidHostAddress(Ip(192, 168, 1, 10), mask24));
    // A host part of all zeros or all ones is refused; under the shorter mask below, 1.255 is
    // neither.
    EXPECT_FALSE(IsValidHostAddress(Ip(192, 168, 1, 0), mask24));
    EXPECT_FALSE(IsValidHostAddress(Ip(192, 168, 1, 255), mask24));
    EXPECT_TRUE(IsValidHostAddress(Ip(192, 168, 1, 255), Ip(255, 255, 0, 0)));
    // A /32 mask leaves no host part at all.
    EXPECT_FALSE(IsValidHostAddress(Ip(10, 0, 0, 1), 0xFFFFFFFFu));
    // With mask 0 the whole address is the host part.
    EXPECT_TRUE(IsValidHostAddress(Ip(10, 0, 0, 1), 0));
    EXPECT_FALSE(IsValidHostAddress(0xFFFFFFFFu, 0));
}

TEST(IPv4, SubnetMaskIgnoresBit31)
{
    // The top bit is not looked at, so 0x7F000000 passes like 255.0.0.0.
    const uint32_t valid[] = {0, 0xFFFFFFFFu, Ip(255, 255, 255, 0), Ip(255, 128, 0, 0),
                              Ip(255, 255, 255, 254), 0x80000000u, 0x7FFFFFFFu, 0x7F000000u};
    for (uint32_t mask : valid)
        EXPECT_TRUE(IsValidSubnetMask(mask)) << std::hex << mask;
    // Here ones follow a zero below the top bit.
    const uint32_t invalid[] = {Ip(255, 0, 255, 0), Ip(255, 255, 255, 1), Ip(0, 255, 255, 255),
                                0x3F000000u, 0x00000001u};
    for (uint32_t mask : invalid)
        EXPECT_FALSE(IsValidSubnetMask(mask)) << std::hex << mask;
}

TEST(IPv4, SameSubnet)
{
    EXPECT_TRUE(IsSameSubnet(Ip(10, 1, 2, 3), Ip(10, 1, 2, 200), Ip(255, 255, 255, 0)));
    EXPECT_FALSE(IsSameSubnet(Ip(10, 1, 2, 3), Ip(10, 1, 3, 3), Ip(255, 255, 255, 0)));
    EXPECT_TRUE(IsSameSubnet(Ip(10, 1, 2, 3), Ip(10, 1, 3, 3), Ip(255, 255, 0, 0)));
}
