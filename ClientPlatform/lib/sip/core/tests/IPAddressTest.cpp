/*
 * Checks that IPv4 and IPv6 addresses are read from text and written back in one fixed form. Most
 * cases make a round trip: Parse fills the address, Build appends it to a Builder, and the written
 * text is compared. The same output is then reached through the format codes of the Builder.
 */
#include "sip/core/Builder.h"
#include "sip/core/IPAddress.h"
#include "sip/core/Parser.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

template <class T>
std::string builtAddress(const T& address) {
    Builder builder;
    address.Build(builder);
    return std::string(builder.ToString());
}

TEST(IPAddressTest, IPv4) {
    LogCapture log;
    // An octet keeps its low eight bits, so 300 becomes 300 - 256 = 44 and still succeeds. Text
    // after the fourth octet is ignored, and a failed parse leaves 0.0.0.0.
    const struct {
        const char* text;
        int result;
        const char* written;
    } cases[] = {
        {"10.0.0.300", 1, "10.0.0.44"}, {"192.168.1.2:5060", 1, "192.168.1.2"}, {"10.0.0", 0, "0.0.0.0"},
        {"a.b.c.d", 0, "0.0.0.0"},      {"1..2.3", 0, "0.0.0.0"},
    };
    for (const auto& c : cases) {
        IPv4 address;
        EXPECT_EQ(address.Parse(c.text), c.result) << c.text;
        EXPECT_EQ(builtAddress(address), c.written) << c.text;
    }
    EXPECT_TRUE(log.hasMissing("IPv4::Parse:Invalid format for IPv4 address"));
    IPv4 address;
    address.Parse("127.0.0.1");
    // The first octet is the highest byte of the value.
    EXPECT_EQ(address.getValue(), 0x7F000001u);
    char small[6];
    EXPECT_EQ(address.toString(small, sizeof(small)), 1);
    EXPECT_STREQ(small, "127.0");  // cut to fit, still ended
}

TEST(IPAddressTest, IPv6) {
    // Output never shortens a run of zeros and drops leading zeros in a group, so 10.1 becomes
    // a01. A ninth group is ignored, and a second "::" ends the address.
    const struct {
        const char* text;
        const char* written;
        bool v4;
    } cases[] = {
        {"fe80::1", "fe80:0:0:0:0:0:0:1", false},
        {"::ffff:10.1.2.3", "0:0:0:0:0:ffff:a01:203", true},
        {"1::2:3", "1:0:0:0:0:0:2:3", false},
        {"::", "0:0:0:0:0:0:0:0", true},
        {"::1", "0:0:0:0:0:0:0:1", true},
        {"2001:DB8:0:0:8:800:200C:417A", "2001:db8:0:0:8:800:200c:417a", false},
        {"1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7:8", false},
        {"1::2::3", "1:0:0:0:0:0:0:2", false},
    };
    for (const auto& c : cases) {
        IPv6 address;
        EXPECT_EQ(address.Parse(c.text), 1) << c.text;
        EXPECT_EQ(builtAddress(address), c.written) << c.text;
        EXPECT_EQ(address.IsV4(), c.v4) << c.text;
    }
    Parser parser("[2001:db8::1]:5060");
    IPv6 address;
    address.Parse(parser);
    // The opening bracket is skipped by Parse, but the closing one is left for the caller to
    // consume.
    EXPECT_EQ(parser.getChar(), ']');
    EXPECT_EQ(builtAddress(address), "2001:db8:0:0:0:0:0:1");
}

TEST(IPAddressTest, FormatWritesAddresses) {
    IPv4 v4;
    v4.Parse("10.1.2.3");
    IPv6 v6;
    v6.Parse("::1");
    Builder builder;
    // Both codes take a pointer to the address; the brackets come from the format text.
    builder.AppendFormat("%v4 [%v6]", &v4, &v6);
    EXPECT_EQ(std::string(builder.ToString()), "10.1.2.3 [0:0:0:0:0:0:0:1]");
}

} // namespace
}}} // namespace com::qelto::sip
