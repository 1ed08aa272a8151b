// The system facts of the log header: the gateway read from a routing
// table, the adapter types, and the loopback adapter as this system has it.
#include "platform/sysinfo/SystemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform::sysinfo;

TEST(SystemInfoTest, DefaultGatewayFromTheRoutingTable)
{
    const std::string table = "Iface\tDestination\tGateway\tFlags\n"
                              "eth0\t0000A8C0\t00000000\t0001\n"
                              "eth0\t00000000\t0101A8C0\t0003\n"
                              "wlan0\t00000000\tzz\t0003\n";
    EXPECT_EQ(GatewayFromRouteTable(table, "eth0"), "192.168.1.1");
    EXPECT_EQ(GatewayFromRouteTable(table, "wlan0"), "0.0.0.0") << "an unreadable gateway";
    EXPECT_EQ(GatewayFromRouteTable(table, "eth1"), "0.0.0.0");
    EXPECT_EQ(GatewayFromRouteTable("", "eth0"), "0.0.0.0");
}

TEST(SystemInfoTest, AdapterTypes)
{
    // Plain numbers instead of the ARPHRD names check the constants in the switch as well. -1 is
    // what an unreadable type file yields.
    const struct {
        int hardware, type;
    } cases[] = {{1, kTypeEthernet}, {772, kTypeLoopback}, {512, kTypePpp}, {65534, kTypeOther}, {-1, kTypeOther}};
    for (const auto& c : cases)
        EXPECT_EQ(AdapterTypeOf(c.hardware), c.type) << c.hardware;
}

TEST(SystemInfoTest, TheLoopbackAdapterAndTheSystem)
{
    // Starts nonzero, so the check below proves that Adapters() resets it.
    int error = -1;
    const auto adapters = Adapters(error);
    EXPECT_EQ(error, 0);
    const auto loopback =
        std::find_if(adapters.begin(), adapters.end(), [](const Adapter& a) { return a.name == "lo"; });
    // Must stop the test here, as the iterator is dereferenced next.
    ASSERT_NE(loopback, adapters.end());
    EXPECT_EQ(loopback->address, "127.0.0.1");
    EXPECT_EQ(loopback->mask, "255.0.0.0");
    EXPECT_EQ(loopback->type, kTypeLoopback);
    // if_nametoindex() returns 0 when it finds no interface.
    EXPECT_GT(loopback->index, 0u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(OsVersionText().rfind("Linux ", 0), 0u) << OsVersionText();
    EXPECT_TRUE(Is64BitKernel().has_value());
}
